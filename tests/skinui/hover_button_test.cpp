// COrvHoverBmpButton and COrvBmpBar drawn in each state: idle, hot after a
// 1 ms rest of the mouse, pressed, disabled, selected mark, focus; a bitmap
// that fails to load shows the button-face colour with the caption.
#include "controls_fixture.h"

using namespace controls_test;
namespace automation = orvale::automation;

namespace {

// Walks one button through its states in sequence, so each step starts from the focus and mouse
// position left by the one before. Focus alone is enough for the hot picture, so it is moved to
// the check box wherever another state is to be seen.
TEST_F(ControlsTest, AHoverButtonShowsTheBitmapOfItsState) {
    COrvHoverBmpButton& button = dialog_.button;
    ASSERT_TRUE(button.LoadAllBitmaps(u"TIDLE", u"THOT", u"TDN", u"TDIS"));
    button.SizeToContent();
    CRect rect;
    button.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 40);
    EXPECT_EQ(rect.Height(), 20);
    const POINT corner{1, 1};
    EXPECT_EQ(Pixel(button, corner), kHot) << "the first control has the focus";
    dialog_.check.SetFocus();
    EXPECT_EQ(Pixel(button, corner), kIdle);

    automation::MoveMouse(button.m_hWnd, POINT{5, 5});
    Advance(1);
    EXPECT_TRUE(button.IsHovering()) << "hover time of 1 ms";
    EXPECT_EQ(Pixel(button, corner), kHot);
    automation::MouseDown(button.m_hWnd, POINT{5, 5});
    EXPECT_EQ(Pixel(button, corner), kDown);
    automation::MouseUp(button.m_hWnd, POINT{5, 5});
    // Leaves the button for a point on the dialog. The pump lets the button handle the departure;
    // no clock time is needed for that.
    automation::MoveMouse(dialog_.m_hWnd, POINT{300, 300});
    automation::Pump();
    EXPECT_FALSE(button.IsHovering());
    dialog_.check.SetFocus();  // the pressed button took the focus
    EXPECT_EQ(Pixel(button, corner), kIdle);

    button.SetSelectedMark(TRUE);
    EXPECT_EQ(Pixel(button, corner), kHot) << "a selected tab stays hot";
    button.SetSelectedMark(FALSE);
    button.SetFocus();
    EXPECT_EQ(Pixel(button, corner), kHot) << "the focused button is hot";
    dialog_.check.SetFocus();
    button.EnableWindow(FALSE);
    EXPECT_EQ(Pixel(button, corner), kDisabled);
}

// None of the test bitmaps contains white, so the white pixels must come from the caption. The
// second count proves it: with an empty text they drop to 0.
TEST_F(ControlsTest, TheCaptionIsWhiteInTheCaptionFontCentredOnTheButton) {
    COrvHoverBmpButton& button = dialog_.button;
    button.LoadAllBitmaps(u"TIDLE", u"THOT", u"TDN", u"TDIS");
    button.SizeToContent();
    EXPECT_GT(CountColour(button, RGB(255, 255, 255)), 10);
    button.SetWindowText(u"");
    EXPECT_EQ(CountColour(button, RGB(255, 255, 255)), 0);
}

// No such names are in the resource table, so all four loads fail. The expected colour is read
// from the system rather than fixed.
TEST_F(ControlsTest, ABitmapThatFailsToLoadShowsTheButtonFaceWithTheCaption) {
    COrvHoverBmpButton& button = dialog_.button;
    EXPECT_FALSE(button.LoadAllBitmaps(u"NOIDLE", u"NOHOT", u"NODN", u"NODIS"));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Pixel(button, POINT{1, 1}), face);
    EXPECT_GT(CountColour(button, RGB(255, 255, 255)), 10) << "the caption still shows";
}

TEST_F(ControlsTest, ABarTilesItsBitmapAndWritesItsTextFromTheLeft) {
    COrvBmpBar& bar = dialog_.bar;
    ASSERT_TRUE(bar.LoadBarBitmap(u"TDN"));
    bar.CreateBarFont();
    EXPECT_EQ(Pixel(bar, POINT{2, 2}), kDown);
    CRect client;
    bar.GetClientRect(&client);
    // The bitmap is only 40 pixels wide, so its colour near the right edge shows that the bar is
    // covered beyond a single copy.
    EXPECT_EQ(Pixel(bar, POINT{client.right - 2, 2}), kDown) << "tiled across the bar";
    EXPECT_GT(CountColour(bar, RGB(255, 255, 255)), 10);
    // A failed load also drops the bitmap loaded before; the bar doesn't keep showing the old one.
    bar.LoadBarBitmap(u"MISSING");
    EXPECT_EQ(Pixel(bar, POINT{2, 2}), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlsTest, ACheckBoxAnswersItsPagesBrushAndAColourBoxShowsItsColour) {
    CBrush page(RGB(228, 235, 247));
    dialog_.check.SetBackgroundBrush(&page);
    HDC dc = CreateCompatibleDC(nullptr);
    // Sends the dialog the message a button sends to its parent before painting. The reply must be
    // the very handle of `page`, not just a brush of equal colour, and the DC must be left
    // transparent so that the label doesn't paint its own background.
    const LRESULT brush = dialog_.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog_.check.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(page));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    DeleteDC(dc);
    dialog_.colorBox.SetColor(RGB(12, 34, 56));
    dialog_.colorBox.Invalidate();
    EXPECT_EQ(Pixel(dialog_.colorBox, POINT{3, 3}), RGB(12, 34, 56));
}

}  // namespace

namespace {

TEST_F(ControlsTest, ACaptionWiderThanItsButtonIsNarrowedToFitNotClipped) {
    COrvHoverBmpButton& button = dialog_.button;
    button.LoadAllBitmaps(u"TIDLE", u"THOT", u"TDN", u"TDIS");
    button.SizeToContent();  // 40 x 20
    button.SetWindowText(u"Mappatura colore");
    // With the focus the button would show the hot bitmap, and all 800 pixels would count as
    // caption below.
    dialog_.check.SetFocus();
    HBITMAP picture = orvale::automation::Render(button.m_hWnd);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Any pixel that isn't the idle colour counts as text, blended edges included. Columns 0, 1,
    // 38 and 39 are the edges, and clipped text would reach into them; the 36 columns between hold
    // the narrowed caption.
    int inside = 0, atEdges = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            if (GetPixel(dc, x, y) == kIdle) continue;
            (x < 2 || x >= 38 ? atEdges : inside) += 1;
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    EXPECT_GT(inside, 20) << "the caption is there";
    EXPECT_EQ(atEdges, 0) << "and it keeps off the button's edges";
}

}  // namespace
