// The user's folders: application data, documents, temporary files.
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orvale::platform {

namespace {

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// GetTempPath's result: the folder with a trailing separator.
std::string TempFolderWithSeparator() {
    std::string folder = TempFolder().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

template <typename Unit>
DWORD DeliverPath(const std::basic_string<Unit>& path, DWORD bufferLength, Unit* buffer) {
    const DWORD length = static_cast<DWORD>(path.size());
    // Too small: the size needed, terminator included, and nothing written.
    if (buffer == nullptr || bufferLength <= length) return length + 1;
    path.copy(buffer, path.size());
    buffer[length] = 0;
    return length;
}

}  // namespace

fs::path HomeFolder() {
    if (const char* home = NonEmptyEnv("HOME")) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

fs::path AppDataFolder() {
    if (const char* appData = NonEmptyEnv("APPDATA")) return appData;
    if (const char* dataHome = NonEmptyEnv("XDG_DATA_HOME")) return dataHome;
    return HomeFolder() / ".local" / "share";
}

fs::path DocumentsFolder() {
    if (const char* documents = NonEmptyEnv("ORVALE_DOCUMENTS")) return documents;
    return HomeFolder() / "Documents";
}

fs::path TempFolder() {
    // The variables in order, the first one set wins, then the system's own
    // folder. Whether the folder exists is for the call that uses it to find.
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        if (const char* tmp = NonEmptyEnv(name)) return tmp;
    }
    return "/tmp";
}

}  // namespace orvale::platform

extern "C" {

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    // The system code page's form of the folder, as the ANSI call returns it.
    const std::string path =
        orvale::platform::Utf16ToCp1252(orvale::platform::Utf8ToUtf16(orvale::platform::TempFolderWithSeparator()));
    return orvale::platform::DeliverPath(path, nBufferLength, lpBuffer);
}

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    const std::u16string path = orvale::platform::Utf8ToUtf16(orvale::platform::TempFolderWithSeparator());
    return orvale::platform::DeliverPath(path, nBufferLength, lpBuffer);
}

}  // extern "C"
