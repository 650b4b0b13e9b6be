// How Windows paths of the system map to this machine's files: both
// separators, drive letters through a table, names found without regard to
// case; and the user's folders (application data, documents, temporary).
#pragma once

#include "windef.h"

#include <filesystem>
#include <string_view>

#ifndef ORV_PLATFORM_API
#define ORV_PLATFORM_API __attribute__((visibility("default")))
#endif

namespace orvale::platform {

// A Windows path resolved to a host path. `error` is a Win32 error code
// (ERROR_PATH_NOT_FOUND for an unmapped drive or an empty path) and the
// host path is empty when it is not 0.
struct ResolvedPath {
    std::filesystem::path host;
    DWORD error = 0;
    explicit operator bool() const { return error == 0; }
};

// `\` and `/` both separate; "X:" starts at the folder the drive table maps
// X to; a leading separator starts at the host root; anything else is
// relative to the current folder. "." and ".." are folded lexically, as
// Windows folds them. Each existing component is looked up by its exact name
// first and, when that is missing, by a name that differs only in case; the
// components that do not exist yet are kept as written.
ORV_PLATFORM_API ResolvedPath ResolvePath(std::u16string_view windowsPath);

// The Win32 error for an errno value of a failed call on `host`
// (ENOENT becomes ERROR_PATH_NOT_FOUND when the parent folder is missing).
ORV_PLATFORM_API DWORD ErrorFromErrno(int error, const std::filesystem::path& host = {});

// %appdata%: $APPDATA, else $XDG_DATA_HOME, else ~/.local/share.
ORV_PLATFORM_API std::filesystem::path AppDataFolder();
// The documents folder: $ORVALE_DOCUMENTS, else ~/Documents.
ORV_PLATFORM_API std::filesystem::path DocumentsFolder();
// The temporary folder: the first of $TMPDIR, $TMP, $TEMP that is set, else
// /tmp; not checked for existence (as GetTempPath does not).
ORV_PLATFORM_API std::filesystem::path TempFolder();
// $HOME, else the password database's entry, else "/".
ORV_PLATFORM_API std::filesystem::path HomeFolder();

// A host path as a UTF-16 string the Windows-style services accept.
ORV_PLATFORM_API std::u16string ToWindowsPath(const std::filesystem::path& host);

}  // namespace orvale::platform
