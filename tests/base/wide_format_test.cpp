// The wide formatter (wsprintfW's rules), the decimal reader (_wtof's), the
// driven clock behind GetTickCount and Sleep, and the module overrides.
#include "base_test_support.h"
#include "platform/wide_format.h"

namespace orvale::platform::testing {
namespace {

// Checks text and number conversion on tables of cases, then two things a test can control: the
// clock and the loading of modules. Each table row becomes a test of its own through GetParam. The
// clock and module tests install their own settings and call ResetBaseControls to show that normal
// behaviour returns.
struct FormatCase {
    const char16_t* format;
    int number;
    const char16_t* expected;
};

class WideFormat : public BaseTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(WideFormat, NumbersAsWsprintfWritesThem) {
    WCHAR out[64];
    const int n = wsprintfW(out, GetParam().format, GetParam().number);
    EXPECT_EQ(std::u16string(out), GetParam().expected);
    // The return value counts the characters without the ending zero.
    EXPECT_EQ(n, static_cast<int>(std::u16string(GetParam().expected).size()));
}

// The '|' makes the padding of %-4d visible. %u reads the bits of -1 as unsigned, 2^32 - 1, and
// %#X writes its prefix in upper case too.
INSTANTIATE_TEST_SUITE_P(
    Base, WideFormat,
    ::testing::Values(FormatCase{u"%d%%", 50, u"50%"}, FormatCase{u"%d", -500, u"-500"},
                      FormatCase{u"%02d", 5, u"05"}, FormatCase{u"%3d%%", 7, u"  7%"},
                      FormatCase{u"%-4d|", 7, u"7   |"}, FormatCase{u"%x", 255, u"ff"},
                      FormatCase{u"%#X", 255, u"0XFF"}, FormatCase{u"%u", -1, u"4294967295"},
                      FormatCase{u"%.3d", 7, u"007"}, FormatCase{u"%d.", 215, u"215."}));

TEST_F(BaseTest, FormatterTakesWideAndNarrowStrings) {
    // In a wide format %s takes wide text and %hs narrow text; %-5s fills "ab" up to five
    // characters on the right.
    EXPECT_EQ(FormatWide(u"[%s|%-5s|%hs|%c]", u"wide", u"ab", "narrow", u'z'), u"[wide|ab   |narrow|z]");
    EXPECT_EQ(FormatWide(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
    EXPECT_EQ(FormatWide(u"100%"), u"100%") << "a directive cut off by the end shows as written";
    const std::u16string longText(2000, u'x');
    EXPECT_EQ(FormatWide(u"%s", longText.c_str()).size(), 1023u) << "at most 1024 characters with the zero";
}

struct NumberCase {
    const char16_t* text;
    double value;
};

class WideNumber : public BaseTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(WideNumber, ReadsTheLeadingNumber) { EXPECT_DOUBLE_EQ(WideToDouble(GetParam().text), GetParam().value); }

// Reading stops where the number can no longer go on: "1.2.3" gives 1.2, and "1e" gives 1 because
// no exponent follows. Text without a number gives 0, and so does 1e999, which is too large for a
// double.
INSTANTIATE_TEST_SUITE_P(Base, WideNumber,
                         ::testing::Values(NumberCase{u"215.9", 215.9}, NumberCase{u"  -0.5mm", -0.5},
                                           NumberCase{u"1e2", 100.0}, NumberCase{u"3.", 3.0},
                                           NumberCase{u".25", 0.25}, NumberCase{u"abc", 0.0},
                                           NumberCase{u"", 0.0}, NumberCase{u"1.2.3", 1.2},
                                           NumberCase{u"1e", 1.0}, NumberCase{u"1e999", 0.0}));

// Now and Advance are plain functions without a context argument, so they share the time through
// this global.
DWORD g_now = 0;
DWORD Now() { return g_now; }
void Advance(DWORD ms) { g_now += ms; }

TEST_F(BaseTest, TickCountAndSleepFollowADrivenClock) {
    g_now = 1000;
    SetTickSource(&Now, &Advance);
    EXPECT_EQ(GetTickCount(), 1000u);
    // Goes to Advance, which moves g_now from 1000 to 1250 without real waiting.
    Sleep(250);
    EXPECT_EQ(GetTickCount(), 1250u);
    ResetBaseControls();
    const DWORD host = GetTickCount();
    Sleep(1);
    // Unsigned subtraction gives the right distance even if the tick count wraps past 2^32 in
    // between.
    EXPECT_GE(GetTickCount() - host, 1u) << "the host clock again";
    // Unchanged, so the second Sleep no longer reached Advance.
    EXPECT_EQ(g_now, 1250u);
}

TEST_F(BaseTest, ModulesCanBeHiddenOrRedirected) {
    HideModule(u"orvalebasetestmodule.DLL");
    // Cleared first, so that the code read below must come from this load.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"ORVALEBASETESTMODULE.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    ClearModuleOverrides();
    HMODULE real = LoadLibraryW(u"ORVALEBASETESTPINNED.dll");
    ASSERT_NE(real, nullptr);
    WCHAR path[4096] = {};
    ASSERT_GT(GetModuleFileNameW(real, path, 4096), 0u);
    // Only the file name counts, without case: the rule is set for SOMEWHERE\ELSE.dll and is met
    // by C:\nowhere\else.dll. Loading the same file again gives the same handle.
    RedirectModule(u"SOMEWHERE\\ELSE.dll", Utf16ToUtf8(path));
    HMODULE redirected = LoadLibraryW(u"C:\\nowhere\\else.dll");
    EXPECT_EQ(redirected, real);
    if (redirected != nullptr) FreeLibrary(redirected);
    ResetBaseControls();
    EXPECT_EQ(LoadLibraryW(u"else.dll"), nullptr);
}

}  // namespace
}  // namespace orvale::platform::testing
