// Fonts and text output: Windows-like metrics of the dialog faces,
// extents, alignment, background modes, anti-aliasing and CJK fallback.
#include "gdi_fixture.h"

#include <set>
#include <string>

namespace {

// A positive height asks for the whole cell, a negative one for the character height without the
// internal leading. Tests pass either kind, so -11 and 11 are different sizes.
HFONT MakeFont(int height, int weight, const char16_t* face, DWORD quality = ANTIALIASED_QUALITY) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_SWISS, face);
}

class Text : public GdiCanvas {
protected:
    // Takes ownership of the font. The old one is replaced by a stock font before it is deleted,
    // since a selected font should not be deleted.
    void Use(HFONT f) {
        if (font != nullptr) {
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
        font = f;
        SelectObject(dc, font);
    }
    void TearDown() override {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        if (font != nullptr) DeleteObject(font);
        GdiCanvas::TearDown();
    }
    // Measures with the font selected at that moment, so results taken before and after Use are
    // not comparable in size. The length is passed explicitly, and no terminator is needed.
    SIZE Extent(std::u16string_view s) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size));
        return size;
    }
    HFONT font = nullptr;
};

TEST_F(Text, DialogFontHasWindowsLikeMetrics) {
    // "MS Sans Serif" 8 pt at 96 dpi, the font dialogs are laid out with.
    Use(MakeFont(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), FW_NORMAL, u"MS Sans Serif"));
    // At 96 dpi, 8 * 96 / 72 is 10.67, which MulDiv rounds to 11, so the font was requested with
    // height -11.
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmAveCharWidth, 5);
    EXPECT_LE(tm.tmAveCharWidth, 7);
    // A 13-pixel cell less the 11 pixels of character height leaves a leading of 2.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    const SIZE ok = Extent(u"Cancel");
    EXPECT_EQ(ok.cy, 13);
    EXPECT_GE(ok.cx, 28);  // Windows: 31 pixels
    EXPECT_LE(ok.cx, 36);
}

// The cell is the height asked for, except that the bitmap face "MS Sans
// Serif" is never smaller than its 8-point size (a 13-pixel cell, 11 pixels
// of character height), as on Windows.
TEST_F(Text, CellHeightsAreKeptExactly) {
    // The rows with height 9 show the difference between the faces: "MS Sans Serif" grows to 13
    // while Arial stays at 9. The lower-case name checks that faces match without case.
    const struct {
        int height;
        int weight;
        const char16_t* face;
        int cell;
    } fonts[] = {{17, 600, u"MS Sans Serif", 17}, {15, 600, u"MS Sans Serif", 15}, {15, 400, u"Arial", 15},
                 {9, 400, u"MS Sans Serif", 13},  {16, 600, u"MS Sans Serif", 16}, {15, 700, u"Arial", 15},
                 {9, 400, u"Arial", 9},           {13, 400, u"ms sans serif", 13}, {12, 700, u"MS Sans Serif", 13}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.height);
        Use(MakeFont(f.height, f.weight, f.face));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc, &tm));
        EXPECT_EQ(tm.tmHeight, f.cell);
        EXPECT_EQ(tm.tmWeight, f.weight);
        EXPECT_EQ(Extent(u"Ag").cy, f.cell);
    }
}

TEST_F(Text, BitmapFaceCharacterHeightHasItsSmallestSize) {
    Use(MakeFont(-8, FW_NORMAL, u"MS Sans Serif"));
    TEXTMETRICW small{};
    ASSERT_TRUE(GetTextMetricsW(dc, &small));
    Use(MakeFont(-11, FW_NORMAL, u"MS Sans Serif"));
    TEXTMETRICW smallest{};
    ASSERT_TRUE(GetTextMetricsW(dc, &smallest));
    // Both requests end at the 11-pixel minimum. Arial, asked for 8, has no such floor and must
    // come out smaller.
    EXPECT_EQ(small.tmHeight, smallest.tmHeight);
    Use(MakeFont(-8, FW_NORMAL, u"Arial"));
    TEXTMETRICW arial{};
    ASSERT_TRUE(GetTextMetricsW(dc, &arial));
    EXPECT_LT(arial.tmHeight, smallest.tmHeight);
}

TEST_F(Text, ExtentsAddUpAndGrowWithWeightAndSize) {
    Use(MakeFont(15, FW_NORMAL, u"Arial"));
    const SIZE ab = Extent(u"ab"), a = Extent(u"a"), b = Extent(u"b");
    // Holds only while no kerning is applied between the two letters.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_EQ(Extent(u"").cx, 0);
    // Kept as a number because the next Use deletes the font it was measured with.
    const LONG regular = Extent(u"Engraving Setting").cx;
    Use(MakeFont(15, FW_BOLD, u"Arial"));
    EXPECT_GT(Extent(u"Engraving Setting").cx, regular);
    Use(MakeFont(30, FW_NORMAL, u"Arial"));
    // Twice the height should give about twice the width; asking for more than one and a half
    // leaves room for rounding of the glyph widths.
    EXPECT_GT(Extent(u"Engraving Setting").cx, regular * 3 / 2);
}

TEST_F(Text, ExtentExReportsFitAndCumulativeWidths) {
    Use(MakeFont(-11, FW_NORMAL, u"Arial"));
    const std::u16string s = u"Power";
    int fit = -1;
    int dx[5] = {};
    SIZE size{};
    const SIZE pow = Extent(u"Pow");
    // The limit is exactly the width of "Pow", so a fit of 3 shows that a character ending on the
    // limit still counts.
    ASSERT_TRUE(GetTextExtentExPointW(dc, s.data(), 5, pow.cx, &fit, dx, &size));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[2], pow.cx);
    // The widths cover the whole string, not just the part that fits, so the last one equals the
    // total.
    EXPECT_EQ(dx[4], size.cx);
}

TEST_F(Text, CjkCharactersFallBackToAnInstalledCjkFont) {
    Use(MakeFont(15, FW_NORMAL, u"Arial"));
    const SIZE cjk = Extent(u"\u4e2d\u6587\u8bbe\u7f6e");  // 中文设置
    EXPECT_GE(cjk.cx, 4 * 10) << "each ideograph is about one em wide";
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(dc, 2, 2, u"\u4e2d\u6587", 2));
    const RECT ink = InkBounds();
    // More than one 15-pixel cell of ink means that both characters left marks.
    EXPECT_GT(ink.right - ink.left, 15) << "the ideographs were drawn, not left out";
    EXPECT_GT(ink.bottom - ink.top, 8);
}

TEST_F(Text, TextAlignPlacesTheReferencePoint) {
    Use(MakeFont(-20, FW_NORMAL, u"Arial"));
    SetBkMode(dc, TRANSPARENT);
    // The letter H has no descent, so the bottom of its ink is the baseline.
    const SIZE e = Extent(u"HH");
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The horizontal ranges allow a few pixels for the blank space beside the glyph and for
    // rounding. Vertically, TA_TOP puts the baseline tmAscent below the reference point, and
    // TA_BOTTOM puts it tmDescent above.
    const struct {
        UINT align;
        int inkLeftMin, inkLeftMax;  // relative to x = 32
        int inkBottom;               // relative to y = 30, exclusive, for a glyph without descent
    } cases[] = {
        {TA_CENTER | TA_BASELINE, -e.cx / 2 - 1, -e.cx / 2 + 3, 0},
        {TA_LEFT | TA_BASELINE, 0, 3, 0},
        {TA_RIGHT | TA_BASELINE, -e.cx, -e.cx + 3, 0},
        {TA_LEFT | TA_TOP, 0, 3, tm.tmAscent},
        {TA_LEFT | TA_BOTTOM, 0, 3, -tm.tmDescent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        Clear(RGB(255, 255, 255));
        EXPECT_EQ(SetTextAlign(dc, c.align) != GDI_ERROR, true);
        // Only the TA_TOP case has a positive inkBottom. It is drawn 20 pixels higher, at y = 10,
        // to leave room for the text below the reference point.
        ASSERT_TRUE(TextOutW(dc, 32, 30 - (c.inkBottom > 0 ? 20 : 0), u"HH", 2));
        const RECT ink = InkBounds();
        EXPECT_GE(ink.left - 32, c.inkLeftMin);
        EXPECT_LE(ink.left - 32, c.inkLeftMax);
        // Repeats the same shift: an ascent of 18, for example, would give 30 - 20 + 18 = 28.
        const int expectedBottom = 30 - (c.inkBottom > 0 ? 20 : 0) + c.inkBottom;
        EXPECT_NEAR(ink.bottom, expectedBottom, 1);
    }
}

TEST_F(Text, OpaqueModeFillsTheTextCellWithTheBackgroundColour) {
    Use(MakeFont(-11, FW_NORMAL, u"MS Sans Serif"));
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, OPAQUE);
    TextOutW(dc, 5, 5, u"i", 1);
    const SIZE e = Extent(u"i");
    EXPECT_EQ(At(5, 5), RGB(0, 0, 255));
    // This is the last pixel of the cell, as its width and height are exclusive; the next probe is
    // one column past its right edge.
    EXPECT_EQ(At(5 + e.cx - 1, 5 + e.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(At(5 + e.cx, 5), RGB(255, 255, 255));
    Clear(RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 5, 5, u"i", 1);
    EXPECT_EQ(At(5, 5), RGB(255, 255, 255));
}

TEST_F(Text, AntialiasedTextBlendsCoverageAndNonAntialiasedDoesNot) {
    const struct {
        DWORD quality;
        bool greys;
    } cases[] = {{ANTIALIASED_QUALITY, true}, {NONANTIALIASED_QUALITY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        Clear(RGB(255, 255, 255));
        Use(MakeFont(-15, FW_NORMAL, u"Arial", c.quality));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutW(dc, 2, 2, u"Ro@", 3);
        std::set<COLORREF> colors;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) colors.insert(At(x, y));
        // Plain black on white has two colours, so a third one means that partly covered pixels
        // were blended.
        const bool hasGrey = colors.size() > 2;
        EXPECT_EQ(hasGrey, c.greys);
        // Without greys there must be black, so a canvas left blank fails.
        EXPECT_TRUE(colors.count(RGB(0, 0, 0)) || hasGrey);
    }
}

TEST_F(Text, UpdateCpMovesTheCurrentPositionAlongTheText) {
    Use(MakeFont(-11, FW_NORMAL, u"Arial"));
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 3, 3, nullptr);
    // With TA_UPDATECP the coordinates given here are ignored and the text starts at the current
    // position (3, 3).
    TextOutW(dc, 0, 0, u"ab", 2);
    POINT cp{};
    // Reads the position by replacing it. The text has moved it right by its own width.
    MoveToEx(dc, 0, 0, &cp);
    EXPECT_EQ(cp.x, 3 + Extent(u"ab").cx);
}

TEST_F(Text, GetTextFaceReportsTheRequestedFace) {
    Use(MakeFont(-11, FW_NORMAL, u"MS Sans Serif"));
    WCHAR face[LF_FACESIZE] = {};
    // The count includes the terminator: 13 characters and one zero.
    EXPECT_EQ(GetTextFaceW(dc, LF_FACESIZE, face), 14);
    EXPECT_EQ(std::u16string_view(face), u"MS Sans Serif");
}

}  // namespace
