// Trackbars driven by the keyboard and the mouse: the scroll requests their
// parent receives, in order, with TB_ENDTRACK only when the key or the button
// is released, and the pressed thumb in custom draw.
#include "test_dialogs.h"

#include "platform/user_hooks.h"

#include <string>
#include <vector>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Scroll requests in the order the dialog received them, each with the trackbar's position at that
// moment.
std::vector<std::string> g_requests;
// The uItemState of each thumb drawing, from which the drag test reads whether the thumb is drawn
// pressed.
std::vector<UINT> g_thumbStates;

// Writes code and position as one text: a TB_LINEDOWN that ends at 55 is "1@55".
std::string RequestOf(int code, int position) { return std::to_string(code) + "@" + std::to_string(position); }

INT_PTR CALLBACK ScrollLoggingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessageW(dialog, kTrack, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
            // Starting at 50 with a line of 5 and a page of 10 gives each kind of step its own
            // result: 55 or 45 for a line, 60 or 40 for a page.
            SendDlgItemMessageW(dialog, kTrack, TBM_SETPOS, TRUE, 50);
            SendDlgItemMessageW(dialog, kTrack, TBM_SETLINESIZE, 0, 5);
            SendDlgItemMessageW(dialog, kTrack, TBM_SETPAGESIZE, 0, 10);
            return TRUE;
        case WM_HSCROLL:
            // The position is read from the trackbar because the message's high word carries it
            // just for the thumb requests. By this time the control has already moved.
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kTrack)
                g_requests.push_back(RequestOf(LOWORD(wParam), static_cast<int>(SendDlgItemMessageW(dialog, kTrack, TBM_GETPOS, 0, 0))));
            return TRUE;
        case WM_NOTIFY: {
            auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            // Other controls in the dialog send WM_NOTIFY with other structures. They all begin
            // with the NMHDR checked here, so the custom draw fields are read after both tests
            // have passed.
            if (draw->hdr.code != NM_CUSTOMDRAW || draw->hdr.idFrom != static_cast<UINT_PTR>(kTrack)) return FALSE;
            if (draw->dwDrawStage == CDDS_PREPAINT) {
                // Asks for a notification for each part of the trackbar; without this answer the
                // thumb's own drawing stage would not be reported.
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, CDRF_NOTIFYITEMDRAW);
                return TRUE;
            }
            if (draw->dwDrawStage == CDDS_ITEMPREPAINT && draw->dwItemSpec == TBCD_THUMB) g_thumbStates.push_back(draw->uItemState);
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, CDRF_DODEFAULT);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

class TrackbarTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_requests.clear();
        g_thumbStates.clear();
        // The logs are cleared before this call, and the initial settings made during it send no
        // scroll requests, so a test starts with an empty g_requests.
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, ScrollLoggingProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        track_ = GetDlgItem(dialog_, kTrack);
    }
    // Asks the control for the thumb's rectangle each time, so the result follows the thumb as it
    // moves. The point is in the trackbar's client coordinates, as the mouse helpers expect.
    POINT ThumbCentre() const {
        RECT thumb;
        SendMessageW(track_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        return POINT{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    }
    HWND dialog_ = nullptr;
    HWND track_ = nullptr;
};

TEST_F(TrackbarTest, KeysMoveByTheirStepAndEndTheTrackOnRelease) {
    struct Case {
        UINT key;
        std::vector<std::string> requests;
    };
    // The cases share one trackbar and build on each other: 50 goes to 55, back to 50, to 60, to
    // 0, and stays at 0. The last one shows that a key at the end of the range still sends its
    // requests. Reordering them changes the expected positions.
    const Case cases[] = {
        {VK_RIGHT, {RequestOf(TB_LINEDOWN, 55), RequestOf(TB_ENDTRACK, 55)}},
        {VK_LEFT, {RequestOf(TB_LINEUP, 50), RequestOf(TB_ENDTRACK, 50)}},
        {VK_NEXT, {RequestOf(TB_PAGEDOWN, 60), RequestOf(TB_ENDTRACK, 60)}},
        {VK_HOME, {RequestOf(TB_TOP, 0), RequestOf(TB_ENDTRACK, 0)}},
        {VK_LEFT, {RequestOf(TB_LINEUP, 0), RequestOf(TB_ENDTRACK, 0)}},
    };
    SetFocus(track_);
    for (const Case& c : cases) {
        g_requests.clear();
        orvale::platform::InjectKey(c.key, true);
        // Checked before the key goes up, so a TB_ENDTRACK sent too early fails here.
        ASSERT_EQ(g_requests.size(), 1u) << "key " << c.key << ": only the move while the key is down";
        orvale::platform::InjectKey(c.key, false);
        EXPECT_EQ(g_requests, c.requests) << "key " << c.key;
    }
}

TEST_F(TrackbarTest, PressInTheChannelPagesTowardsThePressAndEndsOnRelease) {
    RECT channel;
    SendMessageW(track_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // Two pixels inside the channel's right end, well away from the thumb in the middle.
    const POINT right{channel.right - 2, ThumbCentre().y};
    automation::MouseDown(track_, right);
    // The press moves the thumb one page, 50 + 10 = 60, and not all the way to the mouse.
    EXPECT_EQ(g_requests, std::vector<std::string>{RequestOf(TB_PAGEDOWN, 60)});
    automation::MouseUp(track_, right);
    EXPECT_EQ(g_requests, (std::vector<std::string>{RequestOf(TB_PAGEDOWN, 60), RequestOf(TB_ENDTRACK, 60)}));
    // The trackbar captures the mouse while the button is down and must give it up on release.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackbarTest, DraggingTheThumbTracksAndDrawsItPressed) {
    const POINT start = ThumbCentre();
    automation::MouseDown(track_, start);
    // Drops states recorded before or during the press, so the check below sees those of this
    // rendering.
    g_thumbStates.clear();
    HBITMAP picture = automation::Render(dialog_);
    // The picture itself is not looked at. Rendering makes the trackbar draw, and the caller has
    // to delete the bitmap.
    DeleteObject(picture);
    ASSERT_FALSE(g_thumbStates.empty());
    EXPECT_TRUE(g_thumbStates.back() & CDIS_SELECTED) << "the held thumb is drawn pressed";
    RECT channel;
    SendMessageW(track_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The left end of the channel stands for the minimum, so the drag ends at 0.
    automation::MoveMouse(track_, POINT{channel.left, start.y});
    automation::MouseUp(track_, POINT{channel.left, start.y});
    // The press on the thumb sends nothing by itself. The move gives TB_THUMBTRACK, and the
    // release gives TB_THUMBPOSITION followed by TB_ENDTRACK.
    EXPECT_EQ(g_requests, (std::vector<std::string>{RequestOf(TB_THUMBTRACK, 0), RequestOf(TB_THUMBPOSITION, 0),
                                                    RequestOf(TB_ENDTRACK, 0)}));
    g_thumbStates.clear();
    picture = automation::Render(dialog_);
    DeleteObject(picture);
    ASSERT_FALSE(g_thumbStates.empty());
    EXPECT_FALSE(g_thumbStates.back() & CDIS_SELECTED);
}

}  // namespace
