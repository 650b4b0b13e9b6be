// COrvSpinBmpButton: a click moves the slider one position; holding repeats
// after 300 ms, 600 ms and then every 50 ms on the platform clock; the slider
// keeps its range. COrvSelBmpButton: a click steps its linked list forward
// (wrapping) or its linked slider back (wrapping), and shows the new set.
#include "controls_fixture.h"

#include <vector>

using namespace controls_test;
namespace automation = orvale::automation;

namespace {

// Both buttons are linked to the same slider in opposite directions, so each test reads the effect
// of either button from the slider's position alone.
class SpinTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        dialog_.slider.SetRange(0, 100);
        dialog_.slider.SetPos(50);
        dialog_.increase.LinkSlider(&dialog_.slider, COrvSpinBmpButton::Increase);
        dialog_.decrease.LinkSlider(&dialog_.slider, COrvSpinBmpButton::Decrease);
    }
};

TEST_F(SpinTest, AClickMovesTheSliderOnePositionInTheButtonsDirection) {
    automation::Click(dialog_.increase.m_hWnd);
    EXPECT_EQ(dialog_.slider.GetPos(), 51);
    automation::Click(dialog_.decrease.m_hWnd);
    automation::Click(dialog_.decrease.m_hWnd);
    EXPECT_EQ(dialog_.slider.GetPos(), 49);
}

TEST_F(SpinTest, HoldingRepeatsAt300And600MillisecondsThenEvery50) {
    const POINT inside{3, 3};
    automation::MouseDown(dialog_.increase.m_hWnd, inside);
    std::vector<int> positions;
    // The steps add up to 299, 300, 599, 600, 649, 650 and 700 ms. Each limit is probed one
    // millisecond before and exactly on it, so the slider moves at 300, 600, 650 and 700 and at no
    // other probe.
    for (DWORD step : {299u, 1u, 299u, 1u, 49u, 1u, 50u}) {
        Advance(step);
        positions.push_back(dialog_.slider.GetPos());
    }
    EXPECT_EQ(positions, (std::vector<int>{50, 51, 51, 52, 52, 53, 54}));
    automation::MouseUp(dialog_.increase.m_hWnd, inside);
    // The release counts as a click of its own, so a hold that has reached 54 ends at 55.
    EXPECT_EQ(dialog_.slider.GetPos(), 55) << "the click at release";
    // At one repeat every 50 ms, 500 ms would add ten positions if the timer were still running.
    Advance(500);
    EXPECT_EQ(dialog_.slider.GetPos(), 55) << "released: no more repeats";
}

// A click at either end must leave the position as it is: it neither passes the limit nor wraps
// round, unlike the picture button with its linked slider.
TEST_F(SpinTest, TheSliderStaysInItsRange) {
    dialog_.slider.SetPos(100);
    automation::Click(dialog_.increase.m_hWnd);
    EXPECT_EQ(dialog_.slider.GetPos(), 100);
    dialog_.slider.SetPos(0);
    automation::Click(dialog_.decrease.m_hWnd);
    EXPECT_EQ(dialog_.slider.GetPos(), 0);
}

// The sets are numbered 0 to 2 and the list gets three items, so a list index or slider position
// serves directly as the number of the set to show.
class PictureTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        COrvSelBmpButton& picture = dialog_.picture;
        picture.AddBmpSet(0, u"SETAIDLE", u"SETAHOT", u"SETADN", u"SETADIS");
        picture.AddBmpSet(1, u"SETBIDLE", u"SETBHOT", u"SETBDN", u"SETBDIS");
        picture.AddBmpSet(2, u"SETCIDLE", u"SETCHOT", u"SETCDN", u"SETCDIS");
        for (const char16_t* item : {u"Left", u"Top", u"Centre"}) dialog_.combo.AddString(item);
    }
    COLORREF Shown() { return Pixel(dialog_.picture, POINT{1, 1}); }
};

TEST_F(PictureTest, TheLastAddedSetIsCurrentAndEachSetShowsItsPicture) {
    EXPECT_EQ(dialog_.picture.GetSetCount(), 3);
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 2);
    EXPECT_EQ(Shown(), kSetC);
    dialog_.picture.SelectSet(0);
    dialog_.picture.Invalidate();
    EXPECT_EQ(Shown(), kSetA);
    // SelectSet takes a number that has no set, and the button then paints only the button face.
    // FollowSlider differs: it keeps the current set when none matches.
    dialog_.picture.SelectSet(7);  // no set there
    dialog_.picture.Invalidate();
    EXPECT_EQ(Shown(), GetSysColor(COLOR_BTNFACE));
}

// From item 1 the clicks go to 2 and then round to 0. After each click the list's selection and
// the picture's set must be the same number.
TEST_F(PictureTest, AClickStepsTheLinkedListAndWrapsFromTheLastItemToTheFirst) {
    dialog_.picture.LinkList(&dialog_.combo);
    dialog_.combo.SetCurSel(1);
    automation::Click(dialog_.picture.m_hWnd);
    EXPECT_EQ(dialog_.combo.GetCurSel(), 2);
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 2);
    automation::Click(dialog_.picture.m_hWnd);
    EXPECT_EQ(dialog_.combo.GetCurSel(), 0);
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 0);
    dialog_.check.SetFocus();  // a focused picture button shows its hot picture
    EXPECT_EQ(Shown(), kSetA);
}

// With a slider the steps run the other way: from 1 to 0 and then round to 2, the top of the
// range. The set shown follows the new position.
TEST_F(PictureTest, AClickStepsTheLinkedSliderBackAndWrapsFromTheFirstPositionToTheLast) {
    dialog_.slider.SetRange(0, 2);
    dialog_.slider.SetPos(1);
    dialog_.picture.LinkSlider(&dialog_.slider);
    automation::Click(dialog_.picture.m_hWnd);
    EXPECT_EQ(dialog_.slider.GetPos(), 0);
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 0);
    automation::Click(dialog_.picture.m_hWnd);
    EXPECT_EQ(dialog_.slider.GetPos(), 2);
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 2);
}

TEST_F(PictureTest, FollowingTheSliderShowsTheSetOfItsPositionWhenThereIsOne) {
    dialog_.slider.SetRange(0, 10);
    dialog_.picture.FollowSlider();  // not linked yet: nothing
    // Set 2 is still current from the fixture, where the last added set becomes the current one.
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 2);
    dialog_.picture.LinkSlider(&dialog_.slider);
    dialog_.slider.SetPos(1);
    dialog_.picture.FollowSlider();
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 1);
    // Position 9 is valid for the slider's range of 0 to 10 but has no set, so the picture keeps
    // set 1 from the call before.
    dialog_.slider.SetPos(9);
    dialog_.picture.FollowSlider();
    EXPECT_EQ(dialog_.picture.GetCurrentSet(), 1) << "no set under 9";
}

TEST_F(PictureTest, HoveringShowsTheHotPicture) {
    dialog_.picture.SelectSet(1);
    automation::MoveMouse(dialog_.picture.m_hWnd, POINT{4, 4});
    Advance(1);
    EXPECT_EQ(Shown(), kHot);
    // Leaving the button must bring back the idle picture of the selected set, so set 1 has to
    // survive the hover.
    automation::MoveMouse(dialog_.m_hWnd, POINT{400, 400});
    automation::Pump();
    EXPECT_EQ(Shown(), kSetB);
}

}  // namespace
