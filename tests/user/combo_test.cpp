// Combo boxes as a user meets them: the one-line field with the dropped list
// below it, picking a row with the mouse, dismissing the list, and letters
// that pick rows.
#include "test_dialogs.h"

#include "platform/user_hooks.h"

#include <algorithm>
#include <functional>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Every test starts from a shown modeless kAllControls dialog and works on its kDropList combo.
// The tests drive it with the mouse, the keyboard or messages, then compare the state of the combo
// and its list with the entries Commands() gathered meanwhile.
class ComboTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        Commands().clear();
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, CommandLoggingProc, 0);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // dialog_ without checking it again.
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        combo_ = GetDlgItem(dialog_, kDropList);
        // Creating and showing the dialog may log commands of its own. Clearing once more here
        // leaves a test with just the ones it causes.
        Commands().clear();
    }
    COMBOBOXINFO Info() const {
        COMBOBOXINFO info{};
        // GetComboBoxInfo checks cbSize before it fills anything, so it has to be set first; the
        // last test shows a wrong size being refused.
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetComboBoxInfo(combo_, &info));
        return info;
    }
    // Index 0 asks for the height of a list row; the height of the field would need -1.
    static int RowHeight(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0)); }
    // The combo's notifications (focus ones aside) in order.
    static std::vector<int> Notifications(int id) {
        std::vector<int> codes;
        // The colon is part of the prefix so that one id cannot match a longer one: for id 12 the
        // prefix "12:" passes over "120:1" and turns "12:1" into code 1.
        const std::string prefix = std::to_string(id) + ":";
        for (const std::string& c : Commands()) {
            if (c.rfind(prefix, 0) != 0) continue;
            const int code = std::stoi(c.substr(prefix.size()));
            // Focus notifications depend on where the focus was before the click, so they are left
            // out and the expected sequences hold the list's own events.
            if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS) codes.push_back(code);
        }
        return codes;
    }
    HWND dialog_ = nullptr;
    HWND combo_ = nullptr;
};

TEST_F(ComboTest, FieldIsOneLineHighAndTheCreatedHeightIsKeptForTheList) {
    RECT field;
    GetWindowRect(combo_, &field);
    RECT units{7, 76, 87, 136};  // the template's rectangle
    // The conversion is done in place and edge by edge, so the height compared below is the
    // difference of two rounded edges.
    MapDialogRect(dialog_, &units);
    EXPECT_GT(field.bottom - field.top, 13) << "room for one line of the 8-point font";
    // The upper bound tells a one-line field from one that took the template's whole 60 units as
    // its height.
    EXPECT_LT(field.bottom - field.top, 30);
    RECT dropped;
    SendMessageW(combo_, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.top, field.top);
    EXPECT_EQ(dropped.bottom - dropped.top, units.bottom - units.top) << "the template's 60 units";

    // Sizing the combo sizes its list; the field keeps its height.
    MoveWindow(combo_, 10, 10, 120, 200, TRUE);
    RECT moved;
    GetWindowRect(combo_, &moved);
    EXPECT_EQ(moved.bottom - moved.top, field.bottom - field.top);
    EXPECT_EQ(moved.right - moved.left, 120);
    SendMessageW(combo_, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
}

TEST_F(ComboTest, ClickOpensTheListUnderTheFieldAndAClickOnARowPicksIt) {
    automation::Click(combo_);
    const COMBOBOXINFO info = Info();
    ASSERT_NE(info.hwndList, nullptr);
    EXPECT_TRUE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    RECT field;
    RECT list;
    GetWindowRect(combo_, &field);
    GetWindowRect(info.hwndList, &list);
    EXPECT_EQ(list.top, field.bottom);
    EXPECT_EQ(list.left, field.left);
    EXPECT_EQ(list.bottom - list.top, 4 * RowHeight(combo_) + 2) << "four rows fit in the room the template gives";
    EXPECT_EQ(GetActiveWindow(), dialog_) << "the list never takes the activation";

    // Two whole rows and half of the next: with rows 13 pixels high, y is 26 + 6 = 32, inside the
    // row with index 2.
    const POINT third{10, 2 * RowHeight(combo_) + RowHeight(combo_) / 2};
    automation::MouseDown(info.hwndList, third);
    EXPECT_TRUE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0)) << "the pick comes with the release";
    automation::MouseUp(info.hwndList, third);
    EXPECT_FALSE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(automation::Selection(combo_), 2);
    EXPECT_EQ(automation::Text(combo_), u"Center-Center");
    EXPECT_EQ(GetFocus(), combo_);
    EXPECT_EQ(Notifications(kDropList), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // A capture left behind would keep sending mouse messages to the closed list.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboTest, PressOutsideTheOpenListClosesItWithoutAChoiceAndGoesNoFurther) {
    SendMessageW(combo_, CB_SETCURSEL, 1, 0);
    automation::Click(combo_);
    ASSERT_TRUE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    // Drops the CBN_DROPDOWN of the opening click, so the sequence below begins with the cancel.
    Commands().clear();
    automation::Click(dialog_, kCheck);
    EXPECT_FALSE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(automation::Selection(combo_), 1);
    EXPECT_EQ(Notifications(kDropList), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), static_cast<UINT>(BST_UNCHECKED))
        << "the press that closes the list is not a click on what lies under it";
    // The same click with the list closed does check the box, which shows that the open list was
    // what held the first one back.
    automation::Click(dialog_, kCheck);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, kCheck), static_cast<UINT>(BST_CHECKED));
}

TEST_F(ComboTest, ClickOnTheFieldOfAnOpenListClosesIt) {
    automation::Click(combo_);
    ASSERT_TRUE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    automation::Click(combo_);
    EXPECT_FALSE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Notifications(kDropList), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboTest, LetterPicksTheNextRowStartingWithIt) {
    // A letter gives no notification in two cases: no row starts with it, or the search comes back
    // to the row already selected.
    struct Case {
        WCHAR letter;
        int selection;
        bool notified;
    };
    // Rows: Left-Center, Top-Center, Center-Center, Page-Center; the search
    // starts after the current row and wraps.
    const Case cases[] = {{u'c', 2, true}, {u'T', 1, true}, {u'l', 0, true}, {u'x', 0, false}, {u'L', 0, false}};
    SetFocus(combo_);
    // The cases build on each other. From row 2, T passes 3 and 0 and stops at 1; from 1, l goes
    // by way of 2 and 3 to 0; x finds nothing and leaves 0; L wraps round to 0 itself, so nothing
    // changes.
    for (const Case& c : cases) {
        Commands().clear();
        orvale::platform::InjectChar(c.letter);
        EXPECT_EQ(automation::Selection(combo_), c.selection) << "letter " << static_cast<char>(c.letter);
        EXPECT_EQ(!Notifications(kDropList).empty(), c.notified) << "letter " << static_cast<char>(c.letter);
    }
}

TEST_F(ComboTest, GetComboBoxInfoRefusesOtherWindowsAndBadSizes) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The size is right here, so the refusal can come only from the window being a check box.
    EXPECT_FALSE(GetComboBoxInfo(GetDlgItem(dialog_, kCheck), &info));
    info.cbSize = 4;
    EXPECT_FALSE(GetComboBoxInfo(combo_, &info));
    EXPECT_FALSE(GetComboBoxInfo(nullptr, &info));
}

}  // namespace
