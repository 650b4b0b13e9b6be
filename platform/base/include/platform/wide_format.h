// Wide texts from numbers and back, for the pages' labels and edits: the
// formatter behind wsprintfW / wvsprintfW (declared in winbase.h) and a
// decimal number reader with the C runtime's _wtof rules.
#pragma once

#include "winbase.h"

#include <cstdarg>
#include <string>
#include <string_view>

namespace orvale::platform {

// wvsprintfW's rules: "%[-][0][#][width][.precision][h|l|I64]type" with the
// types d, i, u, x, X, c, C, s, S and "%%"; "%s" takes a wide string, "%hs"
// and "%S" a narrow one, a null string shows "(null)". At most 1024
// characters result, as with wsprintfW.
ORV_PLATFORM_API std::u16string FormatWideV(LPCWSTR format, va_list args);
ORV_PLATFORM_API std::u16string FormatWide(LPCWSTR format, ...);

// The decimal number at the start of `text` as _wtof reads it: blanks, a
// sign, digits with one '.', an optional exponent; reading stops at the
// first character that does not fit. 0 when nothing fits.
ORV_PLATFORM_API double WideToDouble(std::u16string_view text);

}  // namespace orvale::platform
