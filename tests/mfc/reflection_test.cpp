// Message dispatch: notifications a control sends its parent reach the
// control's own object first (owner draw, colours, custom draw, commands,
// item deletion); the parent sees only what the control leaves. Timers and
// mouse tracking reach the object's handlers.
#include "mfc_fixture.h"

#include <vector>

using namespace mfc_test;
namespace automation = orvale::automation;

namespace {

// Counts the paint requests passed on to it. The parent window receives WM_DRAWITEM first, so a
// count here shows that the request was handed to the control's object.
class DrawingButton : public CButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        ++draws;
        // The device context belongs to whoever sent the request; FromHandle merely wraps it, and
        // nothing here may delete it.
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(200, 0, 0));
    }
};

class ColouredLabel : public CStatic {
public:
    // A member and not a local, because the window paints with the returned brush after CtlColor
    // has ended.
    CBrush brush{RGB(1, 2, 3)};

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override {
        EXPECT_EQ(ctlColor, static_cast<UINT>(CTLCOLOR_STATIC));
        dc->SetBkMode(TRANSPARENT);
        return brush;
    }
};

// Takes part in the two-step custom draw protocol. Answering CDDS_PREPAINT with
// CDRF_NOTIFYITEMDRAW asks the trackbar to report its parts as well, so an item stage in the list
// shows that the answer got back to the control.
class CustomSlider : public CSliderCtrl {
public:
    std::vector<DWORD> stages;

protected:
    BOOL OnNotifyReflect(NMHDR* header, LRESULT* result) override {
        // The notification codes are negative numbers while the header's field is unsigned, hence
        // the cast. FALSE leaves other notifications to the parent.
        if (header->code != static_cast<UINT>(NM_CUSTOMDRAW)) return FALSE;
        // Valid only after the code check: NMCUSTOMDRAW begins with an NMHDR, but other
        // notifications carry different structures.
        const auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
        stages.push_back(draw->dwDrawStage);
        *result = draw->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        return TRUE;
    }
};

class DeletingList : public CListBox {
public:
    std::vector<ULONG_PTR> deleted;
    void DeleteItem(LPDELETEITEMSTRUCT item) override { deleted.push_back(item->itemData); }
};

class ClickTakingButton : public CButton {
public:
    int clicks = 0;

protected:
    // TRUE means the command is used up and the parent won't see it; FALSE passes other codes on.
    BOOL OnCommandReflect(UINT code) override {
        if (code != BN_CLICKED) return FALSE;
        ++clicks;
        return TRUE;
    }
};

// Logs timer and mouse events in order. A tracking request is used up by the leave it reports, so
// the flag holds back further requests until OnMouseLeave clears it, and a new visit can then ask
// again.
class TrackingControl : public CButton {
public:
    std::vector<std::string> events;
    bool tracking = false;

protected:
    void OnMouseMove(UINT, CPoint) override {
        // Leaves before the log entry too, so several moves during one visit give a single "move".
        if (tracking) return;
        // The last value is the hover time in milliseconds, which is why advancing the clock by 1
        // is enough in the test.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        // If the request is refused the flag stays false, and the next move tries again.
        tracking = ::TrackMouseEvent(&track) != FALSE;
        events.push_back("move");
    }
    void OnMouseHover(UINT, CPoint) override { events.push_back("hover"); }
    void OnMouseLeave() override {
        tracking = false;
        events.push_back("leave");
    }
    void OnTimer(UINT_PTR id) override { events.push_back("timer" + std::to_string(id)); }
};

// Owns the control objects and logs what gets as far as the parent. Comparing its two lists with
// the controls' own counters tells who handled a message.
class ParentDialog : public CDialog {
public:
    ParentDialog() : CDialog(kDialog) {}
    DrawingButton drawing;
    ColouredLabel label;
    CustomSlider slider;
    DeletingList list;
    ClickTakingButton plain;
    TrackingControl tracker;
    std::vector<int> parentDraws;
    std::vector<UINT> parentCommands;

protected:
    // Binds the objects to their windows during initialisation. kOwnerStatic is left without an
    // object, which gives the colour test a control to compare with.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kOwnerButton, drawing);
        DDX_Control(dx, kLabel, label);
        DDX_Control(dx, kTrack, slider);
        DDX_Control(dx, kOwnerList, list);
        DDX_Control(dx, kPlainButton, plain);
        DDX_Control(dx, kCheck, tracker);
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override {
        parentDraws.push_back(id);
        // The base class hands the request to the control's object; without this call
        // DrawingButton would never paint.
        CDialog::OnDrawItem(id, item);
    }
    BOOL OnCmdMsg(UINT id, int code) override {
        // Logs clicks alone, so other codes a control may send don't disturb the exact comparison
        // in the command test.
        if (code == BN_CLICKED) parentCommands.push_back(id);
        return CDialog::OnCmdMsg(id, code);
    }
};

class ReflectionTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(dialog_.Create(kDialog));
        dialog_.ShowWindow(SW_SHOW);
    }
    // The window goes first, while the window manager still knows it; the base class then resets
    // that manager.
    void TearDown() override {
        dialog_.DestroyWindow();
        MfcTest::TearDown();
    }
    ParentDialog dialog_;
};

TEST_F(ReflectionTest, OwnerDrawGoesToTheControlsObjectAndOnlyUnownedControlsReachTheParent) {
    HBITMAP picture = automation::Render(dialog_.m_hWnd);
    ASSERT_NE(picture, nullptr);
    DeleteObject(picture);
    // Painting may ask for the button more than once, so this is a lower bound. The exact count is
    // checked below with one message sent by hand.
    EXPECT_GE(dialog_.drawing.draws, 1);
    // The parent's handler runs for every owner-drawn control, and passes the
    // button on to its object.
    EXPECT_NE(std::find(dialog_.parentDraws.begin(), dialog_.parentDraws.end(), kOwnerButton), dialog_.parentDraws.end());
    const int before = dialog_.drawing.draws;
    // The device context is left null here and filled in once it exists. The empty rectangle is
    // enough, since the count is checked and not the pixels.
    DRAWITEMSTRUCT item{ODT_BUTTON, kOwnerButton, 0, ODA_DRAWENTIRE, 0, dialog_.drawing.m_hWnd, nullptr, {}, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    item.hDC = dc;
    dialog_.SendMessage(WM_DRAWITEM, kOwnerButton, reinterpret_cast<LPARAM>(&item));
    DeleteDC(dc);
    EXPECT_EQ(dialog_.drawing.draws, before + 1);
}

TEST_F(ReflectionTest, AControlsColoursComeFromItsObject) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The message carries the device context in wParam and the control's window in lParam, and its
    // result is the brush itself.
    const LRESULT labelBrush = dialog_.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog_.label.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(labelBrush), static_cast<HBRUSH>(dialog_.label.brush));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    // This static control has no object, so its brush must come from elsewhere than the label.
    const LRESULT other = dialog_.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                              reinterpret_cast<LPARAM>(::GetDlgItem(dialog_.m_hWnd, kOwnerStatic)));
    EXPECT_NE(reinterpret_cast<HBRUSH>(other), static_cast<HBRUSH>(dialog_.label.brush));
    DeleteDC(dc);
}

TEST_F(ReflectionTest, CustomDrawIsAnsweredByTheSlidersObject) {
    HBITMAP picture = automation::Render(dialog_.m_hWnd);
    DeleteObject(picture);
    ASSERT_FALSE(dialog_.slider.stages.empty());
    EXPECT_EQ(dialog_.slider.stages.front(), static_cast<DWORD>(CDDS_PREPAINT));
    EXPECT_NE(std::find(dialog_.slider.stages.begin(), dialog_.slider.stages.end(), static_cast<DWORD>(CDDS_ITEMPREPAINT)),
              dialog_.slider.stages.end())
        << "the answer CDRF_NOTIFYITEMDRAW reached the trackbar";
}

// "one" gets 11 and "two" gets 22. Deleting index 1 reports 22, then clearing the list reports the
// remaining 11, hence the order {22, 11}.
TEST_F(ReflectionTest, DeletedItemsAreReportedToTheListsObject) {
    dialog_.list.SetItemData(dialog_.list.AddString(u"one"), 11);
    dialog_.list.SetItemData(dialog_.list.AddString(u"two"), 22);
    dialog_.list.DeleteString(1);
    dialog_.list.ResetContent();
    EXPECT_EQ(dialog_.list.deleted, (std::vector<ULONG_PTR>{22, 11}));
}

TEST_F(ReflectionTest, ACommandTheControlTakesDoesNotReachTheParent) {
    automation::Click(dialog_.plain.m_hWnd);
    EXPECT_EQ(dialog_.plain.clicks, 1);
    EXPECT_TRUE(dialog_.parentCommands.empty());
    // DrawingButton doesn't override OnCommandReflect, so its click goes on to the parent and
    // shows that the parent's log does work.
    automation::Click(dialog_.m_hWnd, kOwnerButton);
    EXPECT_EQ(dialog_.parentCommands, (std::vector<UINT>{kOwnerButton}));
}

TEST_F(ReflectionTest, TimersAndMouseTrackingReachTheHandlers) {
    auto& events = dialog_.tracker.events;
    dialog_.tracker.SetTimer(5, 100, nullptr);
    // 250 ms hold two full periods of 100 ms, so two timer events are due. The same step after
    // KillTimer must add none.
    automation::AdvanceClock(250);
    automation::Pump();
    dialog_.tracker.KillTimer(5);
    automation::AdvanceClock(250);
    automation::Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"timer5", "timer5"}));
    events.clear();
    automation::MoveMouse(dialog_.tracker.m_hWnd, POINT{2, 2});
    automation::AdvanceClock(1);
    automation::Pump();
    // A point on the dialog outside the control ends the visit, which yields the "leave".
    automation::MoveMouse(dialog_.m_hWnd, POINT{1, 1});
    automation::Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"move", "hover", "leave"}));
}

}  // namespace
