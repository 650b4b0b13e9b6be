// MultiByteToWideChar and WideCharToMultiByte for the system code page
// (Windows-1252) and UTF-8, with the two-call buffer convention: a zero
// output size asks for the size needed.
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <cstring>
#include <string>

namespace {

// Converts text between UTF-16 and either Windows-1252 or UTF-8 behind the two Win32 calls. Both
// calls check their arguments, build the whole result in a string and pass it to one shared
// delivery step, which answers size queries and handles buffers that are too small. Strict UTF-8
// requests are checked before conversion, so bad text is reported without touching the caller's
// buffer. Failures return 0 with the reason in the last error.
bool IsAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == 1252;
}

// Hands `result` (terminator included when the input had one) to the caller
// or reports the size needed.
template <typename Unit>
int DeliverConverted(const std::basic_string<Unit>& result, Unit* out, int outSize) {
    // The size is returned as an int, so a longer result cannot be reported.
    if (result.size() > static_cast<std::size_t>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int needed = static_cast<int>(result.size());
    if (outSize == 0) return needed;
    // Five units into a buffer of three copies three, sets ERROR_INSUFFICIENT_BUFFER and returns
    // 0, not the size needed.
    if (outSize < needed) {
        // Windows fills what fits before failing.
        std::memcpy(out, result.data(), static_cast<std::size_t>(outSize) * sizeof(Unit));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, result.data(), result.size() * sizeof(Unit));
    return needed;
}

bool HasInvalidUtf8(std::string_view text) {
    // A conversion that only replaces real U+FFFD characters is clean.
    const std::u16string wide = orvale::platform::Utf8ToUtf16(text);
    // Replaced bytes come back as the encoding of U+FFFD and so differ from the input, while valid
    // text survives the round trip unchanged.
    return orvale::platform::Utf16ToUtf8(wide) != text;
}

// D83D DE00 is a pair and passes; D83D 0041 fails at the first unit, and a DE00 with no high half
// before it fails too.
bool HasUnpairedSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Steps over the low half, which would otherwise be taken for a stray one.
                ++i;
                continue;
            }
            return true;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) return true;
    }
    return false;
}

}  // namespace

extern "C" {

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
    // -1 is the only negative length accepted, and a null output is allowed only with size 0, the
    // size query.
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && lpWideCharStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1: the text is NUL-terminated and the terminator is converted too.
    const std::size_t length =
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
    // The view carries its length, so NULs inside counted text are converted like other
    // characters.
    const std::string_view text(lpMultiByteStr, length);
    std::u16string result;
    if (IsAnsiCodePage(CodePage)) {
        result = orvale::platform::Cp1252ToUtf16(text);
    } else if (CodePage == CP_UTF8) {
        if ((dwFlags & MB_ERR_INVALID_CHARS) != 0 && HasInvalidUtf8(text)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        result = orvale::platform::Utf8ToUtf16(text);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return DeliverConverted(result, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
    if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length = cchWideChar == -1 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1
                                                 : static_cast<std::size_t>(cchWideChar);
    const std::u16string_view text(lpWideCharStr, length);
    std::string result;
    if (IsAnsiCodePage(CodePage)) {
        bool usedDefault = false;
        const char fallback = lpDefaultChar != nullptr ? *lpDefaultChar : '?';
        result = orvale::platform::Utf16ToCp1252(text, fallback, &usedDefault);
        // Set before delivery, so the caller gets the answer on a size query or a short buffer
        // too.
        if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    } else if (CodePage == CP_UTF8) {
        // UTF-8 has no default character; Windows refuses the arguments.
        if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if ((dwFlags & WC_ERR_INVALID_CHARS) != 0 && HasUnpairedSurrogate(text)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        result = orvale::platform::Utf16ToUtf8(text);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return DeliverConverted(result, lpMultiByteStr, cbMultiByte);
}

}  // extern "C"
