// ExpandEnvironmentStringsW: %NAME% replaced by the variable's value, names
// compared without case as Windows compares them; %APPDATA% is the
// application-data folder even where the host has no such variable.
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

extern char** environ;

using namespace orvale::platform;

namespace {

std::optional<std::u16string> HostVariable(std::u16string_view name) {
    const std::string narrow = Utf16ToUtf8(name);
    if (const char* exact = std::getenv(narrow.c_str())) return Utf8ToUtf16(exact);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals == nullptr) continue;
        if (EqualsNoCase(Utf8ToUtf16(std::string_view(*entry, static_cast<std::size_t>(equals - *entry))), name))
            return Utf8ToUtf16(equals + 1);
    }
    return std::nullopt;
}

std::optional<std::u16string> VariableValue(std::u16string_view name) {
    if (EqualsNoCase(name, u"APPDATA")) return ToWindowsPath(AppDataFolder());
    if (auto value = HostVariable(name)) return value;
    if (EqualsNoCase(name, u"TEMP") || EqualsNoCase(name, u"TMP")) return ToWindowsPath(TempFolder());
    if (EqualsNoCase(name, u"USERPROFILE")) return ToWindowsPath(HomeFolder());
    return std::nullopt;
}

// Unknown variables and a lone '%' stay as written, as on Windows.
std::u16string Expand(std::u16string_view source) {
    std::u16string out;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] != u'%') {
            out += source[i++];
            continue;
        }
        const auto close = source.find(u'%', i + 1);
        if (close == std::u16string_view::npos) {
            out += source.substr(i);
            break;
        }
        const std::u16string_view name = source.substr(i + 1, close - i - 1);
        if (auto value = name.empty() ? std::nullopt : VariableValue(name)) {
            out += *value;
            i = close + 1;
        } else {
            // The closing '%' may open the next reference.
            out += source.substr(i, close - i);
            i = close;
        }
    }
    return out;
}

}  // namespace

extern "C" {

DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
    if (lpSrc == nullptr || (lpDst == nullptr && nSize != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string expanded = Expand(lpSrc);
    const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    // Too small: the size needed is returned and the buffer is left alone.
    if (nSize < needed) return needed;
    expanded.copy(lpDst, expanded.size());
    lpDst[expanded.size()] = u'\0';
    return needed;
}

}  // extern "C"
