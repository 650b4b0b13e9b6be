// The page protocol: a page loads from the working record when shown, stores
// into it when hidden and when destroyed while shown, and not otherwise.
#include "controls_fixture.h"

#include "skinui/page_dialog.h"

using namespace controls_test;

namespace {

// The page counts the calls of its two hooks and moves no data, so the tests see exactly when the
// base class asks for a load or a store.
class CountingPage : public COrvPageDialog {
public:
    CountingPage() : COrvPageDialog(kTestPage) {}
    int loads = 0;
    int stores = 0;

protected:
    void LoadPage() override { ++loads; }
    void StorePage() override { ++stores; }
};

class PageProtocolTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(host_.Create(kPageHost));
        host_.ShowWindow(SW_SHOW);
        // The page is created as a child of the host, so the host's window must exist first.
        ASSERT_TRUE(page_.Create(kTestPage, &host_));
    }
    void TearDown() override {
        host_.DestroyWindow();
        ControlsTest::TearDown();
    }
    // The host is declared before the page and members are destroyed in reverse order, so the page
    // object goes first and never outlives its host object.
    CDialog host_{kPageHost};
    CountingPage page_;
};

// The counters follow changes of visibility, not calls of ShowWindow: showing twice gives one
// load, hiding gives one store, and showing again gives the second load.
TEST_F(PageProtocolTest, ShowingLoadsAndHidingStores) {
    EXPECT_FALSE(page_.IsShown()) << "pages are created hidden";
    EXPECT_EQ(page_.loads, 0);
    page_.ShowWindow(SW_SHOW);
    EXPECT_TRUE(page_.IsShown());
    EXPECT_EQ(page_.loads, 1);
    page_.ShowWindow(SW_SHOW);
    EXPECT_EQ(page_.loads, 1) << "already shown";
    page_.ShowWindow(SW_HIDE);
    EXPECT_EQ(page_.stores, 1);
    EXPECT_FALSE(page_.IsShown());
    page_.ShowWindow(SW_SHOW);
    EXPECT_EQ(page_.loads, 2);
}

// The host is destroyed here, not the page, so the store has to come from the page going down as a
// child window.
TEST_F(PageProtocolTest, DestroyedWhileShownItStores) {
    page_.ShowWindow(SW_SHOW);
    host_.DestroyWindow();
    EXPECT_EQ(page_.stores, 1);
}

// Hiding has already stored once. The count must stay at 1, as a second store at destruction would
// write the record again from a page that is no longer shown.
TEST_F(PageProtocolTest, DestroyedWhileHiddenItDoesNotStoreAgain) {
    page_.ShowWindow(SW_SHOW);
    page_.ShowWindow(SW_HIDE);
    page_.DestroyWindow();
    EXPECT_EQ(page_.stores, 1);
}

TEST_F(PageProtocolTest, PagesArePaintedInThePageColour) {
    page_.ShowWindow(SW_SHOW);
    EXPECT_EQ(Pixel(page_, POINT{5, 5}), RGB(228, 235, 247));
}

}  // namespace

#include "skinui/tab_dialog.h"

namespace {

// The tab strip with its real pages, inside a host dialog.
class TabStripTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(host_.Create(kPageHost));
        host_.ShowWindow(SW_SHOW);
        ASSERT_TRUE(strip_.Create(&host_));
        // Marking the button and showing the page are separate calls, so both get index 0 to agree
        // from the start. Later clicks on the tabs change the two together.
        strip_.MarkSelected(0);
        // The buttons are 36 pixels high, so an offset of 37 puts the pages just below them.
        strip_.PlacePages(0, 37);
        strip_.ShowFirstPage(0);
        strip_.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        host_.DestroyWindow();
        ControlsTest::TearDown();
    }
    // One flag per tab in tab order. The comparison with FALSE turns the BOOL result into a real
    // bool for the vector.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (int i = 0; i < strip_.GetTabCount(); ++i) shown.push_back(strip_.GetPage(i)->IsShown() != FALSE);
        return shown;
    }
    CDialog host_{kPageHost};
    COrvTabDialog strip_;
};

TEST_F(TabStripTest, SwitchingTabsHidesAndSoStoresThePageLeftAndShowsAndSoLoadsTheNext) {
    EXPECT_EQ(strip_.GetTabCount(), 3);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    orvale::automation::Click(strip_.GetTabButton(1)->m_hWnd);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(strip_.GetCurrentTab(), 1);
    EXPECT_TRUE(strip_.GetTabButton(1)->GetSelectedMark());
    EXPECT_FALSE(strip_.GetTabButton(0)->GetSelectedMark());
    // A repeated click on tab 1 must not hide its page, which would also store it.
    orvale::automation::Click(strip_.GetTabButton(1)->m_hWnd);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false})) << "the tab already shown changes nothing";
    orvale::automation::Click(strip_.GetTabButton(2)->m_hWnd);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(strip_.GetCurrentTab(), 2);
}

TEST_F(TabStripTest, TheTabButtonsTakeTheSizeOfTheirBitmaps) {
    for (int i = 0; i < 3; ++i) {
        CRect rect;
        strip_.GetTabButton(i)->GetWindowRect(&rect);
        EXPECT_EQ(rect.Width(), 104);
        EXPECT_EQ(rect.Height(), 36);
    }
}

}  // namespace
