// Owner-drawn list views as the pages use them: row height from the owner,
// measured again when the owner reports a window position, rows drawn by the
// owner with their rectangles, data and states, and a subclassed header
// that paints itself.
#include "test_dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Drives report-mode list views with real window messages and checks the row rectangles, bar
// state, drawing requests and hit tests that come back. The fixtures create the all-controls
// dialog in SetUp and hold a list in it: one adds its own owner-drawn list, the other two fill the
// dialog's kList until it overflows downwards or sideways. What the owner is asked to do travels
// from the window procedures to the tests through g_owner, which has to be set before the dialog
// exists. Expected positions are mostly worked out from header height, client size and column
// widths read at run time, so the order of measuring and scrolling matters.
constexpr int kDrawnList = 3001;

// Copies of the fields, not a pointer, because the DRAWITEMSTRUCT behind lParam belongs to the
// sender and need not outlive the message.
struct Drawn {
    UINT item;
    RECT rect;
    ULONG_PTR data;
    UINT state;
};

// Shared between the fixture and the two window procedures: tests set rowHeight and headerProc,
// the procedures fill in the rest.
struct Owner {
    UINT rowHeight = 20;
    int measured = 0;
    std::vector<Drawn> drawn;
    int headerPaints = 0;
    // The procedure the header had before it was subclassed. PaintingHeaderProc forwards to it, so
    // it must be set before the header gets its next message.
    WNDPROC headerProc = nullptr;
};

// The window procedures receive no fixture pointer, so they reach the running test's Owner through
// this. It is cleared after the base TearDown, so that messages arriving during it still find an
// owner.
Owner* g_owner = nullptr;

// Answers the list view's measure and draw requests and turns down those of other control types,
// so that measured and drawn hold nothing from the dialog's other owner-drawn controls.
INT_PTR CALLBACK OwnerProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (measure->CtlType != ODT_LISTVIEW) return FALSE;
            ++g_owner->measured;
            // Read afresh at each request: a changed rowHeight has no effect on the list until it
            // asks again.
            measure->itemHeight = g_owner->rowHeight;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_LISTVIEW) return FALSE;
            // Nothing is painted here; TRUE just tells the list that the row was handled. The
            // rectangle is kept as sent, including negative coordinates after a scroll.
            g_owner->drawn.push_back(Drawn{item->itemID, item->rcItem, item->itemData, item->itemState});
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Fills the whole header with one colour that a test can look for in a picture. BeginPaint also
// validates the update region; without it WM_PAINT would keep coming back. WM_PAINT is not
// forwarded, so the old procedure cannot draw over the colour.
LRESULT CALLBACK PaintingHeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++g_owner->headerPaints;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return CallWindowProcW(g_owner->headerProc, hwnd, message, wParam, lParam);
}

// Gives each test a 200 by 120 owner-drawn list with one 70 pixel column and three rows of height
// 20, placed on top of the dialog's controls.
class OwnerDrawnListViewTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // Comes before the dialog and the list are created, because OwnerProc dereferences g_owner
        // as soon as a list view asks for a measure.
        g_owner = &owner_;
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, OwnerProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        // The dialog is the parent, so the owner-draw messages go to OwnerProc. LVS_SHOWSELALWAYS
        // matters to the test that draws the selected row without the focus.
        list_ = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                10, 10, 200, 120, dialog_, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kDrawnList)),
                                Module(), nullptr);
        ASSERT_NE(list_, nullptr);
        // Above the dialog's own controls, which it overlaps.
        SetWindowPos(list_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 70;
        column.pszText = const_cast<LPWSTR>(u"Color");
        SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 3; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(u"Good");
            // Set apart from the row index, so that a draw request mixing up itemData and itemID
            // is noticed: row 2 carries 502.
            item.lParam = 500 + i;
            SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    void TearDown() override {
        UserTest::TearDown();
        g_owner = nullptr;
    }
    // The difference of two screen coordinates, so no conversion is needed. Row 0 starts this far
    // down in the list's client area.
    int HeaderHeight() const {
        RECT header;
        GetWindowRect(reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0)), &header);
        return header.bottom - header.top;
    }
    RECT ItemRect(int index) const {
        RECT rect{};
        // LVM_GETITEMRECT reads the wanted portion from rect.left and then overwrites it with the
        // answer; LVIR_BOUNDS asks for the whole row.
        rect.left = LVIR_BOUNDS;
        SendMessageW(list_, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    Owner owner_;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(OwnerDrawnListViewTest, RowHeightComesFromTheOwnerAndIsMeasuredAgainOnAPositionReport) {
    EXPECT_EQ(ItemRect(1).top, HeaderHeight() + 20);
    EXPECT_EQ(ItemRect(1).bottom - ItemRect(1).top, 20);
    // How often the list measures while it is being set up is left open, so the later check is for
    // exactly one more than this count.
    const int before = owner_.measured;
    EXPECT_GE(before, 1);

    // The owner changes its mind (a new font); the list learns of it when a
    // window position is reported, as owners of such lists do to force it.
    owner_.rowHeight = 26;
    EXPECT_EQ(ItemRect(1).bottom - ItemRect(1).top, 20) << "no new measure without a reason";
    RECT window;
    GetWindowRect(list_, &window);
    // Repeats the size the window already has, so that the report alone, and no real resize, leads
    // to the new measure. SWP_NOSIZE is left out, so the size counts as part of the report.
    WINDOWPOS pos{list_, nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                  SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOZORDER};
    SendMessageW(list_, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(owner_.measured, before + 1);
    // Two rows of the new height lie above row 2, 2 * 26 = 52 pixels below the header; at the old
    // height it would be 40.
    EXPECT_EQ(ItemRect(2).top, HeaderHeight() + 2 * 26);
    EXPECT_EQ(ItemRect(2).bottom - ItemRect(2).top, 26);
}

TEST_F(OwnerDrawnListViewTest, OwnerDrawsEveryRowWithItsRectangleDataAndState) {
    automation::ChooseItem(list_, 1);  // selects and focuses row 1
    // Choosing the row may already have caused drawing, and the size check below needs the
    // requests of one rendering alone.
    owner_.drawn.clear();
    HBITMAP picture = automation::Render(dialog_);
    ASSERT_NE(picture, nullptr);
    DeleteObject(picture);
    ASSERT_EQ(owner_.drawn.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        const Drawn& row = owner_.drawn[i];
        EXPECT_EQ(row.item, i);
        EXPECT_EQ(row.data, 500u + i);
        EXPECT_EQ(row.rect.top, HeaderHeight() + static_cast<int>(i) * 20) << "row " << i;
        EXPECT_EQ(row.rect.bottom - row.rect.top, 20);
        EXPECT_EQ(row.rect.left, 0);
        // Row 1 was chosen, so it carries both bits and the others neither. The mask leaves
        // further state bits out of the comparison.
        const UINT expected = i == 1 ? static_cast<UINT>(ODS_SELECTED | ODS_FOCUS) : 0u;
        EXPECT_EQ(row.state & (ODS_SELECTED | ODS_FOCUS), expected) << "row " << i;
    }
    // Without the focus the selected row is still drawn selected (selection
    // always shown) but not focused.
    SetFocus(GetDlgItem(dialog_, kCheck));
    // Moving the focus can cause a redraw too, so the records start again here.
    owner_.drawn.clear();
    picture = automation::Render(dialog_);
    DeleteObject(picture);
    ASSERT_EQ(owner_.drawn.size(), 3u);
    EXPECT_EQ(owner_.drawn[1].state & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_SELECTED));
}

TEST_F(OwnerDrawnListViewTest, ScrolledRowsReachTheOwnerMovedLeft) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 300;
    column.pszText = const_cast<LPWSTR>(u"Wide");
    SendMessageW(list_, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    // The columns now add up to 70 + 300 = 370 pixels in a list 200 wide, so the bar has to be
    // there before the scroll below means anything.
    ASSERT_TRUE(GetWindowLongW(list_, GWL_STYLE) & WS_HSCROLL);
    // The high word is the absolute position. At least 370 - 200 = 170 can be reached, so 90 is
    // not cut back.
    SendMessageW(list_, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90), 0);
    owner_.drawn.clear();
    HBITMAP picture = automation::Render(dialog_);
    ASSERT_NE(picture, nullptr);
    DeleteObject(picture);
    ASSERT_EQ(owner_.drawn.size(), 3u);
    for (const Drawn& row : owner_.drawn) {
        EXPECT_EQ(row.rect.left, -90) << "row " << row.item;
        // The rectangle keeps the full width of the columns and is not clipped to the list: it
        // runs from -90 to 280.
        EXPECT_EQ(row.rect.right, 370 - 90) << "row " << row.item;
    }
}

TEST_F(OwnerDrawnListViewTest, SubclassedHeaderPaintsItselfInTheRenderedList) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // SetWindowLongPtrW returns the procedure it replaces, which PaintingHeaderProc needs for the
    // messages it passes on, starting with those from EnableWindow below.
    owner_.headerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingHeaderProc)));
    // Mouse input on a disabled child goes to its parent; the presses at the end of the test
    // depend on this.
    EnableWindow(header, FALSE);
    HBITMAP picture = automation::Render(dialog_);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(owner_.headerPaints, 1);
    // The header's middle, in the dialog's client area, shows the header's own colour.
    POINT middle{60, HeaderHeight() / 2};
    MapWindowPoints(header, dialog_, &middle, 1);
    RECT window;
    RECT client;
    GetWindowRect(dialog_, &window);
    GetClientRect(dialog_, &client);
    POINT origin{0, 0};
    // The picture covers the whole window with its frame, while the point is in client
    // coordinates. The distance from the window's corner to the client origin makes up the
    // difference: with a client area starting 8 right and 30 down, client point (70, 20) is pixel
    // (78, 50).
    ClientToScreen(dialog_, &origin);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, middle.x + origin.x - window.left, middle.y + origin.y - window.top), RGB(0, 0, 200));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    // A press on the disabled header reaches the list, which takes the focus.
    automation::MouseDown(header, POINT{20, 5});
    automation::MouseUp(header, POINT{20, 5});
    EXPECT_EQ(GetFocus(), list_);
}

}  // namespace

namespace {

// A report list with more rows than it shows: the bar, the wheel and the
// keys scroll it; a row the keys reach comes into view.
class ScrollingListTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, CommandLoggingProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        list_ = GetDlgItem(dialog_, kList);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 120;
        column.pszText = const_cast<LPWSTR>(u"Name");
        SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 20; ++i) {
            // Gives Row A to Row T for the 20 rows. The string only has to last through the
            // synchronous insert message.
            std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text.data();
            SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        // The number of rows that fit completely, read once the list is filled. The farthest top
        // row follows from it: with 6 visible it is 20 - 6 = 14.
        visible_ = static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    }
    int Top() const { return static_cast<int>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0)); }
    // The bar lies outside the client area, just right of it, so x goes 8 pixels past the client's
    // right edge. A negative y counts up from the bottom: with a client height of 100, -8 gives
    // 92, on the down arrow, and -20 gives 80, on the track above it.
    POINT BarPoint(int y) const {
        RECT client;
        GetClientRect(list_, &client);
        return POINT{client.right + 8, y < 0 ? client.bottom + y : y};
    }
    // The release ends the press, so that a following call counts as a new one.
    void PressBar(POINT point) {
        automation::MouseDown(list_, point);
        automation::MouseUp(list_, point);
    }
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
    int visible_ = 0;
};

TEST_F(ScrollingListTest, AListWithMoreRowsThanItShowsHasABarOverItsRows) {
    ASSERT_LT(visible_, 20);
    EXPECT_TRUE(GetWindowLongW(list_, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list_, SB_VERT, &info));
    EXPECT_EQ(info.nMin, 0);
    // The range is inclusive, so 20 rows end at 19, and the farthest position is nMax - nPage + 1,
    // which equals 20 - visible_.
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(static_cast<int>(info.nPage), visible_);
    EXPECT_EQ(info.nPos, 0);
    // Goes from the end backwards, so that the remaining indexes stay valid, and stops when
    // exactly one page of rows is left.
    for (int i = 19; i >= visible_; --i) SendMessageW(list_, LVM_DELETEITEM, i, 0);
    EXPECT_FALSE(GetWindowLongW(list_, GWL_STYLE) & WS_VSCROLL) << "the rows fit again";
}

TEST_F(ScrollingListTest, TheBarsArrowsMoveARowAndItsTrackAPage) {
    PressBar(BarPoint(-8));
    EXPECT_EQ(Top(), 1);
    PressBar(BarPoint(8));
    EXPECT_EQ(Top(), 0);
    PressBar(BarPoint(-20));  // the track below the thumb
    // A full page fits below only while visible_ is at most 10; in a taller list the move would
    // stop earlier, at 20 - visible_.
    EXPECT_EQ(Top(), visible_);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(list_, SB_VERT, &info);
    EXPECT_EQ(info.nPos, visible_);
    // More presses than there are rows, so the end is reached from any starting position and the
    // surplus presses test the limit.
    for (int i = 0; i < 40; ++i) PressBar(BarPoint(-8));
    EXPECT_EQ(Top(), 20 - visible_) << "no further than the last row";
}

TEST_F(ScrollingListTest, TheWheelMovesThreeRowsANotch) {
    // The high word is a signed distance, 120 to a notch; negative values move towards the end of
    // the list.
    SendMessageW(list_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(Top(), 3);
    // Two notches up ask for six rows, but just three lie above, so the list stops at the first.
    SendMessageW(list_, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScrollingListTest, KeysBringTheRowTheyReachIntoView) {
    automation::ChooseItem(list_, 0);
    automation::PressKey(VK_END, list_);
    EXPECT_EQ(automation::Selection(list_), 19);
    EXPECT_EQ(Top(), 20 - visible_);
    automation::PressKey(VK_HOME, list_);
    EXPECT_EQ(Top(), 0);
    // From row 0 this many steps end one row past the page: with 6 visible, rows 0 to 5 fit, the
    // sixth press selects row 6, and the top moves to 1.
    for (int i = 0; i < visible_; ++i) automation::PressKey(VK_DOWN, list_);
    EXPECT_EQ(automation::Selection(list_), visible_);
    EXPECT_EQ(Top(), 1);
    automation::PressKey(VK_NEXT, list_);
    // The row that Page Down lands on is left open; the test asks only that it is in view.
    EXPECT_GE(automation::Selection(list_), Top());
    EXPECT_LT(automation::Selection(list_), Top() + visible_);
}

TEST_F(ScrollingListTest, ListsWithoutScrollingShowNoBar) {
    SetWindowLongW(list_, GWL_STYLE, GetWindowLongW(list_, GWL_STYLE) | LVS_NOSCROLL);
    // The bar was already showing when the style changed; removing a row gives the list a reason
    // to work it out again, with 19 rows left.
    SendMessageW(list_, LVM_DELETEITEM, 0, 0);
    EXPECT_FALSE(GetWindowLongW(list_, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace

namespace {

// A report list whose columns are wider than it: a bar at its bottom moves
// the rows and the header together, and every rectangle and hit test
// follows the scroll position.
class WideListTest : public UserTest {
protected:
    // With the width below, this makes 600 pixels of columns after Widen, the total that the bar
    // checks and MaxLeft are based on.
    static constexpr int kColumns = 4;
    static constexpr int kColumnWidth = 150;
    // Starts with one 120 pixel column and two rows, which need no sideways bar; tests call Widen
    // when they want one.
    void SetUp() override {
        UserTest::SetUp();
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, CommandLoggingProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        list_ = GetDlgItem(dialog_, kList);
        header_ = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
        AddColumn(0, 120);
        AddRows(2);
    }
    void AddColumn(int index, int width) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = width;
        column.pszText = const_cast<LPWSTR>(u"Column");
        SendMessageW(list_, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    }
    // Brings the first column from 120 to 150 pixels and adds three more, 600 in all. Call it once
    // per test, since a second call would insert further columns and MaxLeft would no longer hold.
    void Widen() {
        SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(kColumnWidth, 0));
        for (int c = 1; c < kColumns; ++c) AddColumn(c, kColumnWidth);
    }
    void AddRows(int count) {
        // Numbering goes on from the rows already there, so after SetUp a call with 2 adds Row C
        // and Row D.
        const int first = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
        for (int i = first; i < first + count; ++i) {
            std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text.data();
            SendMessageW(list_, LVM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
    }
    bool Has(DWORD style) const { return (GetWindowLongW(list_, GWL_STYLE) & style) != 0; }
    // Read anew at each call, because a bar that appears at the side makes the client area
    // narrower.
    int ClientWidth() const {
        RECT client;
        GetClientRect(list_, &client);
        return client.right;
    }
    int ClientHeight() const {
        RECT client;
        GetClientRect(list_, &client);
        return client.bottom;
    }
    SCROLLINFO Bar(int which) const {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(list_, which, &info));
        return info;
    }
    int RowLeft(int row = 0) const {
        // A zeroed rectangle asks for LVIR_BOUNDS, whose value is 0. At scroll position 100 the
        // answer is -100.
        RECT r{};
        EXPECT_TRUE(SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)));
        return r.left;
    }
    // The header's left edge in the list's client coordinates.
    int HeaderLeft() const {
        RECT header;
        // The header is a window of its own, so scrolling shows in its window position, which must
        // agree with RowLeft.
        GetWindowRect(header_, &header);
        POINT origin{header.left, header.top};
        ScreenToClient(list_, &origin);
        return origin.x;
    }
    // The farthest scroll position, valid after Widen: with a client width of 240 it is 600 - 240
    // = 360.
    int MaxLeft() const { return kColumns * kColumnWidth - ClientWidth(); }
    // The position counts for the thumb requests; the line, page and end requests leave it at 0.
    void Request(WORD request, WORD position = 0) {
        SendMessageW(list_, WM_HSCROLL, MAKEWPARAM(request, position), 0);
    }
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
    HWND header_ = nullptr;
};

TEST_F(WideListTest, TheBarShowsOnlyWhileTheColumnsAreWiderThanTheList) {
    EXPECT_FALSE(Has(WS_HSCROLL)) << "one narrow column fits";
    Widen();
    ASSERT_LT(ClientWidth(), kColumns * kColumnWidth);
    EXPECT_TRUE(Has(WS_HSCROLL));
    const SCROLLINFO info = Bar(SB_HORZ);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, kColumns * kColumnWidth - 1);
    EXPECT_EQ(static_cast<int>(info.nPage), ClientWidth());
    EXPECT_EQ(info.nPos, 0);
    // Deletes from the last column down, so that the indexes still to come stay valid.
    for (int c = kColumns - 1; c >= 1; --c) SendMessageW(list_, LVM_DELETECOLUMN, c, 0);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(60, 0));
    EXPECT_FALSE(Has(WS_HSCROLL)) << "the columns fit again";
    EXPECT_EQ(RowLeft(), 0);
    EXPECT_EQ(HeaderLeft(), 0);
}

TEST_F(WideListTest, ListsWithoutScrollingShowNoSidewaysBar) {
    SetWindowLongW(list_, GWL_STYLE, GetWindowLongW(list_, GWL_STYLE) | LVS_NOSCROLL);
    Widen();
    EXPECT_FALSE(Has(WS_HSCROLL));
    // Tries both ways of scrolling, the bar request and the pixel message, since either could move
    // the columns without a visible bar.
    Request(SB_PAGERIGHT);
    SendMessageW(list_, LVM_SCROLL, 50, 0);
    EXPECT_EQ(RowLeft(), 0) << "scrolling is off";
    EXPECT_EQ(HeaderLeft(), 0);
}

TEST_F(WideListTest, RequestsMoveTheRowsAndTheHeaderTogether) {
    Widen();
    struct Case {
        WORD request;
        WORD position;
        int left;  // expected scroll position; -1 for the farthest
    };
    const int page = ClientWidth();
    // The requests run in order from where the last one ended, so a new case shifts the
    // expectations after it. With a page of 240 the farthest position is 360: page right goes from
    // 16 to 256, page left back to 16. With a page of 300 it stops at 300, and page left then
    // gives 0.
    const Case cases[] = {
        {SB_LINERIGHT, 0, 16},
        {SB_LINERIGHT, 0, 32},
        {SB_LINELEFT, 0, 16},
        {SB_PAGERIGHT, 0, std::min(16 + page, MaxLeft())},
        {SB_PAGELEFT, 0, std::max(0, std::min(16 + page, MaxLeft()) - page)},
        {SB_THUMBTRACK, 100, 100},
        {SB_THUMBPOSITION, 210, 210},
        {SB_RIGHT, 0, -1},
        {SB_LINERIGHT, 0, -1},
        {SB_PAGERIGHT, 0, -1},
        {SB_LEFT, 0, 0},
        {SB_LINELEFT, 0, 0},
    };
    for (const Case& c : cases) {
        Request(c.request, c.position);
        const int left = c.left < 0 ? MaxLeft() : c.left;
        EXPECT_EQ(RowLeft(), -left) << "request " << c.request;
        EXPECT_EQ(RowLeft(1), -left) << "request " << c.request;
        EXPECT_EQ(HeaderLeft(), -left) << "request " << c.request;
        EXPECT_EQ(Bar(SB_HORZ).nPos, left) << "request " << c.request;
    }
}

TEST_F(WideListTest, ScrollMessageMovesByPixels) {
    Widen();
    EXPECT_TRUE(SendMessageW(list_, LVM_SCROLL, 70, 0));
    EXPECT_EQ(RowLeft(), -70);
    EXPECT_EQ(HeaderLeft(), -70);
    // The distance is signed although WPARAM is not: 70 - 30 leaves 40.
    SendMessageW(list_, LVM_SCROLL, static_cast<WPARAM>(-30), 0);
    EXPECT_EQ(RowLeft(), -40);
    SendMessageW(list_, LVM_SCROLL, static_cast<WPARAM>(-1000), 0);
    EXPECT_EQ(RowLeft(), 0) << "no further than the first column";
}

TEST_F(WideListTest, SubItemRectanglesAndHitTestsFollowTheScroll) {
    Widen();
    Request(SB_THUMBPOSITION, 200);
    RECT cell{};
    // LVM_GETSUBITEMRECT takes the column in rect.top and the portion in rect.left, where 0 means
    // the bounds.
    cell.top = 2;
    ASSERT_TRUE(SendMessageW(list_, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell)));
    // Column 2 spans 300 to 450 unscrolled, so at position 200 it is seen from 100 to 250.
    EXPECT_EQ(cell.left, 2 * kColumnWidth - 200);
    EXPECT_EQ(cell.right, 3 * kColumnWidth - 200);
    RECT row{};
    SendMessageW(list_, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    LVHITTESTINFO hit{{cell.left + 5, (row.top + row.bottom) / 2}, 0, -1, 0, 0};
    EXPECT_EQ(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 2) << "the column now at that point";
    // Client x 95 is 295 among the columns, just short of 300, so the hit falls in column 1.
    hit.pt.x = cell.left - 5;
    SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.iSubItem, 1);
}

TEST_F(WideListTest, ThePressedBarsArrowsAndTrackMoveTheColumns) {
    Widen();
    const POINT rightArrow{ClientWidth() - 8, ClientHeight() + 8};
    automation::MouseDown(list_, rightArrow);
    automation::MouseUp(list_, rightArrow);
    EXPECT_EQ(RowLeft(), -16);
    // Left of the arrow button and right of the thumb, so the press pages forward from 16.
    const POINT track{ClientWidth() - 24, ClientHeight() + 8};
    automation::MouseDown(list_, track);
    automation::MouseUp(list_, track);
    EXPECT_EQ(RowLeft(), -std::min(16 + ClientWidth(), MaxLeft()));
    const POINT leftArrow{8, ClientHeight() + 8};
    // At 16 pixels a press this covers 1600, more than the 600 of the columns, so it reaches the
    // start from anywhere.
    for (int i = 0; i < 100; ++i) {
        automation::MouseDown(list_, leftArrow);
        automation::MouseUp(list_, leftArrow);
    }
    EXPECT_EQ(RowLeft(), 0);
}

TEST_F(WideListTest, ScriptedScrollRequestsReachTheListsOwnBar) {
    Widen();
    automation::Scroll(list_, SB_LINERIGHT);
    EXPECT_EQ(RowLeft(), -16);
    automation::Scroll(list_, SB_THUMBPOSITION, 120);
    EXPECT_EQ(RowLeft(), -120);
    EXPECT_EQ(HeaderLeft(), -120);
}

TEST_F(WideListTest, BothBarsShownTheRowsPageLeavesRoomForTheSidewaysBar) {
    AddRows(2);
    const int heightBefore = ClientHeight();
    const int perPageBefore = static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    Widen();
    // The bar takes its height from the client area, which shows that there was none before Widen.
    EXPECT_EQ(ClientHeight(), heightBefore - GetSystemMetrics(SM_CYHSCROLL));
    AddRows(20);
    EXPECT_TRUE(Has(WS_HSCROLL));
    EXPECT_TRUE(Has(WS_VSCROLL));
    const int perPage = static_cast<int>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    // Not strictly less, because the bar may cover only part of a row that did not fit completely
    // anyway.
    EXPECT_LE(perPage, perPageBefore);
    EXPECT_EQ(static_cast<int>(Bar(SB_VERT).nPage), perPage);
    EXPECT_EQ(static_cast<int>(Bar(SB_HORZ).nPage), ClientWidth());
    SendMessageW(list_, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    RECT last{};
    // There are 2 + 2 + 20 = 24 rows by now, so the last index is 23.
    SendMessageW(list_, LVM_GETITEMRECT, 23, reinterpret_cast<LPARAM>(&last));
    EXPECT_LE(last.bottom, ClientHeight()) << "the last row is above the sideways bar";
}

}  // namespace
