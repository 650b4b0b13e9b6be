// Path resolution: separators, the drive table and lookups without case.
#include "platform/paths.h"

#include "controls.h"
#include "platform/wstring.h"
#include "platform_test/base_control.h"
#include "winerror.h"

#include <cerrno>
#include <cctype>
#include <map>
#include <optional>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace orvale::platform {

namespace {

// Turns a Windows path into a host path in three steps: pick the base (a mapped drive's folder,
// the root, or nothing for a relative path), fold "." and "..", then match each remaining name
// against the disk without case. Names that do not exist are kept as written, so the path of a
// file still to be created resolves too. The drive table is shared by the whole process and
// guarded by its lock. The errno translation serves host calls made with such paths and uses the
// same existence test.
struct DriveTable {
    std::mutex lock;
    std::map<char16_t, fs::path> drives;
};

DriveTable& Drives() {
    static DriveTable table;
    return table;
}

// Folded, so that "c:" and "C:" share one entry.
char16_t DriveKey(char16_t letter) { return FoldCase(letter); }

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool Exists(const fs::path& p) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an existing name.
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without case, if any.
// The exact name wins when both spellings exist.
std::optional<std::string> FindNameNoCase(const fs::path& folder, const std::string& name) {
    // An exact match also saves reading the folder.
    if (Exists(folder / name)) return name;
    std::error_code ec;
    // An empty folder means the current one, as at the start of a relative path. A folder that
    // cannot be listed simply gives no match.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return std::nullopt;
    const std::u16string wanted = Utf8ToUtf16(name);
    std::optional<std::string> best;
    for (const auto& entry : it) {
        std::string candidate = entry.path().filename().string();
        // Several case variants can exist on this machine; take the first
        // in byte order so that the choice does not depend on the folder's
        // listing order.
        if (EqualsNoCase(Utf8ToUtf16(candidate), wanted) && (!best || candidate < *best)) best = std::move(candidate);
    }
    return best;
}

std::vector<std::u16string> SplitComponents(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::u16string current;
    for (char16_t c : path) {
        if (IsSeparator(c)) {
            // Repeated and trailing separators leave no empty parts: "a//b\" gives "a" and "b".
            if (!current.empty()) parts.push_back(std::move(current));
            // A string that was moved from has an unspecified value, so it is emptied before
            // reuse.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

}  // namespace

void MapDrive(char16_t letter, const std::string& hostFolder) {
    auto& table = Drives();
    std::lock_guard guard(table.lock);
    table.drives[DriveKey(letter)] = fs::path(hostFolder);
}

void UnmapDrive(char16_t letter) {
    auto& table = Drives();
    std::lock_guard guard(table.lock);
    table.drives.erase(DriveKey(letter));
}

void ClearDriveMap() {
    auto& table = Drives();
    std::lock_guard guard(table.lock);
    table.drives.clear();
}

ResolvedPath ResolvePath(std::u16string_view path) {
    if (path.empty()) return {{}, ERROR_PATH_NOT_FOUND};
    fs::path base;
    std::u16string_view rest = path;
    // The split drops leading separators, so "C:foo" and "C:\foo" give the same result. A drive
    // that is not mapped is an error and does not fall back to the root.
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':') {
        auto& table = Drives();
        std::lock_guard guard(table.lock);
        const auto found = table.drives.find(DriveKey(path[0]));
        if (found == table.drives.end()) return {{}, ERROR_PATH_NOT_FOUND};
        base = found->second;
        rest = path.substr(2);
    } else if (IsSeparator(path[0])) {
        base = "/";
    }
    // Lexical folding first, as Windows folds ".." before touching the disk;
    // ".." never climbs above the drive's folder or the root.
    std::vector<std::u16string> parts;
    for (auto& part : SplitComponents(rest)) {
        if (part == u".") continue;
        if (part == u"..") {
            // Relative "a\..\..\b" becomes "../b": the first ".." removes "a", the second has
            // nothing to remove and is kept. Under a drive or the root that second ".." is
            // dropped, which leaves "b". A kept ".." is not removed by a later one.
            if (!parts.empty() && parts.back() != u"..") {
                parts.pop_back();
            } else if (base.empty()) {
                parts.push_back(part);  // relative path: climbs above the current folder
            }
            continue;
        }
        parts.push_back(std::move(part));
    }
    fs::path host = base;
    bool parentExists = true;
    for (const auto& part : parts) {
        const std::string name = Utf16ToUtf8(part);
        // Below a missing name nothing can exist, so the remaining parts are added without a
        // lookup. ".." is taken literally and not looked up.
        if (parentExists && name != "..") {
            if (auto actual = FindNameNoCase(host, name)) {
                host /= *actual;
                continue;
            }
            parentExists = false;
        }
        host /= name;
    }
    // A path such as "." or "a\.." folds to nothing and means the current folder.
    if (host.empty()) host = ".";
    // Error 0 means that the path could be formed, not that the file exists.
    return {host, 0};
}

DWORD ErrorFromErrno(int error, const fs::path& host) {
    switch (error) {
        case 0: return ERROR_SUCCESS;
        case ENOENT:
            // ENOENT covers two Windows errors. For /srv/a/b.txt the result is
            // ERROR_PATH_NOT_FOUND if /srv/a is missing and ERROR_FILE_NOT_FOUND if only b.txt is.
            if (!host.empty() && host.has_parent_path() && !Exists(host.parent_path())) return ERROR_PATH_NOT_FOUND;
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EIO: return ERROR_WRITE_FAULT;
        default: return ERROR_ACCESS_DENIED;
    }
}

// Converts the encoding only; the slashes stay as they are, and ResolvePath accepts them.
std::u16string ToWindowsPath(const fs::path& host) { return Utf8ToUtf16(host.string()); }

namespace detail {
void ResetDrives() { ClearDriveMap(); }
}  // namespace detail

}  // namespace orvale::platform
