// UTF-16, UTF-8 and Windows-1252 conversion and comparison without case.
#include "platform/wstring.h"

#include <array>

namespace orvale::platform {

namespace {

// Stands in for each malformed sequence, so the conversions to Unicode never fail.
constexpr char16_t kReplacement = 0xFFFD;

// 0x80-0x9F of Windows-1252; the undefined five keep their C1 value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes one code point in one to four bytes: U+20AC becomes E2 82 AC. Surrogate values must not
// come in; both decoders replace them beforehand.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The 20 bits left after the subtraction are split in halves: U+1F600 leaves 0xF600, which
        // gives D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Rejects overlong
// forms, surrogates and values above U+10FFFF.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. Anything below it is an overlong form: C0 80
    // decodes to 0, which is under 0x80.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte or an impossible lead is consumed alone, so decoding resumes
        // at the next byte.
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, since it may start the next
        // character: C3 41 gives a replacement and then "A".
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Decodes one UTF-16 code point at text[i]; advances i.
char32_t DecodeUtf16(std::u16string_view text, std::size_t& i) {
    const char16_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            const char16_t low = text[i++];
            // Reverses AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
        }
        // Only the high surrogate is consumed; the unit after it is decoded on its own.
        return kReplacement;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return kReplacement;
    return unit;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // One byte per unit is only a first estimate; the string grows when the text is not plain
    // ASCII.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) AppendUtf8(out, DecodeUtf16(text, i));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i));
    return out;
}

char16_t Cp1252ToUnit(unsigned char byte) {
    // Only these 32 bytes differ from Unicode; every other byte equals its code point.
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

bool Cp1252FromUnit(char16_t unit, unsigned char& byte) {
    // Units 0x80 to 0x9F are left to the table, because most of those bytes stand for other
    // characters: U+0080 has no byte, while U+0081 maps to 0x81.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        byte = static_cast<unsigned char>(unit);
        return true;
    }
    for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
        if (kCp1252High[k] == unit) {
            byte = static_cast<unsigned char>(0x80 + k);
            return true;
        }
    }
    // The byte is left unchanged when the character has no Windows-1252 form.
    return false;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out += Cp1252ToUnit(static_cast<unsigned char>(c));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text, char defaultChar, bool* usedDefault) {
    std::string out;
    out.reserve(text.size());
    bool used = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        // Unpaired surrogates come back as the replacement character, which has no Windows-1252
        // byte and so takes the default as well.
        const char32_t cp = DecodeUtf16(text, i);
        unsigned char byte = 0;
        // A surrogate pair is one character and gets one default byte.
        if (i - start == 1 && cp != kReplacement && Cp1252FromUnit(static_cast<char16_t>(cp), byte)) {
            out += static_cast<char>(byte);
        } else {
            out += defaultChar;
            used = true;
        }
    }
    if (usedDefault != nullptr) *usedDefault = used;
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char defaultChar) {
    return Utf16ToCp1252(Utf8ToUtf16(text), defaultChar);
}

std::string Cp1252ToUtf8(std::string_view text) { return Utf16ToUtf8(Cp1252ToUtf16(text)); }

// Folds to upper case, one unit to one unit, so lengths never change. Units outside the ranges
// below stay as they are, surrogates included.
char16_t FoldCase(char16_t u) {
    if (u < 0x80) return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 0x20) : u;
    // 0xF7 is the division sign, and subtracting 0x20 would turn it into the multiplication sign.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char16_t>(u - 0x20);
    // The capital of this letter lies outside Latin-1.
    if (u == 0xFF) return 0x0178;
    // Capitals are even here and their small letters follow them, so clearing the low bit folds
    // 0x0101 to 0x0100.
    if (u >= 0x0100 && u <= 0x0137) return static_cast<char16_t>(u & ~1u);
    // In this range the capitals are odd instead: 0x013A folds to 0x0139.
    if (u >= 0x0139 && u <= 0x0148) return (u & 1u) ? u : static_cast<char16_t>(u - 1);
    if (u >= 0x014A && u <= 0x0177) return static_cast<char16_t>(u & ~1u);
    if (u == 0x017A || u == 0x017C || u == 0x017E) return static_cast<char16_t>(u - 1);
    // Final sigma, 0x03C2, is left alone because no capital sits 0x20 below it.
    if (u >= 0x03B1 && u <= 0x03C9 && u != 0x03C2) return static_cast<char16_t>(u - 0x20);
    if (u >= 0x0430 && u <= 0x044F) return static_cast<char16_t>(u - 0x20);
    if (u >= 0x0450 && u <= 0x045F) return static_cast<char16_t>(u - 0x50);
    return u;
}

std::u16string FoldCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& u : out) u = FoldCase(u);
    return out;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    // Folding keeps the length, so texts of different lengths can be rejected at once.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // The folded capitals decide the order, so "_" (0x5F) sorts after every ASCII letter.
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldCase(a[i]);
        const char16_t y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text is the start of the other, the shorter sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool WildcardMatchNoCase(std::u16string_view pattern, std::u16string_view name) {
    // This pattern also matches names without a dot, as on Windows.
    if (pattern == u"*.*") return true;
    // Greedy match with one backtrack point: linear for the patterns used.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            // The star first matches nothing. Its position and the current place in the name are
            // kept for later retries.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p, ++n;
        } else if (starP != std::u16string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts after it.
            // For "a*c" against "abcc", the star grows from "" to "b" and then to "bc", and the
            // last "c" matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // The name is used up, so what remains of the pattern may only have been stars, which match
    // nothing.
    return p == pattern.size();
}

}  // namespace orvale::platform
