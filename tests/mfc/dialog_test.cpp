// Dialogs: modal runs through the platform's dialog loop, modeless child
// dialogs, the object attached before any control exists and before
// WM_INITDIALOG, and data exchange with its failure path.
#include "mfc_fixture.h"

#include <string>
#include <vector>

using namespace mfc_test;
namespace automation = orvale::automation;

namespace {

// Notes that the library called PreSubclassWindow, the hook that runs while an existing window is
// being bound to this object. The flag is never cleared, so it shows that binding took place at
// some time, while m_hWnd shows whether it still holds.
class RecordingButton : public CButton {
public:
    bool preSubclassed = false;

protected:
    void PreSubclassWindow() override { preSubclassed = true; }
};

// Dialog that writes down what it sees while it starts up, so that a test can check it after
// DoModal has returned and the window is gone. The initial 12 and 1 are what the controls must
// show first, and what the fields must keep when an exchange fails.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(kDialog) {}

    int number = 12;
    int checked = 1;
    UINT firstMessage = 0;
    bool controlsAtFirstMessage = true;
    bool attachedAtInit = false;
    bool buttonBoundAtInit = false;
    RecordingButton button;

    BOOL OnInitDialog() override {
        // Read ahead of the base call, so a true value proves the attachment was made before this
        // class's own initialisation ran.
        attachedAtInit = m_hWnd != nullptr && CWnd::FromHandlePermanent(m_hWnd) == this;
        // The base class loads the controls through DoDataExchange here. The button has no window
        // until this returns, so the next check can't move above it.
        const BOOL result = CDialog::OnInitDialog();
        buttonBoundAtInit = button.preSubclassed && button.m_hWnd == ::GetDlgItem(m_hWnd, kPlainButton);
        return result;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Zero stands for "nothing received yet", so the first message with a nonzero number is
        // kept and later ones leave both fields alone.
        if (firstMessage == 0) {
            firstMessage = message;
            controlsAtFirstMessage = ::GetWindow(m_hWnd, GW_CHILD) != nullptr;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    // Serves both directions, and dx knows which. The order matters: a number that fails to parse
    // leaves the function at DDX_Text, so DDX_Check isn't reached and checked keeps its old value.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kPlainButton, button);
        DDX_Text(dx, kNumber, number);
        DDX_Check(dx, kCheck, checked);
    }
};

TEST_F(MfcTest, DoModalRunsThroughTheDialogLoopAndEndsWithTheButtonsResult) {
    struct Case {
        int button;
        INT_PTR result;
    };
    for (const Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        ExchangeDialog dialog;
        HWND seen = nullptr;
        // Queued ahead of DoModal, which doesn't return until the dialog has ended; a handler set
        // afterwards would come too late.
        automation::OnNextModal([&](automation::Modal& modal) {
            seen = modal.Window();
            automation::Click(modal.Window(), c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_NE(seen, nullptr);
        EXPECT_FALSE(IsWindow(seen));
        EXPECT_EQ(dialog.m_hWnd, nullptr) << "the object lets go of its destroyed window";
        // The button goes with its parent: destroying the dialog destroys its children, and the
        // bound object has to drop its handle as well.
        EXPECT_EQ(dialog.button.m_hWnd, nullptr);
    }
}

// No handler is queued here, so nothing answers the dialog, and DoModal must still return instead
// of waiting.
TEST_F(MfcTest, DoModalWithNobodyAtTheScreenIsCancelled) {
    ExchangeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(MfcTest, EndDialogGivesDoModalItsValue) {
    ExchangeDialog dialog;
    // 77 is the id of no control in the template, so this result can't come from a button.
    automation::OnNextModal([&](automation::Modal&) { dialog.EndDialog(77); });
    EXPECT_EQ(dialog.DoModal(), 77);
}

// kMissingDialog is absent from the fixture's resource table. The result -1 differs from IDCANCEL,
// so a caller can tell a failed creation from a cancelled dialog.
TEST_F(MfcTest, ADialogWithoutTemplateFailsWithMinusOne) {
    CDialog dialog(kMissingDialog);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(MfcTest, TheObjectIsAttachedBeforeAnyControlAndBeforeInitialisation) {
    ExchangeDialog dialog;
    automation::OnNextModal([&](automation::Modal& modal) { automation::Click(modal.Window(), IDCANCEL); });
    dialog.DoModal();
    EXPECT_EQ(dialog.firstMessage, static_cast<UINT>(WM_SETFONT));
    EXPECT_FALSE(dialog.controlsAtFirstMessage);
    EXPECT_TRUE(dialog.attachedAtInit);
    EXPECT_TRUE(dialog.buttonBoundAtInit) << "DDX_Control subclasses in the initialisation";
}

TEST_F(MfcTest, ModelessChildDialogsAreCreatedInsideTheirParent) {
    ExchangeDialog parent;
    // The child is created inside the handler because the parent has a window only while its
    // DoModal is running.
    automation::OnNextModal([&](automation::Modal& modal) {
        CDialog child;
        ASSERT_TRUE(child.Create(kChildDialog, &parent));
        EXPECT_EQ(::GetParent(child.m_hWnd), modal.Window());
        EXPECT_TRUE(GetWindowLongW(child.m_hWnd, GWL_STYLE) & WS_CHILD);
        EXPECT_TRUE(child.DestroyWindow());
        EXPECT_EQ(child.m_hWnd, nullptr);
        automation::Click(modal.Window(), IDOK);
    });
    EXPECT_EQ(parent.DoModal(), IDOK);
}

TEST_F(MfcTest, DataExchangeLoadsAndStoresIntegersAndChecks) {
    struct Case {
        std::u16string typed;
        int stored;
    };
    // The edges are blanks around a number, a sign, zero and 2147483647, the largest value a
    // 32-bit int holds.
    for (const Case& c : {Case{u"42", 42}, Case{u"  -7 ", -7}, Case{u"0", 0}, Case{u"2147483647", 2147483647}}) {
        ExchangeDialog dialog;
        automation::OnNextModal([&](automation::Modal& modal) {
            // The text and the tick come from the dialog's initial 12 and 1, loaded before the
            // handler runs.
            EXPECT_EQ(automation::Text(modal.Window(), kNumber), u"12");
            EXPECT_TRUE(automation::IsChecked(automation::Find(modal.Window(), kCheck)));
            automation::Type(automation::Find(modal.Window(), kNumber), c.typed);
            automation::Check(automation::Find(modal.Window(), kCheck), false);
            automation::Click(modal.Window(), IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.number, c.stored);
        EXPECT_EQ(dialog.checked, 0);
    }
}

TEST_F(MfcTest, AnIntegerThatDoesNotParseFailsTheExchangeWithItsMessage) {
    // The cases are trailing letters, nothing at all, a fraction, a number too big for a 32-bit
    // int, and no digits.
    for (const std::u16string typed : {u"12x", u"", u"4.5", u"99999999999", u"x"}) {
        ExchangeDialog dialog;
        BOOL exchanged = TRUE;
        HWND focusAfter = nullptr;
        HWND edit = nullptr;
        automation::OnNextModal([&](automation::Modal& modal) {
            edit = automation::Find(modal.Window(), kNumber);
            automation::Type(edit, typed);
            automation::Check(automation::Find(modal.Window(), kCheck), false);
            // The failing exchange puts up a message box and waits for it, so the answer has to be
            // queued before UpdateData is called.
            automation::OnNextModal([](automation::Modal& box) { box.Answer(IDOK); });
            exchanged = dialog.UpdateData(TRUE);
            // Taken at once, before the click on OK can move the focus.
            focusAfter = GetFocus();
            // OK runs the same exchange again and brings up a second box, which needs an answer of
            // its own.
            automation::OnNextModal([](automation::Modal& box) { box.Answer(IDOK); });
            automation::Click(modal.Window(), IDOK);  // OK with the bad text keeps the dialog open
            EXPECT_TRUE(IsWindow(modal.Window()));
            automation::Click(modal.Window(), IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(exchanged) << "text \"" << std::string(typed.begin(), typed.end()) << "\"";
        EXPECT_EQ(focusAfter, edit);
        EXPECT_EQ(dialog.number, 12);
        EXPECT_EQ(dialog.checked, 1) << "the exchange stops at the failing field";
        const auto& turns = automation::Turns();
        // The dialog itself is turn 0, the box from UpdateData turn 1 and the box from OK turn 2,
        // so index 1 below is valid only with this check passed.
        ASSERT_GE(turns.size(), 3u);
        EXPECT_EQ(turns[1].kind, automation::ModalKind::MessageBox);
        EXPECT_EQ(turns[1].text, u"Please enter an integer.");
        EXPECT_EQ(turns[1].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        // Turns are counted from the start of the log, so it must be empty again before the next
        // text is tried.
        automation::Reset();
    }
}

}  // namespace
