// COrvColorSlider's custom drawing and mouse: the channel filled up to the
// thumb (its bitmap, its colour, grey when disabled), gradients, the thumb
// shown only when hovered, pressed or focused, and the jump-click.
#include "controls_fixture.h"

using namespace controls_test;
namespace automation = orvale::automation;

namespace {

// The slider stands at 50 in the range 1 to 100, and channel_ holds the rectangle it last drew.
// The tests take their probe points from that rectangle and not from fixed coordinates.
class SliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        dialog_.slider.SetRange(1, 100);
        dialog_.slider.SetPos(50);
        // The slider records the channel rectangle while drawing, so it must be rendered once
        // before the rectangle is read.
        Render();
        channel_ = dialog_.slider.GetLastChannelRect();
        ASSERT_FALSE(channel_.IsRectEmpty()) << "the channel was drawn by the slider";
    }
    void Render() { Pixel(dialog_.slider, POINT{0, 0}); }
    COLORREF At(int x) { return Pixel(dialog_.slider, POINT{x, (channel_.top + channel_.bottom) / 2}); }
    CRect channel_;
};

TEST_F(SliderTest, TheChannelIsFilledUpToThePositionInTheChannelColour) {
    const COLORREF fill = RGB(35, 237, 35);
    EXPECT_EQ(At(channel_.left + 2), fill);
    // Position 50 is 49 steps into a range of 99. For a channel 198 pixels wide this gives 198 *
    // 49 / 99 + 9 = 107. Multiplying first keeps the integer division from giving 0.
    const int end = channel_.Width() * 49 / 99 + 9;
    EXPECT_EQ(At(end - 1), fill);
    EXPECT_NE(At(end + 4), fill);
    EXPECT_NE(At(channel_.right - 2), fill);
}

// The grey of the disabled state must win over the bitmap, which is still loaded when the slider
// is disabled.
TEST_F(SliderTest, AChannelBitmapFillsInsteadAndADisabledSliderIsGrey) {
    ASSERT_TRUE(dialog_.slider.LoadChannelBitmap(u"CHANNEL"));
    EXPECT_EQ(At(channel_.left + 2), kChannel);
    dialog_.slider.EnableWindow(FALSE);
    EXPECT_EQ(At(channel_.left + 2), RGB(128, 128, 128));
}

TEST_F(SliderTest, AGradientRunsFromStartToEndAndStaysWhenAHorizontalSliderIsDisabled) {
    dialog_.slider.SetGradient(RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(channel_.left), RGB(0, 0, 0));
    EXPECT_EQ(At(channel_.right - 1), RGB(255, 0, 0));
    // A quarter along (the thumb sits at the middle).
    const COLORREF quarter = At(channel_.left + channel_.Width() / 4);
    // A quarter of the way from 0 to 255 is about 64, and the bounds 40 and 90 leave room for
    // rounding and for the steps in which the gradient is drawn.
    EXPECT_GT(GetRValue(quarter), 40);
    EXPECT_LT(GetRValue(quarter), 90);
    dialog_.slider.EnableWindow(FALSE);
    EXPECT_EQ(At(channel_.right - 1), RGB(255, 0, 0));
}

TEST_F(SliderTest, TheThumbShowsOnlyWhenTheSliderIsNotResting) {
    CRect thumb;
    dialog_.slider.GetThumbRect(&thumb);
    // A point of the thumb just above the channel: the page colour while
    // the slider rests, a ring of the thumb while the mouse is on it.
    const POINT probe{(thumb.left + thumb.right) / 2 - 1, channel_.top - 2};
    const COLORREF page = RGB(228, 235, 247);
    EXPECT_EQ(Pixel(dialog_.slider, probe), page);
    EXPECT_EQ(dialog_.slider.GetCurrentThumbColor(), RGB(185, 250, 255));
    // The mouse goes 20 pixels to the left of the thumb, so hovering over the slider is enough and
    // the thumb itself need not be hit.
    automation::MoveMouse(dialog_.slider.m_hWnd, POINT{thumb.left - 20, 2});
    Advance(1);
    EXPECT_EQ(dialog_.slider.GetCurrentThumbColor(), RGB(65, 240, 255));
    EXPECT_NE(Pixel(dialog_.slider, probe), page);
    // Moving to a point of the dialog outside the slider ends the hover. Messages are pumped
    // before the resting colour is expected again.
    automation::MoveMouse(dialog_.m_hWnd, POINT{400, 400});
    automation::Pump();
    EXPECT_EQ(dialog_.slider.GetCurrentThumbColor(), RGB(185, 250, 255));
    EXPECT_EQ(Pixel(dialog_.slider, probe), page);
}

TEST_F(SliderTest, ThumbColoursFollowTheirKind) {
    automation::MoveMouse(dialog_.slider.m_hWnd, POINT{2, 2});
    Advance(1);
    // The second colour is the one for the hovered state. Setting the colours must neither reset
    // that state nor wait for the next mouse move to take effect.
    dialog_.slider.SetThumbColors(RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));
    EXPECT_EQ(dialog_.slider.GetCurrentThumbColor(), RGB(2, 2, 2)) << "hovered stays hovered";
}

TEST_F(SliderTest, APressInTheChannelAwayFromTheThumbJumpsThere) {
    const int y = (channel_.top + channel_.bottom) / 2;
    automation::MouseDown(dialog_.slider.m_hWnd, POINT{channel_.left, y});
    automation::MouseUp(dialog_.slider.m_hWnd, POINT{channel_.left, y});
    EXPECT_EQ(dialog_.slider.GetPos(), 1) << "the far left of 1..100";
    // Three quarters along the range 1 to 100 is 1 + 99 * 3 / 4 = 75.25, which gives position 75.
    const int x = channel_.left + channel_.Width() * 3 / 4;
    automation::MouseDown(dialog_.slider.m_hWnd, POINT{x, y});
    automation::MouseUp(dialog_.slider.m_hWnd, POINT{x, y});
    EXPECT_EQ(dialog_.slider.GetPos(), 75);
}

// The fill lies below the thumb here, so the bottom of the channel has the fill colour and the
// part above the position does not.
TEST_F(SliderTest, AVerticalSliderFillsFromThePositionDown) {
    COrvColorSlider& vertical = dialog_.vertical;
    vertical.SetRange(0, 6);
    vertical.SetPos(3);
    Pixel(vertical, POINT{0, 0});
    const CRect channel = vertical.GetLastChannelRect();
    ASSERT_FALSE(channel.IsRectEmpty());
    const int x = (channel.left + channel.right) / 2;
    // Position 3 of 6 is half the height. For a channel 120 pixels high this gives 60 + 9 = 69,
    // and the probe three pixels higher, at 66, must be unfilled.
    const int top = 3 * channel.Height() / 6 + 9;
    EXPECT_EQ(Pixel(vertical, POINT{x, channel.bottom - 2}), RGB(35, 237, 35));
    EXPECT_NE(Pixel(vertical, POINT{x, top - 3}), RGB(35, 237, 35));
}

}  // namespace
