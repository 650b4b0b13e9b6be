// Reading the numbers of the user's regional settings.
#include "common/regional.h"

#include <array>
#include <cstddef>

namespace orvale::common {
namespace {

// The leading decimal digits of a registry text, as the C runtime's
// wide-to-integer conversion reads them (blanks and a sign first, stops at
// the first other character, 0 without digits).
long ParseDecimal(const WCHAR* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < length && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long value = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < 100000000) value = value * 10 + (text[i] - u'0');
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<long> ReadInternationalNumber(LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::array<WCHAR, 16> text{};
    DWORD type = REG_NONE;
    DWORD bytes = sizeof(WCHAR) * (text.size() - 1);
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return ParseDecimal(text.data(), bytes / sizeof(WCHAR));
}

BOOL IsMetricCountry() {
    constexpr long kUnitedStates = 1;  // what a missing value is read as
    const long country = ReadInternationalNumber(u"iCountry").value_or(kUnitedStates);
    const bool letter = country == 1 || country == 2 || (country >= 50 && country <= 59) ||
                        (country >= 500 && country <= 599);
    return letter ? FALSE : TRUE;
}

}  // namespace orvale::common
