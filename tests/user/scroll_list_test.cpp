// Scroll bars and owner-drawn list boxes used with the mouse: the requests a
// bar sends while its thumb is dragged or an arrow is held on the platform
// clock, the drawing requests of an owner-drawn list (entire, selection,
// focus), its row height from WM_MEASUREITEM, and a list box that scrolls.
#include "test_dialogs.h"

#include "platform/user_hooks.h"

#include <string>
#include <vector>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Filled by LoggingProc and emptied by Open, Fill and Take, so a test sees what its own actions
// caused.
std::vector<std::string> g_log;
// Row height that LoggingProc gives the owner-drawn list; 0 leaves the height already in the
// MEASUREITEMSTRUCT.
UINT g_rowHeight = 0;

// Joins the parts with colons: Entry("scroll", 5, 100) gives "scroll:5:100".
std::string Entry(const char* what, long a, long b) { return std::string(what) + ":" + std::to_string(a) + ":" + std::to_string(b); }

INT_PTR CALLBACK LoggingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Position 50 in a range of 0 to 100 puts the thumb in the middle of the bar, where
            // the drag test presses. The redraw is left to the SetScrollPos call that follows.
            SetScrollRange(GetDlgItem(dialog, kScroll), SB_CTL, 0, 100, FALSE);
            SetScrollPos(GetDlgItem(dialog, kScroll), SB_CTL, 50, TRUE);
            return TRUE;
        case WM_HSCROLL:
            // The dialog's trackbar sends WM_HSCROLL too. The lParam holds the handle of the
            // sending control, so other senders are left out of the log here.
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kScroll) {
                // The high word carries a position just for the two thumb requests. For the others
                // 0 is logged, so an arrow press reads "scroll:1:0" wherever the thumb stands.
                g_log.push_back(Entry("scroll", LOWORD(wParam), LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION
                                                                     ? HIWORD(wParam)
                                                                     : 0));
            }
            return TRUE;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // A fixed-height owner-drawn list asks this once, while it is being created and before
            // WM_INITDIALOG. The height must therefore be set before the dialog is created.
            if (item->CtlID == kOwnerList && g_rowHeight > 0) item->itemHeight = g_rowHeight;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == kOwnerList) {
                // The item number is cast to int so that the "no item" value of an empty list
                // reads -1. Masking the state keeps other flags out of the text: a selected item
                // with the focus gives 1 | 16 = 17.
                g_log.push_back(Entry(item->itemAction == ODA_DRAWENTIRE ? "entire"
                                      : item->itemAction == ODA_SELECT   ? "select"
                                                                         : "focus",
                                      static_cast<int>(item->itemID),
                                      static_cast<long>(item->itemState & (ODS_SELECTED | ODS_FOCUS))));
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

class ScrollListTest : public UserTest {
protected:
    // Stores the row height first, because the list asks for it during creation. The second clear
    // drops the requests of the first drawing, once Pump has delivered them.
    void Open(UINT rowHeight = 0) {
        g_log.clear();
        g_rowHeight = rowHeight;
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, LoggingProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        automation::Pump();
        g_log.clear();
    }
    void TearDown() override {
        // The handle may be null when no dialog was opened. The window goes before the base class
        // resets the window manager.
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        UserTest::TearDown();
    }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    // Hands over the log and leaves an empty one behind, so two calls in a row divide the entries
    // by the moment they were logged.
    std::vector<std::string> Take() { return std::exchange(g_log, {}); }
    void Fill(int count) {
        // The list is owner-drawn without LBS_HASSTRINGS, so the last argument is stored as the
        // item's data and is not read as a string pointer.
        for (int i = 0; i < count; ++i) SendMessageW(Item(kOwnerList), LB_ADDSTRING, 0, static_cast<LPARAM>(100 + i));
        automation::Pump();
        g_log.clear();
    }
    HWND dialog_ = nullptr;
};

TEST_F(ScrollListTest, DraggedThumbTracksThenSettles) {
    Open();
    HWND bar = Item(kScroll);
    RECT client{};
    GetClientRect(bar, &client);
    const POINT centre{client.right / 2, client.bottom / 2};  // the thumb at 50
    automation::MouseDown(bar, centre);
    // A point 1000 pixels to the right lies far past the bar's end, so the position stops at the
    // maximum, 100.
    automation::MoveMouse(bar, POINT{centre.x + 1000, centre.y});
    automation::MouseUp(bar, POINT{centre.x + 1000, centre.y});
    // The codes are SB_THUMBTRACK (5) while dragging, SB_THUMBPOSITION (4) on release and
    // SB_ENDSCROLL (8) last.
    EXPECT_EQ(Take(), (std::vector<std::string>{"scroll:5:100", "scroll:4:100", "scroll:8:0"}));
}

TEST_F(ScrollListTest, HeldArrowRepeatsOnTheClock) {
    Open();
    HWND bar = Item(kScroll);
    RECT client{};
    GetClientRect(bar, &client);
    // Two pixels in from the right edge falls on the right arrow, whose request is SB_LINERIGHT
    // (1).
    const POINT arrow{client.right - 2, client.bottom / 2};
    automation::MouseDown(bar, arrow);
    EXPECT_EQ(Take(), (std::vector<std::string>{"scroll:1:0"}));
    // The repeat starts 400 ms after the press and then comes every 100 ms. Stopping at 399 checks
    // the last moment before it.
    automation::AdvanceClock(399);
    automation::Pump();
    EXPECT_TRUE(Take().empty()) << "nothing before the first delay";
    automation::AdvanceClock(1);
    automation::Pump();
    automation::AdvanceClock(100);
    automation::Pump();
    automation::AdvanceClock(100);
    automation::Pump();
    // One request each at 400, 500 and 600 ms; the one sent by the press itself was taken earlier.
    EXPECT_EQ(Take(), (std::vector<std::string>{"scroll:1:0", "scroll:1:0", "scroll:1:0"}));
    automation::MouseUp(bar, arrow);
    // A repeat still running would add several requests in 500 ms, so the lone SB_ENDSCROLL shows
    // that the release stopped it.
    automation::AdvanceClock(500);
    automation::Pump();
    EXPECT_EQ(Take(), (std::vector<std::string>{"scroll:8:0"})) << "release ends the repeat";
}

TEST_F(ScrollListTest, OwnerDrawnListGetsSelectionAndFocusRequests) {
    Open();
    Fill(3);
    HWND list = Item(kOwnerList);
    SetFocus(list);
    automation::Pump();
    const std::vector<std::string> empty = Take();
    // Gives item 0 the selection first, so that choosing item 2 has an old selection to take away.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    automation::Pump();
    Take();
    automation::ChooseItem(list, 2);
    const std::vector<std::string> picked = Take();
    // Looks for single entries instead of comparing the whole log, so additional drawing requests
    // and their order do not matter.
    EXPECT_NE(std::find(picked.begin(), picked.end(), "select:0:0"), picked.end()) << "the old item loses its selection";
    EXPECT_NE(std::find(picked.begin(), picked.end(), "select:2:" + std::to_string(ODS_SELECTED)), picked.end());
    EXPECT_NE(std::find(picked.begin(), picked.end(), "focus:2:" + std::to_string(ODS_SELECTED | ODS_FOCUS)),
              picked.end());
    // The selection stays when the focus goes, so item 2 is asked for with ODS_SELECTED alone.
    SetFocus(nullptr);
    automation::Pump();
    const std::vector<std::string> left = Take();
    EXPECT_NE(std::find(left.begin(), left.end(), "focus:2:" + std::to_string(ODS_SELECTED)), left.end())
        << "losing the focus takes the focus rectangle away";
}

TEST_F(ScrollListTest, EmptyFocusedListAsksForItsFocusRectangle) {
    Open();
    HWND list = Item(kOwnerList);
    SetFocus(list);
    InvalidateRect(list, nullptr, TRUE);
    automation::Pump();
    const std::vector<std::string> requests = Take();
    // With no items there is still a focus to show, so the request names item -1 and carries
    // ODS_FOCUS without ODS_SELECTED.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "focus:-1:" + std::to_string(ODS_FOCUS)), requests.end());
}

TEST_F(ScrollListTest, RowHeightComesFromTheOwnerOrTheFont) {
    Open(21);
    EXPECT_EQ(SendMessageW(Item(kOwnerList), LB_GETITEMHEIGHT, 0, 0), 21);
    // The row height is settled when the list is created, so a second height needs a new dialog.
    DestroyWindow(dialog_);
    Open(0);
    const LRESULT fromFont = SendMessageW(Item(kOwnerList), LB_GETITEMHEIGHT, 0, 0);
    // Without an answer from the owner the height follows the font, so a range is checked rather
    // than one number.
    EXPECT_GE(fromFont, 13);
    EXPECT_LE(fromFont, 20);
}

TEST_F(ScrollListTest, LongListScrollsAndKeepsTheSelectionInView) {
    Open(16);
    Fill(12);
    HWND list = Item(kOwnerList);
    RECT client{};
    GetClientRect(list, &client);
    // Integer division counts the rows that fit entirely: a client height of 70 would give 4.
    const int visible = client.bottom / 16;
    ASSERT_LT(visible, 12);
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // The maximum is the index of the last of the 12 rows, while nPage is a count of rows.
    EXPECT_EQ(info.nMax, 11);
    EXPECT_EQ(static_cast<int>(info.nPage), visible);
    SendMessageW(list, LB_SETCURSEL, 11, 0);
    // Row 11 becomes the lowest visible row, so the top is 11 - visible + 1. With 4 rows visible
    // that is row 8.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 12 - visible) << "the selection comes into view";
    SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    // A positive wheel delta scrolls up. With 4 rows visible the top goes from 8 to 5, and it
    // cannot go below row 0.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), std::max(0, 12 - visible - 3)) << "a wheel notch, three rows";
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nPos, 0);
}

}  // namespace
