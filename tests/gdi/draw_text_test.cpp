// DrawTextW and TabbedTextOutW: centring, single lines, ellipses, tab
// expansion, prefixes, word breaks and measuring, checked by extents.
#include "gdi_fixture.h"

#include <string>

using namespace std::string_literals;

namespace {

// Adds a selected font and its metrics to the canvas. Expected positions are computed from Width
// and tm, measured in that same font, so the tests hold no pixel widths that depend on the glyphs.
class DrawTextTest : public GdiCanvas {
protected:
    void SetUp() override {
        GdiCanvas::SetUp();
        // A negative height asks for a character height of 11 rather than a cell height, so line
        // heights in the tests come from tm.tmHeight and not from this number.
        font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, FF_SWISS,
                           u"MS Sans Serif");
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        // Reads the metrics of the font selected at this moment, so it has to follow SelectObject.
        GetTextMetricsW(dc, &tm);
    }
    void TearDown() override {
        // Puts a stock font in place of the test's own, so that the font is no longer selected
        // when it is deleted.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        GdiCanvas::TearDown();
    }
    // Measures the characters as they stand, with no prefix or line handling. A test for "&Load"
    // therefore compares with Width(u"Load"), the text that is really shown.
    LONG Width(std::u16string_view s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    // DT_CALCRECT makes DrawTextW resize the rectangle instead of drawing. It starts with no
    // height at the odd origin (5, 7), so a test can see both the measured size and that the
    // origin was kept. The width matters for word breaks.
    RECT Calc(std::u16string_view s, UINT format, LONG width = 1000) {
        RECT r{5, 7, 5 + width, 7};
        DrawTextW(dc, s.data(), static_cast<int>(s.size()), &r, format | DT_CALCRECT);
        return r;
    }
    HFONT font = nullptr;
    TEXTMETRICW tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresOneLineAndSeveral) {
    const struct {
        const char16_t* text;
        UINT format;
        int lines;
        // Text whose plain width the result must have: the widest line with its prefixes resolved.
        // "\r\n" counts as one break and a lone "\r" as another, which gives three lines in the
        // third case. Under DT_SINGLELINE the newline breaks nothing and is measured with the
        // rest.
        std::u16string widest;
    } cases[] = {
        {u"Raster Speed", DT_SINGLELINE, 1, u"Raster Speed"},
        {u"Raster\nSpeed", 0, 2, u"Raster"},
        {u"Raster\r\nSpeed\rPower", 0, 3, u"Raster"},
        {u"Raster\nSpeed", DT_SINGLELINE, 1, u"Raster\nSpeed"},
        {u"&Load", DT_SINGLELINE, 1, u"Load"},
        {u"&Load", DT_SINGLELINE | DT_NOPREFIX, 1, u"&Load"},
        {u"A && B", DT_SINGLELINE, 1, u"A & B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.widest.begin(), c.widest.end()));
        const RECT r = Calc(c.text, c.format);
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.right - r.left, Width(c.widest));
        EXPECT_EQ(r.bottom - r.top, c.lines * tm.tmHeight);
    }
}

TEST_F(DrawTextTest, WordBreakWrapsBetweenWordsWithinTheWidth) {
    const std::u16string text = u"Fail to save data in the file!";
    // Room for the first four words plus two pixels, so "in" has to move to the second line.
    const LONG width = Width(u"Fail to save data") + 2;
    const RECT r = Calc(text, DT_WORDBREAK, width);
    EXPECT_EQ(r.bottom - r.top, 2 * tm.tmHeight);
    EXPECT_LE(r.right - r.left, width);
    // The space at the break belongs to neither line, so the result is the wider of the two
    // trimmed lines and not the width that was offered.
    EXPECT_EQ(r.right - r.left, std::max(Width(u"Fail to save data"), Width(u"in the file!")));
}

TEST_F(DrawTextTest, CentredSingleLineSitsInTheMiddleOfTheRectangle) {
    RECT r{4, 4, 60, 44};
    const int result = DrawTextW(dc, u"OK", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT ink = InkBounds();
    const LONG w = Width(u"OK");
    // The rectangle is 56 wide and 40 high, and half of the unused space goes on each side. Ink
    // may start later than this, since a glyph can have blank columns at its edge.
    const LONG left = 4 + (56 - w) / 2;
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + w + 1);
    const LONG top = 4 + (40 - tm.tmHeight) / 2;
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + tm.tmHeight);
    // With DT_VCENTER the return value is not the text height but the distance from the
    // rectangle's top to the text's bottom. For a tmHeight of 13, top is 4 + 13 = 17 and the
    // result is 26.
    EXPECT_EQ(result, top - 4 + tm.tmHeight) << "offset of the text bottom from the top";
}

TEST_F(DrawTextTest, RightAlignedTextEndsAtTheRightEdge) {
    RECT r{0, 0, 50, 20};
    DrawTextW(dc, u"100", -1, &r, DT_RIGHT | DT_SINGLELINE);
    const RECT ink = InkBounds();
    EXPECT_LE(ink.right, 50);
    // The last digit may leave blank columns on its right, so the ink can stop up to two pixels
    // short of the edge.
    EXPECT_GE(ink.right, 50 - 2);
}

TEST_F(DrawTextTest, EndEllipsisShortensToFitAndDrawsNothingOutside) {
    std::u16string text = u"Piece Size (inch) with a long heading";
    const LONG width = 40;
    RECT r{0, 0, width, 20};
    // DT_MODIFYSTRING writes the shortened text back into the buffer, which is why a mutable
    // string is passed and not a literal.
    DrawTextW(dc, text.data(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    // Built from c_str() so that it ends at the terminator DrawTextW wrote; text.size() still
    // reports the original length.
    const std::u16string shown(text.c_str());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    EXPECT_LE(Width(shown), width);
    // Guards against cutting too much: with one more character the text must come within an "x"
    // and an ellipsis of the full width.
    EXPECT_GT(Width(shown + u"x"), width - Width(u"x") - Width(u"...")) << "as long as fits";
    // Compares with a fresh copy of the literal, because text itself has been overwritten.
    EXPECT_EQ(shown.substr(0, shown.size() - 3), u"Piece Size (inch) with a long heading"s.substr(0, shown.size() - 3));
    EXPECT_LE(InkBounds().right, width);

    std::u16string fits = u"Short";
    RECT wide{0, 30, 60, 45};
    DrawTextW(dc, fits.data(), -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(fits, u"Short") << "text that fits is left alone";
}

TEST_F(DrawTextTest, PathEllipsisKeepsTheFileName) {
    std::u16string path = u"C:\\Users\\someone\\Documents\\Engraving\\firmware.hex";
    // Just wide enough for the drive, the ellipsis and the file name, so the folders between them
    // have to go.
    RECT r{0, 0, Width(u"C:\\...\\firmware.hex") + 1, 20};
    DrawTextW(dc, path.data(), -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    const std::u16string shown(path.c_str());
    // 13 is the length of "\\firmware.hex" with its one backslash.
    EXPECT_EQ(shown.substr(shown.size() - 13), u"\\firmware.hex");
    EXPECT_NE(shown.find(u"..."), std::u16string::npos);
    EXPECT_LE(Width(shown), r.right);
}

TEST_F(DrawTextTest, TabsExpandToStopsOfEightOrTheGivenAverageCharacters) {
    const LONG b = Width(u"b");
    // "a" is narrower than the first stop, so "b" starts exactly on it. With an average width of 5
    // that is 40 pixels from the left edge.
    EXPECT_EQ(Calc(u"a\tb", DT_SINGLELINE | DT_EXPANDTABS).right - 5, 8 * tm.tmAveCharWidth + b);
    // DT_TABSTOP carries the tab size in bits 8-15, where DT_CALCRECT would
    // be, so its stops are checked by where the text lands.
    auto inkLeft = [&](const char16_t* text) {
        // Ink from an earlier call would otherwise set the left edge that is measured here.
        Clear(RGB(255, 255, 255));
        RECT r{0, 0, kWidth, kHeight};
        DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (2 << 8));
        return InkBounds().left;
    };
    // Where the bar's ink falls without tabs. Subtracting it removes the blank columns of the
    // glyph itself and leaves the pure tab distance.
    const LONG bar = inkLeft(u"|");
    EXPECT_EQ(inkLeft(u"\t|"), bar + 2 * tm.tmAveCharWidth);
    // Two tabs after a short value, as the colour-map list lines have them.
    EXPECT_EQ(inkLeft(u"\t\t|"), bar + 4 * tm.tmAveCharWidth);
}

TEST_F(DrawTextTest, PrefixUnderlinesTheMarkedCharacter) {
    RECT r{2, 2, 60, 30};
    DrawTextW(dc, u"&Load", -1, &r, DT_SINGLELINE);
    const LONG uy = 2 + tm.tmAscent + 1;
    bool underline = false;
    // Scans the rows from just below the baseline down through the descent. "L" has nothing there,
    // so two neighbouring black pixels must belong to the underline. One row is enough, so the
    // exact position of the line is left open.
    for (int dy = 0; dy <= tm.tmDescent; ++dy)
        underline = underline || (At(3, uy + dy - 1) == RGB(0, 0, 0) && At(4, uy + dy - 1) == RGB(0, 0, 0));
    EXPECT_TRUE(underline) << "a solid line under the L";
    Clear(RGB(255, 255, 255));
    // DT_HIDEPREFIX still removes the "&" but leaves out the line under the letter.
    DrawTextW(dc, u"&Load", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    const RECT ink = InkBounds();
    EXPECT_LE(ink.bottom, 2 + tm.tmAscent + 1) << "no underline below the baseline";
}

TEST_F(DrawTextTest, DrawingIsClippedToTheRectangleUnlessNoClip) {
    RECT r{10, 10, 20, 30};
    // The text is far wider than the 10 pixel rectangle, so its ink reaches past x = 20 as soon as
    // clipping is off.
    DrawTextW(dc, u"WWWWWW", -1, &r, DT_SINGLELINE);
    EXPECT_LE(InkBounds().right, 20);
    Clear(RGB(255, 255, 255));
    DrawTextW(dc, u"WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(InkBounds().right, 20);
}

TEST_F(DrawTextTest, TabbedTextOutUsesTheGivenStops) {
    const INT stops[] = {30, 50};
    // The last argument is the tab origin. It equals the starting x, so the stops count from the
    // start of the text: "c" begins at the second stop, 50. The result packs the width in the low
    // word and the height in the high word.
    const LONG result = TabbedTextOutW(dc, 4, 4, u"a\tb\tc", 5, 2, stops, 4);
    EXPECT_EQ(LOWORD(result), 50 + Width(u"c"));
    EXPECT_EQ(HIWORD(result), tm.tmHeight);
    const INT every[] = {20};
    // A single stop repeats at its own distance, 20 and then 40, where "c" begins. With no stops
    // at all, tabs fall at eight average characters.
    EXPECT_EQ(LOWORD(GetTabbedTextExtentW(dc, u"a\tb\tc", 5, 1, every)), 40 + Width(u"c"));
    EXPECT_EQ(LOWORD(GetTabbedTextExtentW(dc, u"a\tb", 3, 0, nullptr)), 8 * tm.tmAveCharWidth + Width(u"b"));
}

}  // namespace
