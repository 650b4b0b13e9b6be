// The wide formatter (wsprintfW, wvsprintfW) and the decimal reader.
#include "platform/wide_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvale::platform {
namespace {

constexpr std::size_t kMaxOutput = 1024;  // wsprintfW's limit, the zero included

struct FieldFormat {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // -1 means that no precision was given, which differs from an explicit 0.
    int precision = -1;
    bool narrow = false;  // 'h'
    // Decides how much Number takes from the argument list. A wrong width would also misread the
    // arguments that follow.
    bool wide64 = false;  // "I64" or "ll"
};

// The loop runs at least once, so 0 gives "0". Digits come out lowest first and are inserted at
// the front: 255 in base 16 gives "f", then "ff".
std::u16string Digits(std::uint64_t value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string out;
    do {
        out.insert(out.begin(), static_cast<char16_t>(digits[value % base]));
        value /= base;
    } while (value != 0);
    return out;
}

// Appends body and prefix, filled up to the field width; a longer text is never cut. The prefix is
// separate so that zeros can go between it and the digits: -42 with "%05d" becomes "-0042".
void Pad(std::u16string& out, std::u16string body, const FieldFormat& field, std::u16string_view prefix = {}) {
    const std::size_t length = body.size() + prefix.size();
    const std::size_t fill = field.width > 0 && static_cast<std::size_t>(field.width) > length ? field.width - length : 0;
    // Left alignment is tested first, so it overrides zero filling.
    if (field.left) {
        out += prefix;
        out += body;
        out.append(fill, u' ');
    } else if (field.zero) {
        out += prefix;
        out.append(fill, u'0');
        out += body;
    } else {
        out.append(fill, u' ');
        out += prefix;
        out += body;
    }
}

void Number(std::u16string& out, char16_t type, const FieldFormat& field, va_list& args) {
    std::uint64_t magnitude = 0;
    bool negative = false;
    const bool isSigned = type == u'd' || type == u'i';
    if (field.wide64) {
        const long long v = va_arg(args, long long);
        negative = isSigned && v < 0;
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
        // magnitude does not fit a signed one.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    } else {
        const int v = va_arg(args, int);
        negative = isSigned && v < 0;
        magnitude = negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                             : static_cast<std::uint64_t>(isSigned ? static_cast<std::int64_t>(v) : static_cast<unsigned>(v));
        if (field.narrow) magnitude &= isSigned && !negative ? 0x7FFF : 0xFFFF;
    }
    const unsigned base = type == u'x' || type == u'X' ? 16 : 10;
    std::u16string body = Digits(magnitude, base, type == u'X');
    // For numbers the precision is a minimum digit count: 7 with "%.3d" becomes "007".
    if (field.precision >= 0 && body.size() < static_cast<std::size_t>(field.precision)) {
        body.insert(0, static_cast<std::size_t>(field.precision) - body.size(), u'0');
    }
    std::u16string_view prefix;
    if (negative) prefix = u"-";
    else if (field.alternate && base == 16 && magnitude != 0) prefix = type == u'X' ? u"0X" : u"0x";
    Pad(out, std::move(body), field, prefix);
}

void Text(std::u16string& out, char16_t type, const FieldFormat& field, va_list& args) {
    const bool narrow = field.narrow || type == u'S';
    std::u16string body;
    if (narrow) {
        const char* s = va_arg(args, const char*);
        if (s == nullptr) s = "(null)";
        // Each byte becomes the unit with the same value, with no code page conversion. The
        // unsigned step keeps 0xE9 from turning into 0xFFE9.
        for (; *s != '\0'; ++s) body += static_cast<char16_t>(static_cast<unsigned char>(*s));
    } else {
        const WCHAR* s = va_arg(args, const WCHAR*);
        body = s != nullptr ? std::u16string(s) : std::u16string(u"(null)");
    }
    // For text the precision is a maximum length.
    if (field.precision >= 0 && body.size() > static_cast<std::size_t>(field.precision)) body.resize(field.precision);
    FieldFormat padding = field;
    // Text is filled with spaces even when the zero flag is present.
    padding.zero = false;
    Pad(out, std::move(body), padding);
}

}  // namespace

std::u16string FormatWideV(LPCWSTR format, va_list args) {
    std::u16string out;
    if (format == nullptr) return out;
    va_list walk;
    // The helpers take the list by reference and advance it. Working on a copy leaves the caller's
    // list where it was, and a local va_list can bind to that reference even where the type is an
    // array and the parameter has become a pointer.
    va_copy(walk, args);
    // The limit is checked between directives, so one wide field can run past it; the final resize
    // cuts that off.
    for (const WCHAR* p = format; *p != u'\0' && out.size() < kMaxOutput; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        const WCHAR* start = p++;
        FieldFormat field;
        // Flags may come in any order and may repeat. A zero counts as a flag only here, before
        // the width's first other digit.
        for (;; ++p) {
            if (*p == u'-') field.left = true;
            else if (*p == u'0') field.zero = true;
            else if (*p == u'#') field.alternate = true;
            else break;
        }
        while (*p >= u'0' && *p <= u'9') field.width = field.width * 10 + (*p++ - u'0');
        if (*p == u'.') {
            field.precision = 0;
            ++p;
            while (*p >= u'0' && *p <= u'9') field.precision = field.precision * 10 + (*p++ - u'0');
        }
        if (*p == u'h') {
            field.narrow = true;
            ++p;
        } else if (*p == u'l') {
            // A single 'l' changes nothing for numbers, because a Windows long has 32 bits, like
            // int.
            ++p;
            if (*p == u'l') {
                field.wide64 = true;
                ++p;
            }
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            field.wide64 = true;
            p += 3;
        }
        switch (*p) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
                Number(out, *p, field, walk);
                break;
            case u'c':
            case u'C': {
                // Character arguments arrive promoted to int, so they must be read as int.
                const auto c = static_cast<char16_t>(va_arg(walk, int));
                FieldFormat padding = field;
                padding.zero = false;
                Pad(out, std::u16string(1, c), padding);
                break;
            }
            case u's':
            case u'S':
                Text(out, *p, field, walk);
                break;
            case u'%':
                out += u'%';
                break;
            case u'\0':
                // A format that ends inside a directive shows what was there.
                out.append(start, p);
                // Steps back so that the loop's increment lands on the terminator and not past it.
                // "100%" therefore prints as "100%".
                --p;
                break;
            default:
                // An unknown type prints its own letter without the percent sign and takes no
                // argument: "%y" gives "y".
                out += *p;
                break;
        }
    }
    va_end(walk);
    // Leaves 1023 units at most, so that the terminator still fits the limit.
    if (out.size() >= kMaxOutput) out.resize(kMaxOutput - 1);
    return out;
}

std::u16string FormatWide(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = FormatWideV(format, args);
    va_end(args);
    return out;
}

// Reads the longest number at the start and ignores what follows: "12.5abc" gives 12.5. Only the
// characters accepted here reach strtod, so its hexadecimal, "inf" and "nan" forms are not
// recognised.
double WideToDouble(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    std::string narrow;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) narrow += static_cast<char>(text[i++]);
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            digits = true;
            narrow += static_cast<char>(text[i]);
        } else if (text[i] == u'.' && !point) {
            point = true;
            narrow += '.';
        } else {
            break;
        }
    }
    // A lone sign or point is not a number and gives 0.
    if (!digits) return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += static_cast<char>(text[j++]);
        bool any = false;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9' && exponent.size() < 8) {
            exponent += static_cast<char>(text[j++]);
            any = true;
        }
        // The exponent counts only if it has a digit: "2em" reads as 2.
        if (any) narrow += exponent;
    }
    const double value = std::strtod(narrow.c_str(), nullptr);
    // A value too large for a double comes back infinite and is turned into 0.
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace orvale::platform

extern "C" {

int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
    if (lpOut == nullptr) return 0;
    const std::u16string text = orvale::platform::FormatWideV(lpFmt, arglist);
    // Copies the terminator too. The text can reach 1023 units, so lpOut needs room for 1024
    // unless the caller knows that its result is shorter.
    std::memcpy(lpOut, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return static_cast<int>(text.size());
}

int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
    va_list args;
    va_start(args, lpFmt);
    const int n = wvsprintfW(lpOut, lpFmt, args);
    va_end(args);
    return n;
}

}  // extern "C"
