// CString: buffers, formatting and the usual text operations.
#include "afxstr.h"

#include "platform/wstring.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace {

// One conversion of a format: the narrow conversion field for snprintf and
// what it consumes.
struct Conversion {
    // Stars are kept as they are, so snprintf expects one extra int for each.
    std::string field;  // "%-08.3" without length modifier and type
    bool starWidth = false;
    bool starPrecision = false;
    int longs = 0;  // 'l' count
    bool size = false;  // 'z', 'I64', 'j', 't'
    char type = 0;
};

// Widens byte by byte, which suits ASCII alone; it is used here for the output of numeric
// conversions.
std::u16string Widen(const std::string& narrow) { return std::u16string(narrow.begin(), narrow.end()); }

// Pads `text` to the width the field names (left-justified with '-').
std::u16string Pad(std::u16string text, int width, bool left) {
    // Text already as wide as the field passes unchanged, never cut: "ab" in width 5 gains three
    // blanks, "abcdef" none.
    if (width > 0 && static_cast<int>(text.size()) < width) {
        std::u16string fill(static_cast<std::size_t>(width) - text.size(), u' ');
        text = left ? text + fill : fill + text;
    }
    return text;
}

// The four calls differ because the number of int arguments must match the stars in field exactly.
template <typename T>
std::string Snprintf(const std::string& field, int width, int precision, bool hasWidth, bool hasPrecision, T value) {
    // Output beyond 511 characters is cut off.
    char buffer[512];
    if (hasWidth && hasPrecision) std::snprintf(buffer, sizeof buffer, field.c_str(), width, precision, value);
    else if (hasWidth) std::snprintf(buffer, sizeof buffer, field.c_str(), width, value);
    else if (hasPrecision) std::snprintf(buffer, sizeof buffer, field.c_str(), precision, value);
    else std::snprintf(buffer, sizeof buffer, field.c_str(), value);
    return buffer;
}

}  // namespace

// Handles text conversions itself, in 16-bit characters, and rebuilds numeric ones as narrow
// fields for snprintf. It reads args in the order of the format, so each conversion must take
// exactly the type the caller passed, or all later values are misread. The caller starts and ends
// the list.
CString FormatStringV(LPCTSTR format, va_list args) {
    std::u16string out;
    if (format == nullptr) return CString();
    for (const WCHAR* p = format; *p != 0; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == u'%') {
            out += u'%';
            continue;
        }
        Conversion c;
        c.field = "%";
        bool left = false;
        // Flags come before the width, so the 0 in "%08d" is taken here as a flag and the 8 below
        // as the width.
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            left = left || *p == u'-';
            c.field += static_cast<char>(*p++);
        }
        // -1 means no precision was given. That differs from 0, which a bare dot sets and which
        // makes "%.s" print nothing.
        int width = 0, precision = -1;
        if (*p == u'*') {
            c.starWidth = true;
            c.field += '*';
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                width = width * 10 + (*p - u'0');
                c.field += static_cast<char>(*p++);
            }
        }
        if (*p == u'.') {
            c.field += static_cast<char>(*p++);
            precision = 0;
            if (*p == u'*') {
                c.starPrecision = true;
                c.field += '*';
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    precision = precision * 10 + (*p - u'0');
                    c.field += static_cast<char>(*p++);
                }
            }
        }
        // h needs no note, because a short arrives as an int anyway. For I64, p moves two places
        // here and the loop adds the third.
        for (;; ++p) {
            if (*p == u'l') ++c.longs;
            else if (*p == u'h') continue;
            else if (*p == u'z' || *p == u'j' || *p == u't') c.size = true;
            else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') c.size = true, p += 2;
            else break;
        }
        // A format that ends inside a conversion drops that conversion: "50%" gives "50".
        if (*p == 0) break;
        c.type = static_cast<char>(*p);
        // Star values stand before the converted value in the argument list, width first and then
        // precision, so they must be read here in that order.
        if (c.starWidth) {
            width = va_arg(args, int);
            if (width < 0) left = true, width = -width;
        }
        if (c.starPrecision) precision = va_arg(args, int);
        switch (c.type) {
            case 's':
            case 'S': {
                const WCHAR* text = va_arg(args, const WCHAR*);
                // The argument is copied up to its terminator before any cut, so a precision does
                // not permit unterminated text. "%.3s" with "hello" gives "hel".
                std::u16string value = text == nullptr ? u"(null)" : text;
                if (precision >= 0 && static_cast<int>(value.size()) > precision) value.resize(static_cast<std::size_t>(precision));
                out += Pad(value, width, left);
                break;
            }
            case 'c':
            case 'C':
                // Characters are promoted to int in a variable argument list and must be read as
                // such.
                out += Pad(std::u16string(1, static_cast<WCHAR>(va_arg(args, int))), width, left);
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                // All 64-bit spellings end up as ll: "%-08I64x" becomes "%-08llx".
                const bool wide = c.size || c.longs >= 2;
                std::string field = c.field + (wide ? "ll" : "") + c.type;
                std::string text;
                const bool isSigned = c.type == 'd' || c.type == 'i';
                if (wide) {
                    if (isSigned) text = Snprintf(field, width, precision, c.starWidth, c.starPrecision, va_arg(args, long long));
                    else text = Snprintf(field, width, precision, c.starWidth, c.starPrecision, va_arg(args, unsigned long long));
                } else if (c.longs == 1) {
                    // long is 32 bits in the Windows model: read it as int.
                    if (isSigned) text = Snprintf(field, width, precision, c.starWidth, c.starPrecision, va_arg(args, int));
                    else text = Snprintf(field, width, precision, c.starWidth, c.starPrecision, va_arg(args, unsigned));
                } else {
                    if (isSigned) text = Snprintf(field, width, precision, c.starWidth, c.starPrecision, va_arg(args, int));
                    else text = Snprintf(field, width, precision, c.starWidth, c.starPrecision, va_arg(args, unsigned));
                }
                out += Widen(text);
                break;
            }
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'e':
            case 'E':
                // A float argument arrives as a double, so one type covers both.
                out += Widen(Snprintf(c.field + c.type, width, precision, c.starWidth, c.starPrecision, va_arg(args, double)));
                break;
            case 'p':
                out += Widen(Snprintf(c.field + 'p', width, precision, c.starWidth, c.starPrecision, va_arg(args, void*)));
                break;
            // An unknown type is echoed without taking a value, and its flags and width are lost:
            // "%5y" prints "%y".
            default:
                out += u'%';
                out += *p;
                break;
        }
    }
    return CString(out);
}

// Grows the string if needed and never shrinks it. The added characters are zero, so call
// ReleaseBuffer after writing, and do not use the pointer once the string has changed.
LPTSTR CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength));
    return text_.data();
}

// Sets the length exactly, cutting longer text. A negative length counts as 0.
LPTSTR CString::GetBufferSetLength(int length) {
    text_.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means the text ends at its first null. Without a null the string stays as
    // it is.
    if (newLength < 0) {
        const auto end = text_.find(u'\0');
        if (end != std::u16string::npos) text_.resize(end);
    } else if (newLength <= GetLength()) {
        text_.resize(static_cast<std::size_t>(newLength));
    }
}

void CString::Format(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// The result is complete before it is assigned, so an argument may point into this string's own
// text.
void CString::FormatV(LPCTSTR format, va_list args) { *this = FormatStringV(format, args); }

void CString::AppendFormat(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    *this += FormatStringV(format, args);
    va_end(args);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    // Limiting count first keeps the subtraction below from wrapping: Right(9) of "abc" is the
    // whole string.
    count = std::clamp(count, 0, GetLength());
    return CString(text_.substr(text_.size() - static_cast<std::size_t>(count)));
}

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // A negative or too large count means up to the end: Mid(4, 10) of "abcdef" gives "ef".
    if (count < 0 || first + count > GetLength()) count = GetLength() - first;
    return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

int CString::Find(TCHAR ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const auto at = text_.find(ch, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR sub, int start) const {
    // A start equal to the length is allowed, so an empty sub is found there: in "abc" from 3 the
    // result is 3.
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    const auto at = text_.find(sub, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
    const auto at = text_.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Orders by the value of the 16-bit units, not by language rules. Null compares as an empty
// string.
int CString::Compare(LPCTSTR other) const {
    const int c = text_.compare(other == nullptr ? u"" : other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCTSTR other) const {
    return orvale::platform::CompareNoCase(text_, orvale::platform::WideView(other));
}

CString& CString::MakeUpper() {
    for (auto& ch : text_) ch = orvale::platform::FoldCase(ch);
    return *this;
}

// Changes A to Z alone, and accented letters stay as they are: C is 67, and 67 - 65 + 97 gives 99,
// which is c.
CString& CString::MakeLower() {
    for (auto& ch : text_)
        if (ch < 0x80 && ch >= u'A' && ch <= u'Z') ch = static_cast<WCHAR>(ch - u'A' + u'a');
    return *this;
}

CString& CString::Trim() {
    auto space = [](WCHAR ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; };
    while (!text_.empty() && space(text_.back())) text_.pop_back();
    std::size_t lead = 0;
    while (lead < text_.size() && space(text_[lead])) ++lead;
    text_.erase(0, lead);
    return *this;
}

// Returns the number of matches, which counts them even when from and to are the same.
int CString::Replace(TCHAR from, TCHAR to) {
    int count = 0;
    for (auto& ch : text_)
        if (ch == from) ch = to, ++count;
    return count;
}
