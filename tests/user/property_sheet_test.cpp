// Property sheets: the order of the page notifications for switching pages,
// OK, Apply and Cancel; Apply enabled by PSM_CHANGED; PSM_PRESSBUTTON; titles.
#include "test_dialogs.h"

#include "platform/user_hooks.h"

#include <string>
#include <vector>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// PageProc writes here and the tests compare the whole list, so order matters. The vector lives as
// long as the program, which is why SetUp empties it before each test.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// What PageProc answers to PSN_KILLACTIVE: zero lets the page go, TRUE keeps it active. SetUp puts
// it back to 0 so that one test's refusal does not reach the next.
LONG_PTR g_killActiveAnswer = 0;

// Serves both pages and tells them apart by the number kept in DWLP_USER since WM_INITDIALOG.
// Answers to notifications travel through DWLP_MSGRESULT, and the TRUE returned tells the dialog
// manager to use them.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // For a property page, lParam points to the PROPSHEETPAGEW it was created from, so the
        // page number is one step further, in psp->lParam.
        auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
        Log().push_back("init " + std::to_string(psp->lParam));
        SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        // The sheet is the page's parent. This sends it PSM_CHANGED, which is what enables its
        // Apply button.
        PropSheet_Changed(GetParent(page), page);
        return TRUE;
    }
    if (message != WM_NOTIFY) return FALSE;
    const auto* notify = reinterpret_cast<PSHNOTIFY*>(lParam);
    const std::string who = std::to_string(GetWindowLongPtrW(page, DWLP_USER));
    switch (notify->hdr.code) {
        case PSN_SETACTIVE: Log().push_back("setactive " + who); break;
        case PSN_KILLACTIVE:
            Log().push_back("killactive " + who);
            // Returns at once after storing the answer, because the store after the switch would
            // overwrite it with PSNRET_NOERROR.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, g_killActiveAnswer);
            return TRUE;
        // The lParam of PSHNOTIFY is nonzero when OK caused the notification, so OK logs "apply 1
        // ok" and the Apply button logs "apply 1".
        case PSN_APPLY: Log().push_back("apply " + who + (notify->lParam ? " ok" : "")); break;
        case PSN_RESET: Log().push_back("reset " + who); break;
        default: return FALSE;
    }
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

class PropertySheetTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        Log().clear();
        g_killActiveAnswer = 0;
        for (int i = 0; i < 2; ++i) {
            pages[i] = PROPSHEETPAGEW{};
            pages[i].dwSize = sizeof(PROPSHEETPAGEW);
            pages[i].hInstance = Module();
            pages[i].pszTemplate = MAKEINTRESOURCEW(i == 0 ? kPageOne : kPageTwo);
            pages[i].pfnDlgProc = PageProc;
            // Pages are numbered from 1 in the log, so "init 1" belongs to pages[0], the page with
            // index 0 for PropSheet_SetCurSel.
            pages[i].lParam = i + 1;
        }
        // Makes the sheet take this page's title from string 300 of the module, "Titled", instead
        // of the caption "Second" in its template.
        pages[1].dwFlags = PSP_USETITLE;
        pages[1].pszTitle = MAKEINTRESOURCEW(300);
        header = PROPSHEETHEADERW{};
        header.dwSize = sizeof header;
        // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of page structures rather than
        // page handles. PSH_PROPTITLE adds the word "Properties" to the caption.
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
        header.hInstance = Module();
        header.pszCaption = u"Laser";
        header.nPages = 2;
        // The header points at the fixture's own array, so a test can still change pages[1] before
        // it calls PropertySheetW.
        header.ppsp = pages;
    }
    PROPSHEETPAGEW pages[2];
    PROPSHEETHEADERW header;
};

TEST_F(PropertySheetTest, OkAppliesEveryCreatedPageAfterTheCurrentOneLetsGo) {
    std::u16string caption;
    // The handler has to be registered before PropertySheetW, which does not return until the
    // sheet is closed. The handler runs inside that call and closes the sheet itself.
    automation::OnNextModal([&](automation::Modal& modal) {
        EXPECT_EQ(modal.Kind(), automation::ModalKind::PropertySheet);
        caption = modal.Caption();
        PropSheet_SetCurSel(modal.Window(), nullptr, 1);
        PropSheet_SetCurSel(modal.Window(), nullptr, 0);
        automation::Click(modal.Window(), IDOK);
    });
    EXPECT_EQ(PropertySheetW(&header), 1);
    EXPECT_EQ(caption, u"Laser Properties");
    // Page 2 is created when it is first selected, hence "init 2" after "killactive 1"; going back
    // to page 1 brings no second init. OK asks the current page alone to let go, then applies both
    // pages.
    const std::vector<std::string> expected{"init 1", "setactive 1", "killactive 1", "init 2", "setactive 2",
                                            "killactive 2", "setactive 1", "killactive 1", "apply 1 ok", "apply 2 ok"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(PropertySheetTest, TellsItsPageTitlesByIndex) {
    std::vector<std::u16string> titles;
    LRESULT beyond = 0;
    automation::OnNextModal([&](automation::Modal& modal) {
        for (int i = 0; i < 2; ++i) {
            WCHAR title[128] = {};
            const LRESULT n = SendMessageW(modal.Window(), orvale::platform::kSheetPageTitleMessage, i,
                                           reinterpret_cast<LPARAM>(title));
            // The message's result is the length of the title and sets the length of the string,
            // so the rest of the 128-character buffer is left out.
            titles.emplace_back(title, static_cast<std::size_t>(n));
        }
        WCHAR unused[128];
        // The sheet has pages 0 and 1, so index 2 is the first one past the end and is answered
        // with -1.
        beyond = SendMessageW(modal.Window(), orvale::platform::kSheetPageTitleMessage, 2, reinterpret_cast<LPARAM>(unused));
        automation::Click(modal.Window(), IDCANCEL);
    });
    PropertySheetW(&header);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], u"Titled") << "the title given by string resource";
    EXPECT_EQ(beyond, -1);
}

TEST_F(PropertySheetTest, ApplyIsEnabledByAChangeAndKeepsTheSheetOpen) {
    // Each flag starts as the opposite of what is expected below, so the test also fails if the
    // handler is not run.
    bool enabledBefore = true;
    bool enabledAfterChange = false;
    bool enabledAfterApply = true;
    automation::OnNextModal([&](automation::Modal& modal) {
        HWND sheet = modal.Window();
        HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
        enabledBefore = automation::IsEnabled(apply);
        // The edit control reports EN_CHANGE to the page, and PageProc passes it on as
        // PropSheet_Changed.
        automation::Type(automation::Find(automation::CurrentPage(sheet), kPageEdit), u"x");
        enabledAfterChange = automation::IsEnabled(apply);
        automation::Click(apply);
        enabledAfterApply = automation::IsEnabled(apply);
        automation::Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(PropertySheetW(&header), 1) << "changes were applied";
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfterChange);
    EXPECT_FALSE(enabledAfterApply);
    // Apply lets the page go, applies it without " ok" and activates it again; Cancel then resets
    // it. Page 2 was not visited, so it was not created and has no entries.
    const std::vector<std::string> expected{"init 1", "setactive 1", "killactive 1", "apply 1", "setactive 1", "reset 1"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(PropertySheetTest, CancelResetsThePagesAndAPageCanRefuseToLetGo) {
    g_killActiveAnswer = TRUE;
    automation::OnNextModal([&](automation::Modal& modal) {
        PropSheet_SetCurSel(modal.Window(), nullptr, 1);
        // The number in DWLP_USER identifies the page, so 1 shows that the switch to index 1 did
        // not happen.
        EXPECT_EQ(GetWindowLongPtrW(automation::CurrentPage(modal.Window()), DWLP_USER), 1) << "page 1 refused to leave";
        automation::Click(modal.Window(), IDOK);
        EXPECT_TRUE(IsWindow(modal.Window())) << "nor can OK close the sheet";
        // Cancelling does not ask the page to let go, so Escape closes the sheet although the
        // answer is still TRUE.
        automation::PressKey(VK_ESCAPE, modal.Window());
    });
    EXPECT_EQ(PropertySheetW(&header), 0);
    // The two killactive entries are the refused page switch and the refused OK. No apply follows
    // either of them.
    const std::vector<std::string> expected{"init 1", "setactive 1", "killactive 1", "killactive 1", "reset 1"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(PropertySheetTest, PressButtonIsPostedAndPrematurePagesAreCreatedAtOnce) {
    // Added with |= so that PSP_USETITLE from SetUp stays set.
    pages[1].dwFlags |= PSP_PREMATURE;
    automation::OnNextModal([&](automation::Modal& modal) {
        // The press is posted, so it is handled by the sheet's message loop after this handler has
        // returned.
        PropSheet_PressButton(modal.Window(), PSBTN_OK);
        EXPECT_TRUE(IsWindow(modal.Window())) << "the press waits in the queue";
    });
    EXPECT_EQ(PropertySheetW(&header), 1);
    // Page 2 is created before page 1. It does not become active, yet OK applies it, because being
    // created is enough.
    const std::vector<std::string> expected{"init 2", "init 1", "setactive 1", "killactive 1", "apply 1 ok", "apply 2 ok"};
    EXPECT_EQ(Log(), expected);
}

// No handler is registered here, so the sheet closes as if cancelled: the result is 0 and page 1
// gets its reset last.
TEST_F(PropertySheetTest, UnattendedSheetIsCancelled) {
    EXPECT_EQ(PropertySheetW(&header), 0);
    EXPECT_EQ(Log().back(), "reset 1");
}

}  // namespace
