// The dialog manager and the controls, through a dialog with every control
// kind, driven by automation and checked through the calls the pages make.
#include "test_dialogs.h"

#include <string>
#include <vector>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// What AllControlsProc saw, kept outside the dialog so that a test can check it after the windows
// are gone. Events are plain strings in order of arrival: "init param", "command id:code",
// "hscroll id:request:position", "lvchanged row:selected:param" and "lvdelete param".
struct Record {
    std::vector<std::string> events;
    std::vector<UINT> drawn;       // WM_DRAWITEM control ids
    std::vector<ULONG_PTR> deleted;  // WM_DELETEITEM item data
    std::vector<DWORD> stages;     // trackbar custom-draw stages (with the part)
    int measured = 0;
    HWND initFocus = nullptr;
    LRESULT notifyResult = 0;
    // Becomes the answer to WM_INITDIALOG: true lets the dialog manager give the focus to the
    // control named in wParam, false leaves the focus to the procedure.
    bool returnFocusTrue = true;
};

// Points at the record of the running fixture. AllControlsProc uses it without a check, so it must
// be set before a dialog with that procedure is created; SetUp does this.
Record* g_record = nullptr;

// The low word is the control id and the high word the notification code, so a click on button
// 1001 reads "1001:0".
std::string CommandName(WPARAM wParam) {
    return std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam));
}

// Fills the controls on WM_INITDIALOG, then writes down what the dialog manager and the controls
// send. It expects nothing itself; the tests compare the record afterwards.
INT_PTR CALLBACK AllControlsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Record& record = *g_record;
    switch (message) {
        case WM_INITDIALOG: {
            record.initFocus = reinterpret_cast<HWND>(wParam);
            record.events.push_back("init " + std::to_string(lParam));
            SendDlgItemMessageW(dialog, kDropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"1200 DPI"));
            SendDlgItemMessageW(dialog, kDropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u" 600 DPI"));
            // Starts on row 1 so that choosing row 0 later is a real change and brings a
            // CBN_SELCHANGE.
            SendDlgItemMessageW(dialog, kDropList, CB_SETCURSEL, 1, 0);
            SendDlgItemMessageW(dialog, kDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"wood.DAT"));
            // The owner-drawn list gets numbers in place of strings. They are its item data, and
            // come back in LB_GETITEMDATA, WM_DRAWITEM and WM_DELETEITEM.
            for (ULONG_PTR data : {11u, 22u, 33u}) SendDlgItemMessageW(dialog, kOwnerList, LB_ADDSTRING, 0, static_cast<LPARAM>(data));
            SetScrollRange(GetDlgItem(dialog, kScroll), SB_CTL, 1, 100, FALSE);
            SetScrollPos(GetDlgItem(dialog, kScroll), SB_CTL, 50, TRUE);
            SendDlgItemMessageW(dialog, kTrack, TBM_SETRANGE, FALSE, MAKELPARAM(0, 6));
            // With the range 0 to 6 and the position at 0, a page of 2 makes one page down land on
            // 2.
            SendDlgItemMessageW(dialog, kTrack, TBM_SETPAGESIZE, 0, 2);
            HWND list = GetDlgItem(dialog, kList);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 80;
            column.pszText = const_cast<LPWSTR>(u"Name");
            SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            for (int i = 0; i < 3; ++i) {
                std::u16string name = u"row" + std::u16string(1, static_cast<char16_t>(u'0' + i));
                LVITEMW item{};
                item.mask = LVIF_TEXT | LVIF_PARAM;
                item.iItem = i;
                // The name lives until the end of this pass, which is enough: the list view copies
                // the text while the message is being handled.
                item.pszText = name.data();
                // The parameter names a row independently of its index, which shifts when a row
                // above it is deleted; row 1 stays 101.
                item.lParam = 100 + i;
                SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            }
            SendDlgItemMessageW(dialog, kProgress, PBM_SETRANGE32, 0, 20);
            return record.returnFocusTrue;
        }
        case WM_COMMAND:
            record.events.push_back("command " + CommandName(wParam));
            // 77 and 88 differ from IDOK and IDCANCEL, so a result of 77 or 88 shows that the
            // dialog was ended by this line.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam) == IDOK ? 77 : 88);
            return TRUE;
        case WM_HSCROLL:
            // lParam is the handle of the scrolling control. The low word of wParam is the request
            // and the high word the position, so dragging the thumb of control 1013 to 30 gives
            // "hscroll 1013:4:30".
            record.events.push_back("hscroll " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) + ":" +
                                    std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == NM_CUSTOMDRAW && header->idFrom == kTrack) {
                auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
                // The stage leaves the top byte free, so the part is packed there:
                // CDDS_ITEMPREPAINT is 0x10001 and TBCD_THUMB is 2, which gives 0x02010001. Stages
                // that concern the whole control are expected with part 0.
                record.stages.push_back(draw->dwDrawStage | static_cast<DWORD>(draw->dwItemSpec << 24));
                LONG_PTR answer = CDRF_DODEFAULT;
                // Without this answer the control would send nothing after CDDS_PREPAINT; the
                // flags ask for one notice per part and one at the end.
                if (draw->dwDrawStage == CDDS_PREPAINT) answer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
                // The owner takes over the thumb and draws nothing, while the tics and the channel
                // keep their default painting.
                if (draw->dwDrawStage == CDDS_ITEMPREPAINT && draw->dwItemSpec == TBCD_THUMB) answer = CDRF_SKIPDEFAULT;
                // The return value of a dialog procedure just says whether the message was
                // handled. The answer the control reads must be stored in DWLP_MSGRESULT before
                // TRUE is returned.
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answer);
                return TRUE;
            }
            if (header->code == LVN_ITEMCHANGED) {
                auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
                // The exclusive or keeps just the bits that changed, so a notice about the focus
                // alone is not recorded. Old state 0 and new state LVIS_SELECTED give "lvchanged
                // row:1:param".
                if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)
                    record.events.push_back("lvchanged " + std::to_string(change->iItem) + ":" +
                                            std::to_string((change->uNewState & LVIS_SELECTED) ? 1 : 0) + ":" +
                                            std::to_string(change->lParam));
            }
            if (header->code == LVN_DELETEITEM) {
                record.events.push_back("lvdelete " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lParam)->lParam));
            }
            return FALSE;
        }
        case WM_MEASUREITEM:
            ++record.measured;
            // Sets the row height of the owner-drawn list; the count above shows that the owner
            // was asked at all.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 18;
            return TRUE;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            record.drawn.push_back(item->CtlID);
            if (item->CtlID == kOwnerList) {
                // The row's data becomes its red value, 11 giving RGB(11, 0, 0). The brush is made
                // for this one row and deleted at once.
                HBRUSH brush = CreateSolidBrush(RGB(item->itemData, 0, 0));
                FillRect(item->hDC, &item->rcItem, brush);
                DeleteObject(brush);
            }
            return TRUE;
        }
        case WM_DELETEITEM:
            // Kept in order of arrival, so a test can tell a row deleted by message from those
            // that go with the dialog.
            record.deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
            return TRUE;
        default:
            return FALSE;
    }
}

class DialogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_record = &record;
    }
    // The handler has to be in place before the dialog opens, because DialogBoxParamW returns only
    // when the dialog has ended. The handler acts while the dialog is up, and the value given to
    // EndDialog comes back from here.
    INT_PTR Run(automation::ModalHandler handler) {
        automation::OnNextModal(std::move(handler));
        return DialogBoxParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 1234);
    }
    // Matches the whole string anywhere in the record; it says nothing about order or how often
    // the event came.
    bool Saw(const std::string& event) const {
        return std::find(record.events.begin(), record.events.end(), event) != record.events.end();
    }
    Record record;
};

TEST_F(DialogTest, TemplateSizesFollowTheDialogUnitsOfMsSansSerif) {
    RECT rect{0, 0, 520, 297};
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 0);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(MapDialogRect(dialog, &rect));
    // The base units are 6 by 13 pixels, for 4 units across and 8 down: 520 * 6 / 4 = 780, and 297
    // * 13 / 8 = 482.6, rounded to 483.
    EXPECT_EQ(rect.right, 780);
    EXPECT_EQ(rect.bottom, 483);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 390);   // 260 units
    EXPECT_EQ(client.bottom, 325);  // 200 units
    RECT check;
    GetWindowRect(GetDlgItem(dialog, kCheck), &check);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    // 7 * 6 / 4 = 10.5, rounded up to 11.
    EXPECT_EQ(check.left - origin.x, 11);  // 7 units
    EXPECT_EQ(check.right - check.left, 90);
    DestroyWindow(dialog);
    // There is no template with id 999, so no window is made.
    EXPECT_EQ(CreateDialogParamW(Module(), MAKEINTRESOURCEW(999), nullptr, AllControlsProc, 0), nullptr);
}

TEST_F(DialogTest, InitDialogGetsTheParamAndTheFirstTabStopWhichGetsTheFocus) {
    HWND focusSeen = nullptr;
    const INT_PTR result = Run([&](automation::Modal& modal) {
        // The focus is read while the dialog is up. After Run the handle is merely compared, since
        // its window no longer exists.
        focusSeen = GetFocus();
        EXPECT_EQ(GetDlgCtrlID(focusSeen), kCheck);
        EXPECT_EQ(modal.Kind(), automation::ModalKind::Dialog);
        EXPECT_EQ(modal.Caption(), u"All Controls");
        automation::PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, 77) << "Enter presses the default button";
    EXPECT_TRUE(Saw("init 1234"));
    ASSERT_NE(record.initFocus, nullptr);
    EXPECT_EQ(focusSeen, record.initFocus);
}

TEST_F(DialogTest, EscapeAndTheDefaultWithoutAutomationAnswerCancel) {
    EXPECT_EQ(Run([](automation::Modal&) { automation::PressKey(VK_ESCAPE); }), 88);
    // Escape arrives as an ordinary command with IDCANCEL, which is 2, and code 0; the procedure
    // then ends the dialog with 88.
    EXPECT_TRUE(Saw("command 2:0"));
    record.events.clear();
    // No handler is set for this dialog, so nothing in the test presses a key or a button.
    EXPECT_EQ(DialogBoxParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 0), 88)
        << "with nobody at the screen the dialog is left with Escape";
}

TEST_F(DialogTest, ButtonsCheckAndNotifyAsTheyAreClicked) {
    // checkedAfter is the state of all four buttons once the step is done, and it carries over to
    // the next step. A radio button clears the others of its group; the check box toggles by
    // itself, so clicking it a second time leaves kRadioC checked.
    struct Step {
        int id;
        std::vector<int> checkedAfter;  // of kCheck, kRadioA, kRadioB, kRadioC
    };
    const std::vector<Step> steps{{kCheck, {1, 0, 0, 0}}, {kRadioB, {1, 0, 1, 0}}, {kRadioC, {1, 0, 0, 1}},
                                  {kCheck, {0, 0, 0, 1}}, {kRadioA, {0, 1, 0, 0}}};
    Run([&](automation::Modal& modal) {
        HWND dialog = modal.Window();
        for (const Step& step : steps) {
            automation::Click(dialog, step.id);
            const int ids[] = {kCheck, kRadioA, kRadioB, kRadioC};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(IsDlgButtonChecked(dialog, ids[k]), static_cast<UINT>(step.checkedAfter[k]))
                    << "after clicking " << step.id << ", button " << ids[k];
            }
        }
        // Works by message instead of a click: the steps left kRadioA checked, and this call
        // checks kRadioB and clears the rest of the range.
        CheckRadioButton(dialog, kRadioA, kRadioC, kRadioB);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), static_cast<UINT>(BST_UNCHECKED));
        EnableWindow(GetDlgItem(dialog, kCheck), FALSE);
        // The box was left unchecked by the fourth step, so a click that got through would show up
        // as checked.
        automation::Click(dialog, kCheck);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), static_cast<UINT>(BST_UNCHECKED)) << "a disabled box ignores the mouse";
        automation::Click(dialog, IDOK);
    });
    // The 0 after the id is BN_CLICKED.
    EXPECT_TRUE(Saw("command 1001:0"));
    EXPECT_TRUE(Saw("command 1003:0"));
}

TEST_F(DialogTest, EditsNotifyEveryChangeAndKeepTheirRules) {
    std::u16string typed;
    std::u16string digits;
    std::u16string fixed;
    Run([&](automation::Modal& modal) {
        HWND dialog = modal.Window();
        automation::Type(GetDlgItem(dialog, kEdit), u"215.9");
        // The texts are copied out while the controls still exist; by the time Run returns the
        // dialog is gone.
        typed = automation::Text(dialog, kEdit);
        automation::Type(GetDlgItem(dialog, kDigits), u"1a2");
        digits = automation::Text(dialog, kDigits);
        // The typing goes to a read-only edit, which must still hold the text it had before.
        automation::Type(GetDlgItem(dialog, kReadOnly), u"changed");
        fixed = automation::Text(dialog, kReadOnly);
        SetDlgItemTextW(dialog, kEdit, u"0.04");
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(typed, u"215.9");
    EXPECT_EQ(digits, u"12") << "a digits-only edit refuses letters";
    EXPECT_EQ(fixed, u"fixed");
    const auto changes = std::count(record.events.begin(), record.events.end(), "command 1007:" + std::to_string(EN_CHANGE));
    // "215.9" has five characters, and replacing the whole text counts as one change however long
    // it is. The typing into the other two edits is logged under other ids and is not counted.
    EXPECT_EQ(changes, 5 + 1) << "one per typed character and one for SetDlgItemTextW";
}

TEST_F(DialogTest, CombosAndListsChooseAsAUserDoesAndTellTheOwner) {
    int dropSelection = -1;
    std::u16string dropText;
    std::u16string comboEdit;
    int ownerSelection = -1;
    LRESULT data = 0;
    Run([&](automation::Modal& modal) {
        HWND dialog = modal.Window();
        automation::ChooseItem(GetDlgItem(dialog, kDropList), 0);
        dropSelection = automation::Selection(GetDlgItem(dialog, kDropList));
        dropText = automation::Text(dialog, kDropList);
        EXPECT_TRUE(automation::ChooseItem(GetDlgItem(dialog, kDropDown), u"wood.DAT"));
        comboEdit = automation::Text(dialog, kDropDown);
        automation::ChooseItem(GetDlgItem(dialog, kOwnerList), 2);
        ownerSelection = automation::Selection(GetDlgItem(dialog, kOwnerList));
        data = SendDlgItemMessageW(dialog, kOwnerList, LB_GETITEMDATA, 2, 0);
        // Deletes a row while the dialog is still open, so its data, 11, is recorded before the
        // rest. The data of the other two rows follows when the dialog is destroyed, which makes
        // three.
        SendDlgItemMessageW(dialog, kOwnerList, LB_DELETESTRING, 0, 0);
        automation::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(dropSelection, 0);
    EXPECT_EQ(dropText, u"1200 DPI");
    EXPECT_EQ(comboEdit, u"wood.DAT");
    EXPECT_TRUE(Saw("command 1010:" + std::to_string(CBN_SELCHANGE)));
    EXPECT_EQ(ownerSelection, 2);
    EXPECT_TRUE(Saw("command 1012:" + std::to_string(LBN_SELCHANGE)));
    EXPECT_EQ(data, 33);
    EXPECT_GE(record.measured, 1) << "an owner-drawn list asks its owner for the row height";
    // Stops the test here if nothing was recorded, because the next line reads the first element.
    ASSERT_GE(record.deleted.size(), 1u);
    EXPECT_EQ(record.deleted[0], 11u) << "the deleted row's data comes back to the owner";
    EXPECT_EQ(record.deleted.size(), 3u) << "the rows left are deleted with the dialog";
}

TEST_F(DialogTest, ScrollBarsAndTrackbarsSendTheirRequests) {
    int trackPosition = -1;
    Run([&](automation::Modal& modal) {
        HWND dialog = modal.Window();
        // SB_PAGERIGHT is request 3. The position word is filled for thumb requests, so this one
        // ends in 0 and the next, request 4, in 30.
        automation::Scroll(GetDlgItem(dialog, kScroll), SB_PAGERIGHT);
        automation::Scroll(GetDlgItem(dialog, kScroll), SB_THUMBPOSITION, 30);
        automation::Scroll(GetDlgItem(dialog, kTrack), TB_PAGEDOWN);
        trackPosition = automation::Position(GetDlgItem(dialog, kTrack));
        // The End key goes to the control that has the focus, so the trackbar must have it first.
        SetFocus(GetDlgItem(dialog, kTrack));
        automation::PressKey(VK_END);
        automation::Click(dialog, IDOK);
    });
    EXPECT_TRUE(Saw("hscroll 1013:3:0"));
    EXPECT_TRUE(Saw("hscroll 1013:4:30"));
    // 8 is SB_ENDSCROLL, which closes a scroll action.
    EXPECT_TRUE(Saw("hscroll 1013:8:0"));
    EXPECT_EQ(trackPosition, 2);
    EXPECT_TRUE(Saw("hscroll 1014:3:0"));
    // 7 is TB_BOTTOM, the request a trackbar sends for the End key.
    EXPECT_TRUE(Saw("hscroll 1014:7:0")) << "End on a focused trackbar";
}

TEST_F(DialogTest, ListViewsSelectOneRowAndReportChangesAndDeletions) {
    int selected = -1;
    Run([&](automation::Modal& modal) {
        HWND list = GetDlgItem(modal.Window(), kList);
        automation::ChooseItem(list, 1);
        automation::ChooseItem(list, 2);
        selected = automation::Selection(list);
        EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
        // Row 0 was not selected, so its deletion must add an "lvdelete 100" and no change of
        // selection.
        SendMessageW(list, LVM_DELETEITEM, 0, 0);
        automation::Click(modal.Window(), IDOK);
    });
    EXPECT_EQ(selected, 2);
    // Choosing row 2 first reports that row 1 lost the selection, then that row 2 gained it. Row 0
    // goes by message; 101 and 102 follow in order when the list is destroyed.
    const std::vector<std::string> expected{"lvchanged 1:1:101", "lvchanged 1:0:101", "lvchanged 2:1:102", "lvdelete 100",
                                            "lvdelete 101", "lvdelete 102"};
    std::vector<std::string> listEvents;
    // Keeps the list view's events, which share the prefix "lv", and drops the init and command
    // entries around them.
    for (const auto& e : record.events)
        if (e.rfind("lv", 0) == 0) listEvents.push_back(e);
    EXPECT_EQ(listEvents, expected);
}

TEST_F(DialogTest, OwnerDrawAndCustomDrawCallTheOwnerWhenPainted) {
    Run([&](automation::Modal& modal) {
        // Rendering makes the controls paint, and painting is what sends the draw messages. The
        // picture itself is not looked at beyond being there.
        HBITMAP picture = automation::Render(modal.Window());
        ASSERT_NE(picture, nullptr);
        DeleteObject(picture);
        automation::Click(modal.Window(), IDOK);
    });
    EXPECT_NE(std::find(record.drawn.begin(), record.drawn.end(), static_cast<UINT>(kOwnerButton)), record.drawn.end());
    EXPECT_NE(std::find(record.drawn.begin(), record.drawn.end(), static_cast<UINT>(kOwnerStatic)), record.drawn.end());
    // At least one WM_DRAWITEM for each of the three rows; more than one painting may have taken
    // place.
    EXPECT_GE(std::count(record.drawn.begin(), record.drawn.end(), static_cast<UINT>(kOwnerList)), 3);
    // The order of one full painting: the whole control, then tics, channel and thumb, then the
    // end. Skipping the default drawing of the thumb does not suppress the closing stage.
    const std::vector<DWORD> expected{CDDS_PREPAINT, CDDS_ITEMPREPAINT | (TBCD_TICS << 24),
                                      CDDS_ITEMPREPAINT | (TBCD_CHANNEL << 24), CDDS_ITEMPREPAINT | (TBCD_THUMB << 24),
                                      CDDS_POSTPAINT};
    // Guards the step back from the end of the vector below, which would leave the vector if fewer
    // stages had been recorded.
    ASSERT_GE(record.stages.size(), expected.size());
    // Compares just the last painting, since earlier ones may have put their stages in front.
    EXPECT_EQ(std::vector<DWORD>(record.stages.end() - expected.size(), record.stages.end()), expected);
}

}  // namespace

namespace {

// The template as its module keeps it, read through the resource calls.
LPCDLGTEMPLATEW LockedTemplate(int id) {
    // A step runs only if the one before it found something, so an unknown id ends in a null
    // pointer.
    HRSRC info = FindResourceW(Module(), MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = info ? LoadResource(Module(), info) : nullptr;
    return static_cast<LPCDLGTEMPLATEW>(loaded ? LockResource(loaded) : nullptr);
}

TEST_F(DialogTest, TemplatesInMemoryMakeTheSameDialogsModelessAndModal) {
    LPCDLGTEMPLATEW dialogTemplate = LockedTemplate(kAllControls);
    ASSERT_NE(dialogTemplate, nullptr);
    // The same template memory serves this modeless dialog and the modal one below, so creating a
    // dialog must leave it usable.
    HWND dialog = CreateDialogIndirectParamW(Module(), dialogTemplate, nullptr, AllControlsProc, 55);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Saw("init 55"));
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 390);
    EXPECT_NE(GetDlgItem(dialog, kCheck), nullptr);
    DestroyWindow(dialog);
    // The handler is set right before the modal call, after the modeless dialog is gone. Its click
    // on IDOK leads to the 77 expected below.
    automation::OnNextModal([](automation::Modal& modal) { automation::Click(modal.Window(), IDOK); });
    EXPECT_EQ(DialogBoxIndirectParamW(Module(), dialogTemplate, nullptr, AllControlsProc, 0), 77);
}

TEST_F(DialogTest, MemoryThatIsNotATemplateIsRefused) {
    const BYTE junk[256] = {};
    // Clears an error left by an earlier call, so the code read below must come from this refusal.
    SetLastError(0);
    EXPECT_EQ(CreateDialogIndirectParamW(Module(), reinterpret_cast<LPCDLGTEMPLATEW>(junk), nullptr, AllControlsProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // DialogBoxIndirectParamW reports failure as -1, whereas the modeless call returns a null
    // window.
    EXPECT_EQ(DialogBoxIndirectParamW(Module(), nullptr, nullptr, AllControlsProc, 0), -1);
    EXPECT_TRUE(automation::Turns().empty());
}

TEST_F(DialogTest, ADialogWhoseCreationIsMadeToFailGivesNoWindowUntilCleared) {
    // The fault is bound to the dialog id and not used up by one attempt: the modeless and the
    // modal call below both fail.
    orvale::platform::FailDialogCreation(kAllControls);
    EXPECT_EQ(CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(DialogBoxParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 0), -1);
    // Both calls passed 0, so an "init 0" would mean that the procedure had seen WM_INITDIALOG
    // although no dialog was to be made.
    EXPECT_FALSE(Saw("init 0"));
    // The fault holds until it is cleared; the creation that follows, with the same arguments as
    // the first, shows that nothing else stood in the way.
    orvale::platform::ClearDialogCreationFaults();
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 0);
    EXPECT_NE(dialog, nullptr);
    DestroyWindow(dialog);
}

}  // namespace

namespace {

// The x of a character in the edit's client area. A character scrolled out at the left has a
// negative x, so the word is read as signed: 0xFFF6 is -10 and not 65526. An index equal to the
// length of the text gives the place after the last character.
int PositionOf(HWND edit, std::size_t index) {
    return static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, index, 0)));
}

TEST_F(DialogTest, AnAutoScrollingEditKeepsTheCaretInView) {
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kAllControls), nullptr, AllControlsProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HWND edit = GetDlgItem(dialog, kEdit);  // ES_AUTOHSCROLL
    RECT client;
    GetClientRect(edit, &client);
    const std::u16string text = u"C:\\Users\\Engraver\\Documents\\orvale\\engraving_setting\\Wood.DAT";
    automation::Type(edit, text);
    EXPECT_LE(PositionOf(edit, text.size()), client.right) << "the end of the text, where the caret is";
    EXPECT_LT(PositionOf(edit, 0), 0) << "the start scrolled out at the left";
    // Home takes the caret to the start, so the view has to scroll back: the first character
    // returns to x = 1, its unscrolled place, and the end of the text runs out at the right.
    automation::PressKey(VK_HOME, edit);
    EXPECT_EQ(PositionOf(edit, 0), 1);
    EXPECT_GT(PositionOf(edit, text.size()), client.right);
    SendMessageW(edit, EM_SETSEL, text.size(), text.size());
    // Brings the caret, which the line above put at the end, into view; this is the way to scroll
    // after a selection made by message.
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_LE(PositionOf(edit, text.size()), client.right);
    // The edit is scrolled to its end at this point, so x = 1 afterwards shows that the new text
    // reset the scrolling.
    SetWindowTextW(edit, u"short");
    EXPECT_EQ(PositionOf(edit, 0), 1) << "new text starts unscrolled";

    HWND fixed = GetDlgItem(dialog, kDigits);  // no ES_AUTOHSCROLL
    // Digits, because this edit refuses letters. Without ES_AUTOHSCROLL the first character must
    // stay at x = 1 however much is typed.
    automation::Type(fixed, u"123456789012345678901234567890");
    EXPECT_EQ(PositionOf(fixed, 0), 1);
    DestroyWindow(dialog);
}

}  // namespace
