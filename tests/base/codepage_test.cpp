// Code pages: Windows-1252 (with its 0x80-0x9F block) and UTF-8, through
// MultiByteToWideChar/WideCharToMultiByte and the C++ helpers.
#include "base_test_support.h"

#include <vector>

namespace orvale::platform::testing {
namespace {

// Checks text conversion in both directions and the small string helpers beside it, with literal
// inputs and no fixture, since nothing here touches files or the controls. The conversion tests go
// from whole round trips to single code points, then to unmappable or malformed input and to the
// sizes returned by the two-call pattern. Later tests cover case folding, wildcards, truncating
// copies and MulDiv. Where a call fails, the last error is read right after it, before another
// call can replace it.
TEST(BaseCodePage, EveryCp1252ByteSurvivesARoundTrip) {
    std::string all;
    // Starts at 1, so the zero byte is left out; the five bytes without a Windows-1252 character
    // are in the range and must come back too.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string wide = Cp1252ToUtf16(all);
    // Starts as true, so the check for false proves that the call wrote the flag.
    bool usedDefault = true;
    EXPECT_EQ(Utf16ToCp1252(wide, '?', &usedDefault), all);
    EXPECT_FALSE(usedDefault);
}

struct HighByte {
    unsigned char byte;
    char16_t unit;
};

// The block where Windows-1252 differs from Latin-1, including the five
// undefined bytes that Windows maps to the C1 controls.
TEST(BaseCodePage, HighBlockMapsAsWindowsDoes) {
    const HighByte cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8D, 0x008D},
                              {0x91, 0x2018}, {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D},
                              {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (const auto& c : cases) {
        const char narrow[2] = {static_cast<char>(c.byte), 0};
        WCHAR wide[2] = {};
        // A length of -1 includes the terminator, so one character gives 2.
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 2), 2) << int(c.byte);
        EXPECT_EQ(wide[0], c.unit) << int(c.byte);
        char back[2] = {};
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 2, nullptr, nullptr), 2);
        EXPECT_EQ(static_cast<unsigned char>(back[0]), c.byte);
    }
}

TEST(BaseCodePage, UnmappableCharactersBecomeTheDefaultCharacter) {
    const std::u16string text = u"A\u0100\u4E2D\U0001F600B";  // A, A-macron, a CJK ideograph, an emoji pair, B
    BOOL usedDefault = FALSE;
    char out[16] = {};
    // The six units of the text become five bytes. The explicit length leaves out the terminator,
    // so the result is built from n.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out, sizeof out, "#",
                                      &usedDefault);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), "A###B");  // the pair is one character
    EXPECT_TRUE(usedDefault);
    // The literal is split because a hex escape would otherwise take the 5 as another digit.
    EXPECT_EQ(Utf16ToCp1252(u"\u20AC5"), "\x80" "5");
}

TEST(BaseCodePage, Utf8RoundTripAndInvalidInput) {
    const std::u16string text = u"Gr\u00FC\u00DFe \u20AC \U0001F600";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
    // The two bytes together give one replacement character, not one for each byte; the three
    // bytes below do the same.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");          // overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");      // encoded surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, 0xD800)), "\xEF\xBF\xBD");
    const char bad[] = "a\xFFz";
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // Without the strict flag the bad byte is replaced: a, U+FFFD, z and the terminator make 4.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bad, -1, nullptr, 0), 4);
}

TEST(BaseCodePage, TwoCallSizesAndShortBuffers) {
    const char text[] = "caf\xC3\xA9";  // UTF-8, 5 bytes
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 5);  // 4 characters and the terminator
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 5, nullptr, 0), 4);   // no terminator without -1
    WCHAR small[3];
    // Five units are needed and three are offered, so the call reports failure instead of a
    // truncated count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    const WCHAR wide[] = u"\u20AC";
    // The euro sign takes three bytes in UTF-8 and one in Windows-1252, each plus the terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 2);
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, &used), 0);  // no default in UTF-8
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 0, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, text, -1, nullptr, 0), 0);  // a code page not offered
}

TEST(BaseCaseFolding, NamesCompareWithoutCase) {
    EXPECT_TRUE(EqualsNoCase(u"ORVALESKINUI64.DLL", u"OrvaleSkinUI64.dll"));
    EXPECT_TRUE(EqualsNoCase(u"\u00E9t\u00E9", u"\u00C9T\u00C9"));
    EXPECT_TRUE(EqualsNoCase(u"\u017Elu\u0165", u"\u017DLU\u0164"));
    EXPECT_FALSE(EqualsNoCase(u"a", u"ab"));
    // By raw code unit a lowercase a (0x61) sorts after an uppercase B (0x42), so this order holds
    // only if case is folded first.
    EXPECT_LT(CompareNoCase(u"apple", u"BANANA"), 0);
    EXPECT_EQ(lstrcmpiW(u"Form", u"FORM"), 0);
}

struct WildcardCase {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

// The last case needs backtracking: the star first tries the leading ab of ababc, fails at the
// next a, and must move on to the final abc. The pattern with a dot also accepts a name without
// one.
TEST(BaseCaseFolding, WildcardsMatchWithoutCase) {
    const WildcardCase cases[] = {
        {u"*.DAT", u"quarne.dat", true},  {u"*.DAT", u"quarne.data", false}, {u"Q?ARNE.*", u"quarne.x", true},
        {u"*", u"", true},                {u"*.*", u"noext", true},          {u"a*b*c", u"aXXbYYc", true},
        {u"a*b*c", u"aXXbYY", false},     {u"???", u"ab", false},            {u"*abc", u"ababc", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatchNoCase(c.pattern, c.name), c.matches) << Utf16ToUtf8(c.pattern) << " / " << Utf16ToUtf8(c.name);
}

TEST(BaseStrings, LstrcpynTruncatesAndTerminates) {
    WCHAR buffer[4];
    // The count of 4 includes the terminator, which leaves room for three characters.
    lstrcpynW(buffer, u"abcdef", 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(lstrlenW(buffer), 3);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

TEST(BaseStrings, MulDivRoundsAndReportsOverflow) {
    EXPECT_EQ(MulDiv(10, 3, 4), 8);    // 7.5 rounds up
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);  // half away from zero
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    // The quotient 4294967294 does not fit in 32 bits, so -1 is returned. On the next line the
    // product is far larger but the quotient fits, so the intermediate value needs 64 bits.
    EXPECT_EQ(MulDiv(INT32_MAX, 4, 2), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}

}  // namespace
}  // namespace orvale::platform::testing
