// The lstr* string calls and MulDiv.
#include "platform/wstring.h"
#include "winbase.h"

#include <cstdint>
#include <cstdlib>

using namespace orvale::platform;

extern "C" {

// Null counts as an empty string, and the result is in UTF-16 units, so a surrogate pair counts as
// 2.
int WINAPI lstrlenW(LPCWSTR lpString) {
    return lpString == nullptr ? 0 : static_cast<int>(std::char_traits<char16_t>::length(lpString));
}

int WINAPI lstrlenA(LPCSTR lpString) {
    return lpString == nullptr ? 0 : static_cast<int>(std::char_traits<char>::length(lpString));
}

LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    const std::size_t n = std::char_traits<char16_t>::length(lpString2);
    // Copies the terminator too, and move allows the two strings to overlap. The destination must
    // have room for n + 1 units.
    std::char_traits<char16_t>::move(lpString1, lpString2, n + 1);
    return lpString1;
}

// Copies at most iMaxLength - 1 characters and always terminates.
LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
    // With no room even for the terminator, the destination is left untouched.
    if (lpString1 == nullptr || lpString2 == nullptr || iMaxLength <= 0) return lpString1;
    int i = 0;
    // With iMaxLength 4, "hello" becomes "hel" and the zero.
    for (; i < iMaxLength - 1 && lpString2[i] != u'\0'; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = u'\0';
    return lpString1;
}

LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    // The copy starts on the old terminator, so the destination must already be terminated and
    // have room for both texts.
    lstrcpyW(lpString1 + lstrlenW(lpString1), lpString2);
    return lpString1;
}

int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
    // Orders by code unit value, not by locale, and then reduces the result to -1, 0 or 1.
    const int c = WideView(lpString1).compare(WideView(lpString2));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
    return CompareNoCase(WideView(lpString1), WideView(lpString2));
}

// (a * b) / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit 32 bits.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(nNumber) * nNumerator;
    // Adding half the divisor before dividing magnitudes rounds halves away from zero: for 7 * 1 /
    // 2, (7 + 1) / 2 gives 4, and -7 gives -4.
    const std::int64_t half = std::llabs(nDenominator) / 2;
    const bool negative = (product < 0) != (nDenominator < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(nDenominator);
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}

}  // extern "C"
