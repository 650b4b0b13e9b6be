// Keyboard navigation in a dialog: Tab and Shift+Tab through the tab stops,
// the arrows inside a radio group, controls that keep the arrows for
// themselves, and Enter and Escape.
#include "test_dialogs.h"

#include "platform/user_hooks.h"

#include <algorithm>
#include <functional>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Plays key presses into the modal all-controls dialog and checks where the focus goes, which
// commands are logged and what result the dialog returns. A test hands its actions to Run, which
// registers them for the next modal window and then blocks in DialogBoxParamW. The actions
// therefore have to end by closing the dialog, with a click on IDCANCEL or a key that does it, or
// Run does not return. What they record in captured locals is checked after that. The log behind
// Commands() is shared between tests, so SetUp empties it.
class NavigationTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        Commands().clear();
    }
    // Runs the all-controls dialog with `act` as the person at the screen;
    // returns the dialog's result.
    INT_PTR Run(const std::function<void(HWND)>& act) {
        // Registered first, because DialogBoxParamW does not return until the dialog ends. That
        // also keeps act alive for as long as the captured reference is used.
        automation::OnNextModal([&](automation::Modal& modal) { act(modal.Window()); });
        return DialogBoxParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, CommandLoggingProc, 0);
    }
    static int FocusedId() { return GetDlgCtrlID(GetFocus()); }
    // Shift is held around the Tab press and released afterwards; left down, it would turn later
    // Tabs backwards too.
    static void ShiftTab() {
        orvale::platform::InjectKey(VK_SHIFT, true);
        automation::PressKey(VK_TAB);
        orvale::platform::InjectKey(VK_SHIFT, false);
    }
    static bool Saw(const std::string& command) {
        return std::find(Commands().begin(), Commands().end(), command) != Commands().end();
    }
};

TEST_F(NavigationTest, TabVisitsTheEnabledTabStopsInOrderAndShiftTabGoesBack) {
    // kDigits is disabled and kReadOnly, kScroll and kProgress are no tab
    // stops, so Tab passes them by.
    const std::vector<int> forward{kRadioA, kEdit, kDropList, kDropDown, kOwnerList, kTrack, kList,
                                   kOwnerButton, IDOK, IDCANCEL, kCheck};
    std::vector<int> seen;
    std::vector<int> back;
    Run([&](HWND dialog) {
        EnableWindow(GetDlgItem(dialog, kDigits), FALSE);
        // Starts on the control that ends the expected list, so the last of the 11 presses has to
        // wrap around to it.
        SetFocus(GetDlgItem(dialog, kCheck));
        for (std::size_t i = 0; i < forward.size(); ++i) {
            automation::PressKey(VK_TAB);
            seen.push_back(FocusedId());
        }
        // Going back from kCheck first crosses the wrap to IDCANCEL, then continues to IDOK and
        // kOwnerButton, the reverse of the forward order.
        for (int i = 0; i < 3; ++i) {
            ShiftTab();
            back.push_back(FocusedId());
        }
        automation::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(seen, forward);
    EXPECT_EQ(back, (std::vector<int>{IDCANCEL, IDOK, kOwnerButton}));
    EXPECT_FALSE(Saw(CommandOf(IDOK, BN_CLICKED))) << "moving the focus presses nothing";
}

TEST_F(NavigationTest, TabIntoARadioGroupLandsOnItsCheckedButton) {
    int landed = 0;
    int landedBack = 0;
    Run([&](HWND dialog) {
        // Checks the last button of the group, so that landing on it cannot be mistaken for simply
        // stopping at the first.
        CheckRadioButton(dialog, kRadioA, kRadioC, kRadioC);
        SetFocus(GetDlgItem(dialog, kCheck));
        automation::PressKey(VK_TAB);
        landed = FocusedId();
        // kEdit is the stop after the group, so one step back enters the group from its other
        // side.
        SetFocus(GetDlgItem(dialog, kEdit));
        ShiftTab();
        landedBack = FocusedId();
        automation::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(landed, kRadioC);
    EXPECT_EQ(landedBack, kRadioC);
}

TEST_F(NavigationTest, ArrowsMoveThroughTheRadioGroupAndCheckAsTheyGo) {
    struct Step {
        UINT key;
        int focused;
    };
    // The group runs from kRadioA (WS_GROUP) to the next WS_GROUP (kText) and wraps.
    const Step steps[] = {{VK_DOWN, kRadioB}, {VK_RIGHT, kRadioC}, {VK_DOWN, kRadioA}, {VK_UP, kRadioC}, {VK_LEFT, kRadioB}};
    Run([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kRadioA));
        // Each step starts where the last ended: from A to B, to C, around to A, back around to C,
        // then to B.
        for (const Step& step : steps) {
            automation::PressKey(step.key);
            EXPECT_EQ(FocusedId(), step.focused) << "key " << step.key;
            // The whole group is looked at after each key, so a button that stayed checked when
            // the next one was reached is noticed.
            for (int id : {kRadioA, kRadioB, kRadioC}) {
                EXPECT_EQ(IsDlgButtonChecked(dialog, id), static_cast<UINT>(id == step.focused ? BST_CHECKED : BST_UNCHECKED))
                    << "after key " << step.key << ", radio " << id;
            }
        }
        automation::Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(Saw(CommandOf(kRadioB, BN_CLICKED)));
    EXPECT_TRUE(Saw(CommandOf(kRadioC, BN_CLICKED)));
}

TEST_F(NavigationTest, ControlsThatWantTheArrowsKeepThemAndTheFocus) {
    struct Case {
        int id;
        UINT key;
        int expectedPosition;  // trackbar position or combo selection after the key
    };
    // The cases build on each other, as the dialog stays open: the trackbar goes to 1, 10 and 9,
    // the combo box from entry 0 to 1, 3 and 2.
    const Case cases[] = {{kTrack, VK_RIGHT, 1}, {kTrack, VK_END, 10}, {kTrack, VK_LEFT, 9},
                          {kDropList, VK_DOWN, 1}, {kDropList, VK_END, 3}, {kDropList, VK_UP, 2}};
    Run([&](HWND dialog) {
        for (const Case& c : cases) {
            HWND control = GetDlgItem(dialog, c.id);
            SetFocus(control);
            automation::PressKey(c.key);
            EXPECT_EQ(GetFocus(), control) << "control " << c.id << " key " << c.key;
            const int value = c.id == kTrack ? automation::Position(control) : automation::Selection(control);
            EXPECT_EQ(value, c.expectedPosition) << "control " << c.id << " key " << c.key;
        }
        automation::Click(dialog, IDCANCEL);
    });
    // Each of the three combo keys changed the selection, and each change must be reported exactly
    // once.
    EXPECT_EQ(std::count(Commands().begin(), Commands().end(), CommandOf(kDropList, CBN_SELCHANGE)), 3);
}

TEST_F(NavigationTest, EnterPressesTheFocusedPushButtonOrElseTheDefaultOne) {
    struct Case {
        int focused;
        INT_PTR result;
    };
    // The dialog ends with 88 for IDCANCEL and 77 for IDOK. The edit field and the check box are
    // no push buttons, so Enter there goes to the default button, IDOK.
    const Case cases[] = {{IDCANCEL, 88}, {IDOK, 77}, {kEdit, 77}, {kCheck, 77}};
    for (const Case& c : cases) {
        // No closing click follows: Enter itself has to end the dialog, and each case therefore
        // runs a new one.
        const INT_PTR result = Run([&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, c.focused));
            automation::PressKey(VK_RETURN);
        });
        EXPECT_EQ(result, c.result) << "focus on " << c.focused;
    }
}

TEST_F(NavigationTest, EnterAndEscapeCloseADroppedListBeforeTheDialog) {
    std::vector<bool> dropped;
    int chosen = -1;
    bool openAfterKeys = false;
    const INT_PTR result = Run([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, kDropList);
        SetFocus(combo);
        automation::PressKey(VK_F4);
        dropped.push_back(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0);
        automation::PressKey(VK_ESCAPE);
        dropped.push_back(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0);
        automation::PressKey(VK_F4);
        automation::PressKey(VK_DOWN);
        automation::PressKey(VK_RETURN);
        dropped.push_back(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0);
        chosen = automation::Selection(combo);
        // Must be read here, before the last Escape closes the dialog.
        openAfterKeys = IsWindow(dialog) && IsWindowVisible(dialog);
        automation::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dropped, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(openAfterKeys) << "Enter and Escape on the dropped list leave the dialog open";
    EXPECT_EQ(result, 88) << "Escape on the closed list leaves the dialog";
    // The first round ends in a cancel without a selection change. In the second, Down reports the
    // change while the list is open, and Enter then accepts it before the list closes.
    const std::vector<std::string> expected{CommandOf(kDropList, CBN_DROPDOWN),  CommandOf(kDropList, CBN_SELENDCANCEL),
                                            CommandOf(kDropList, CBN_CLOSEUP),   CommandOf(kDropList, CBN_DROPDOWN),
                                            CommandOf(kDropList, CBN_SELCHANGE), CommandOf(kDropList, CBN_SELENDOK),
                                            CommandOf(kDropList, CBN_CLOSEUP)};
    std::vector<std::string> combo;
    for (const std::string& c : Commands())
        if (c.rfind(std::to_string(kDropList) + ":", 0) == 0 && c != CommandOf(kDropList, CBN_SETFOCUS) &&
            c != CommandOf(kDropList, CBN_KILLFOCUS))
            combo.push_back(c);
    EXPECT_EQ(combo, expected);
}

}  // namespace
