// The registry values the system reads: "Control Panel\International" of
// HKEY_CURRENT_USER. Values set by tests win; "iCountry" and "iMeasure"
// otherwise follow the user's locale (paper and measurement categories).
#include "controls.h"
#include "handles.h"
#include "platform/wstring.h"
#include "platform_test/base_control.h"
#include "winbase.h"
#include "winerror.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

using namespace orvale::platform;

namespace {

// Answers registry queries for a single key of the current user. Opening it yields a handle
// without any data; a query checks the kind of the handle and looks the value up afresh, first
// among the stored values and then, for two names, in the locale variables of the environment. The
// values belong to the process and not to a handle, so a change shows through handles that are
// already open. Names are folded when stored, found and erased, which makes them independent of
// case.
constexpr std::u16string_view kInternationalKey = u"Control Panel\\International";

struct RegistryState {
    std::mutex lock;
    std::map<std::u16string, std::u16string> values;  // by folded name
};

RegistryState& Registry() {
    static RegistryState state;
    return state;
}

// Carries no state; its type alone lets the handle table tell a key from handles of other kinds.
struct InternationalKey final : detail::HandleObject {};

// The locale that governs `category`: LC_ALL, then the category, then LANG,
// as the C library decides.
std::string LocaleFor(const char* category) {
    // The first variable that is set and not empty wins: with LC_ALL="" and LC_PAPER="de_DE" the
    // answer is "de_DE".
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "DE"; no territory (C, POSIX) -> "".
std::string TerritoryOf(const std::string& locale) {
    const auto underscore = locale.find('_');
    if (underscore == std::string::npos) return {};
    // In "de_DE.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters are
    // taken from position 3. Without "." or "@" the rest of the string is the territory.
    const auto end = locale.find_first_of(".@", underscore);
    return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

// Country codes as Windows stores them in iCountry (the telephone country
// code; Canada has 2 of its own).
std::optional<std::u16string> CountryCode(const std::string& territory) {
    static const std::map<std::string, const char16_t*> kCodes = {
        {"US", u"1"},  {"CA", u"2"},   {"MX", u"52"},  {"BR", u"55"},  {"AR", u"54"},  {"CL", u"56"},
        {"CO", u"57"}, {"VE", u"58"},  {"PE", u"51"},  {"GB", u"44"},  {"IE", u"353"}, {"DE", u"49"},
        {"AT", u"43"}, {"CH", u"41"},  {"FR", u"33"},  {"BE", u"32"},  {"NL", u"31"},  {"LU", u"352"},
        {"IT", u"39"}, {"ES", u"34"},  {"PT", u"351"}, {"DK", u"45"},  {"SE", u"46"},  {"NO", u"47"},
        {"FI", u"358"}, {"IS", u"354"}, {"PL", u"48"}, {"CZ", u"420"}, {"SK", u"421"}, {"HU", u"36"},
        {"GR", u"30"}, {"TR", u"90"},  {"RU", u"7"},   {"UA", u"380"}, {"IL", u"972"}, {"ZA", u"27"},
        {"IN", u"91"}, {"CN", u"86"},  {"TW", u"886"}, {"HK", u"852"}, {"JP", u"81"},  {"KR", u"82"},
        {"SG", u"65"}, {"AU", u"61"},  {"NZ", u"64"},
    };
    const auto found = kCodes.find(territory);
    // A territory that is not in the table gets no default; the query then ends in
    // ERROR_FILE_NOT_FOUND.
    if (found == kCodes.end()) return std::nullopt;
    return std::u16string(found->second);
}

std::optional<std::u16string> LocaleValue(std::u16string_view name) {
    if (EqualsNoCase(name, u"iCountry")) {
        // A locale without a territory is the C locale: the US defaults.
        const std::string territory = TerritoryOf(LocaleFor("LC_PAPER"));
        return territory.empty() ? std::optional<std::u16string>(u"1") : CountryCode(territory);
    }
    if (EqualsNoCase(name, u"iMeasure")) {
        const std::string territory = TerritoryOf(LocaleFor("LC_MEASUREMENT"));
        // US customary units: the United States (and Liberia, Myanmar).
        const bool customary = territory.empty() || territory == "US" || territory == "LR" || territory == "MM";
        // "1" stands for US customary units and "0" for metric.
        return std::u16string(customary ? u"1" : u"0");
    }
    return std::nullopt;
}

std::optional<std::u16string> LookupValue(std::u16string_view name) {
    {
        auto& state = Registry();
        std::lock_guard guard(state.lock);
        const auto found = state.values.find(FoldCase(name));
        // Presence decides, not content: a value stored as an empty string still hides the
        // locale's. The lock is released before the environment is read.
        if (found != state.values.end()) return found->second;
    }
    return LocaleValue(name);
}

}  // namespace

namespace orvale::platform {

void SetInternationalValue(std::u16string_view name, std::u16string_view value) {
    auto& state = Registry();
    std::lock_guard guard(state.lock);
    state.values[FoldCase(name)] = std::u16string(value);
}

void ClearInternationalValue(std::u16string_view name) {
    auto& state = Registry();
    std::lock_guard guard(state.lock);
    // After this, iCountry and iMeasure follow the locale again, while other names are no longer
    // found.
    state.values.erase(FoldCase(name));
}

void ClearInternationalValues() {
    auto& state = Registry();
    std::lock_guard guard(state.lock);
    state.values.clear();
}

namespace detail {
void ResetRegistry() { ClearInternationalValues(); }
}  // namespace detail

}  // namespace orvale::platform

extern "C" {

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult) {
    (void)ulOptions;
    (void)samDesired;
    if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    // Other root keys are reported as missing, just like an unknown subkey.
    if (hKey != HKEY_CURRENT_USER) return ERROR_FILE_NOT_FOUND;
    // The name is brought to one form before the comparison, so "control panel/international/"
    // opens the key as well.
    std::u16string subKey(WideView(lpSubKey));
    for (char16_t& c : subKey)
        if (c == u'/') c = u'\\';
    while (!subKey.empty() && subKey.back() == u'\\') subKey.pop_back();
    if (!EqualsNoCase(subKey, kInternationalKey)) return ERROR_FILE_NOT_FOUND;
    *phkResult = reinterpret_cast<HKEY>(detail::InsertHandle(std::make_shared<InternationalKey>()));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
    if (lpReserved != nullptr) return ERROR_INVALID_PARAMETER;
    // Refuses handles of another kind as well as unknown ones.
    if (!detail::LookupHandleAs<InternationalKey>(reinterpret_cast<HANDLE>(hKey))) return ERROR_INVALID_HANDLE;
    if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
    const auto value = LookupValue(WideView(lpValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (lpType != nullptr) *lpType = REG_SZ;
    // The size is in bytes and includes the terminator: "49" needs (2 + 1) * 2 = 6.
    const DWORD needed = static_cast<DWORD>((value->size() + 1) * sizeof(WCHAR));
    // Without a size pointer the call only tells whether the value exists and what type it has.
    if (lpcbData == nullptr) return ERROR_SUCCESS;
    // Without a buffer the caller learns the size to allocate, and that counts as success.
    if (lpData == nullptr) {
        *lpcbData = needed;
        return ERROR_SUCCESS;
    }
    // Nothing is copied into a buffer that is too small; the caller gets the needed size and can
    // try again. The type has already been written by then.
    if (*lpcbData < needed) {
        *lpcbData = needed;
        return ERROR_MORE_DATA;
    }
    // c_str() ends in a terminator, so the copy of `needed` bytes includes it.
    std::memcpy(lpData, value->c_str(), needed);
    *lpcbData = needed;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    // Checked first, so that a handle of another kind is not removed from the shared table by
    // mistake.
    if (!detail::LookupHandleAs<InternationalKey>(reinterpret_cast<HANDLE>(hKey))) return ERROR_INVALID_HANDLE;
    detail::RemoveHandle(reinterpret_cast<HANDLE>(hKey));
    return ERROR_SUCCESS;
}

}  // extern "C"
