// The library's message strings, as the option sheet, the pre-print check,
// the help-file search and the classic pages load them through its module.
#include "drvui_fixture.h"

namespace orvale::test {
namespace {

struct StringCase {
    UINT id;
    const char16_t* text;
};

const StringCase kStrings[] = {
    {1900, u"Quarne Win32 Driver"},
    {1902, u"Failed to allocate memory."},
    {1903, u"Invalid data passed to the quarne driver"},
    {1904, u"Form size is too big for the quarne"},
    {1914, u"Form not loaded in the quarne"},
    {1916, u"quarneui.hlp"},
    {2151, u"General"},
    {2152, u"Job Type"},
    {2153, u"Vector"},
    {2154, u"Raster"},
    {2155, u"Combined"},
    {2197, u"Save as..."},
    {2198, u"Load..."},
    {2200, u"Custom Size"},
};

TEST_F(DriverUiTest, MessageStringsOfTheModule) {
    for (const StringCase& c : kStrings) {
        WCHAR text[300];
        std::fill(std::begin(text), std::end(text), u'\x7777');
        const int n = LoadStringW(lib().module, c.id, text, static_cast<int>(std::size(text)));
        const std::u16string expected(c.text);
        EXPECT_EQ(n, static_cast<int>(expected.size())) << c.id;
        EXPECT_EQ(std::u16string(text, n > 0 ? static_cast<std::size_t>(n) : 0), expected) << c.id;
        EXPECT_EQ(text[expected.size()], u'\0') << c.id;
    }
    // Ids between the messages carry no text.
    WCHAR none[8] = {};
    EXPECT_EQ(LoadStringW(lib().module, 1901, none, 8), 0);
}

}  // namespace
}  // namespace orvale::test
