// The common property sheet UI as the driver user interface calls it:
// compstui.dll loaded by name, the reasons in their order, the pages added
// through pfnComPropSheet, the about callback and the result.
#include "automation.h"
#include "compstui.h"
#include "platform/dialog_template.h"
#include "platform_test/user_control.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace automation = orvale::automation;
using orvale::platform::DialogItemTemplate;
using orvale::platform::DialogTemplate;

namespace {

// Plays the part of a printer driver's user interface and checks how compstui.dll calls it back.
// CommonPropertySheetUIW calls SheetFunction once for each reason; at the first it adds the pages,
// later it names the sheet, takes the result and cleans up. The page procedures and SheetFunction
// write what happens to a shared Trace, which the tests compare with the expected order. An
// automation handler, set before the call, presses the buttons while the sheet is open.
constexpr WORD kGeneral = 3300;
constexpr WORD kAdvanced = 3082;

const DialogItemTemplate kGeneralItems[] = {
    {3310, u"BUTTON", u"Vector Sorting", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 80, 10}};
// The id kGeneral is what the page later gives as its template, so the two must stay equal.
const DialogTemplate kGeneralDialog{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kGeneral,
                                    WS_CHILD, 0, 0, 0, 326, 185, u"General", 8, u"MS Sans Serif", kGeneralItems,
                                    std::size(kGeneralItems)};
const DialogItemTemplate kAdvancedItems[] = {
    {3089, u"BUTTON", u"Bottom-Up Engraving", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 90, 10}};
const DialogTemplate kAdvancedDialog{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kAdvanced,
                                     WS_CHILD, 0, 0, 0, 327, 185, u"Advanced", 8, u"MS Sans Serif", kAdvancedItems,
                                     std::size(kAdvancedItems)};
const ORVALE_RESOURCE kResources[] = {orvale::platform::DialogResource(kGeneralDialog),
                                      orvale::platform::DialogResource(kAdvancedDialog)};
const ORVALE_MODULE_RESOURCES kTable{sizeof(ORVALE_MODULE_RESOURCES), kResources, std::size(kResources), nullptr, 0};
// Registers the dialogs while globals are being initialised, before a test runs, so that the pages
// can find them through the program's own module handle.
const BOOL kRegistered = OrvaleRegisterModuleResources(&kTable);

// Holds both the switches a test sets before the run, such as addAdvanced and initResult, and what
// the callbacks recorded. The address of context serves as user data that can be recognised when
// it comes back.
struct Trace {
    std::vector<std::string> events;
    bool addAdvanced = true;
    LONG initResult = 1;
    int context = 5;
    LPARAM pageParam = 0;
    ULONG_PTR result = 99;
    int aboutCalls = 0;
};
// The page procedures have no argument for the fixture, so they reach its trace here. SetUp sets
// it anew for each test, and the callbacks need it before they can run.
Trace* g_trace = nullptr;

INT_PTR CALLBACK GeneralProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // For a property page lParam points to its PROPSHEETPAGEW, whose own lParam is kept to be
        // compared with the sheet's user data.
        g_trace->pageParam = reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam;
        g_trace->events.push_back("general init");
        return TRUE;
    }
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
        g_trace->events.push_back("general apply");
        // A dialog procedure's return value only says that the message was handled. The answer
        // itself goes through DWLP_MSGRESULT, and PSNRET_NOERROR lets the sheet close.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

// Leaves PSN_APPLY unanswered and unrecorded, so no apply event for this page appears in the
// expected lists.
INT_PTR CALLBACK AdvancedProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) g_trace->events.push_back("advanced init");
    return FALSE;
}

// Runs when About is pressed, and checks that the user data arrives unchanged.
LONG CALLBACK AboutCallback(PCPSUICBPARAM param) {
    ++g_trace->aboutCalls;
    EXPECT_EQ(param->cbSize, sizeof(CPSUICBPARAM));
    EXPECT_EQ(param->Reason, CPSUICB_REASON_ABOUT);
    EXPECT_EQ(param->UserData, reinterpret_cast<ULONG_PTR>(&g_trace->context));
    return CPSUICB_ACTION_REINIT_ITEMS;
}

// The sheet built at the first reason points into these objects and is shown only after
// SheetFunction has returned, so they must outlive that call.
OPTPARAM g_params[3];
OPTTYPE g_type;
OPTITEM g_items[2];
DLGPAGE g_page;
COMPROPSHEETUI g_sheet;

// The meaning of lParam changes with the reason: the caller's own value at INIT, a header to fill
// in, or a result to read. info carries UserData and Result from one call to the next.
LONG CALLBACK SheetFunction(PPROPSHEETUI_INFO info, LPARAM lParam) {
    Trace& trace = *g_trace;
    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT: {
            trace.events.push_back("init " + std::to_string(lParam));
            EXPECT_EQ(info->cbSize, sizeof(PROPSHEETUI_INFO));
            EXPECT_EQ(info->lParamInit, 4321);
            // Leaves before a page is added and before UserData is set, which the DESTROY case
            // relies on when it expects 0.
            if (trace.initResult <= 0) return trace.initResult;
            for (auto& p : g_params) p = OPTPARAM{sizeof(OPTPARAM), 0, 0, const_cast<LPWSTR>(u"Raster"), 64000, 0, {}};
            // The count of 3 must match both the size of g_params and the three states of
            // TVOT_3STATES.
            g_type = OPTTYPE{sizeof(OPTTYPE), TVOT_3STATES, 0, 3, 0, g_params, 0, {}, {}};
            // Cleared each time, because these globals keep their values from one test to the
            // next.
            g_items[0] = OPTITEM{};
            g_items[0].cbSize = sizeof(OPTITEM);
            g_items[0].pName = const_cast<LPWSTR>(u"General");
            g_items[1] = OPTITEM{};
            g_items[1].cbSize = sizeof(OPTITEM);
            // One level below the item before it, so it appears under General in the tree.
            g_items[1].Level = 1;
            g_items[1].Flags = OPTIF_CALLBACK;
            g_items[1].pOptType = &g_type;
            g_items[1].DMPubID = DMPUB_USER;
            g_page = DLGPAGE{sizeof(DLGPAGE), 0, GeneralProc, const_cast<LPWSTR>(u"General"), 0, {}};
            g_page.DlgTemplateID = kGeneral;
            g_sheet = COMPROPSHEETUI{};
            g_sheet.cbSize = sizeof(COMPROPSHEETUI);
            // The first flag makes the About button call pfnCallBack; the second lets the user
            // change the options.
            g_sheet.Flags = CPSUIF_ABOUT_CALLBACK | CPSUIF_UPDATE_PERMISSION;
            g_sheet.hInstCaller = GetModuleHandleW(nullptr);
            g_sheet.pCallerName = const_cast<LPWSTR>(u"Quarne Win32 Driver");
            g_sheet.UserData = reinterpret_cast<ULONG_PTR>(&trace.context);
            g_sheet.pfnCallBack = AboutCallback;
            g_sheet.pOptItem = g_items;
            g_sheet.cOptItem = 2;
            g_sheet.pDlgPage = &g_page;
            g_sheet.cDlgPage = 1;
            g_sheet.pOptItemName = const_cast<LPWSTR>(u"Laser");
            g_sheet.CallerVersion = 0x0500;
            // A positive result is the number of pages added; zero or less means the call failed.
            const LONG_PTR added = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                         reinterpret_cast<LPARAM>(&g_sheet), 0);
            EXPECT_GT(added, 0);
            if (trace.addAdvanced) {
                PROPSHEETPAGEW page{};
                page.dwSize = sizeof page;
                // PSP_PREMATURE has the page created together with the sheet instead of when it is
                // first selected. That is why "advanced init" is recorded though no test opens the
                // tab.
                page.dwFlags = PSP_USETITLE | PSP_USEREFPARENT | PSP_PREMATURE;
                EXPECT_EQ(page.dwFlags, 0x448u);
                page.hInstance = GetModuleHandleW(nullptr);
                page.pszTemplate = MAKEINTRESOURCEW(kAdvanced);
                page.pfnDlgProc = AdvancedProc;
                page.pszTitle = u"Advanced";
                EXPECT_GT(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                reinterpret_cast<LPARAM>(&page), 0), 0);
            }
            // One page from g_sheet, and one more when Advanced was added.
            EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0), trace.addAdvanced ? 2 : 1);
            // Must still be there at DESTROY, which checks for 77.
            info->UserData = 77;
            info->Result = 0;
            return 1;
        }
        case PROPSHEETUI_REASON_GET_INFO_HEADER: {
            trace.events.push_back("header");
            auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
            EXPECT_EQ(header->cbSize, sizeof(PROPSHEETUI_INFO_HEADER));
            // Asks for the word Properties after the title, so Engraver becomes "Engraver
            // Properties".
            header->Flags = PSUIHDRF_PROPTITLE;
            header->pTitle = const_cast<LPWSTR>(u"Engraver");
            header->hInst = GetModuleHandleW(nullptr);
            header->IconID = 64062;
            return 1;
        }
        case PROPSHEETUI_REASON_SET_RESULT: {
            auto* result = reinterpret_cast<PSETRESULT_INFO>(lParam);
            trace.events.push_back("set result " + std::to_string(result->Result));
            // Hands the sheet's result on; this is how it reaches the DWORD that the caller of run
            // reads.
            info->Result = static_cast<ULONG_PTR>(result->Result);
            return 1;
        }
        case PROPSHEETUI_REASON_DESTROY:
            trace.events.push_back("destroy");
            // This reason also comes after a failed INIT, where UserData was never set and is
            // still 0.
            EXPECT_EQ(info->UserData, trace.initResult > 0 ? 77u : 0u);
            info->UserData = 0;
            return 1;
        default:
            return -1;
    }
}

using CommonPropertySheetUIWProc = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// Finds the library and its function by name, as a driver would, and gives each test a fresh trace
// and window state.
class CompstuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)kRegistered;
        orvale::platform::ResetWindowManager();
        automation::Reset();
        g_trace = &trace;
        module = LoadLibraryA("compstui.dll");
        ASSERT_NE(module, nullptr);
        run = reinterpret_cast<CommonPropertySheetUIWProc>(GetProcAddress(module, "CommonPropertySheetUIW"));
        ASSERT_NE(run, nullptr);
    }
    void TearDown() override {
        automation::Reset();
        // TearDown also runs when an ASSERT in SetUp has failed, so module may be null here.
        if (module) FreeLibrary(module);
        orvale::platform::ResetWindowManager();
    }
    Trace trace;
    HMODULE module = nullptr;
    CommonPropertySheetUIWProc run = nullptr;
};

TEST_F(CompstuiTest, ReasonsComeInOrderAndOkGivesResultOne) {
    std::u16string caption;
    std::vector<std::u16string> tabs;
    // Must be set before run, which does not return until the sheet is closed. The strings
    // captured by reference live past that point.
    automation::OnNextModal([&](automation::Modal& modal) {
        caption = modal.Caption();
        EXPECT_NE(automation::FindByText(modal.Window(), u"About..."), nullptr);
        automation::Click(automation::FindByText(modal.Window(), u"About..."));
        automation::Click(modal.Window(), IDOK);
    });
    // A value that is no valid outcome, so the check below also shows that run wrote to it.
    DWORD result = 12345;
    EXPECT_EQ(run(nullptr, SheetFunction, 4321, &result), CPSUI_OK);
    EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
    EXPECT_EQ(caption, u"Engraver Properties");
    EXPECT_EQ(trace.aboutCalls, 1);
    EXPECT_EQ(trace.pageParam, reinterpret_cast<LPARAM>(&trace.context)) << "the page's lParam is the sheet's user data";
    // Advanced was added second but starts first, because it is created with the sheet, while
    // General waits until it is shown. Apply comes before the result is passed on.
    const std::vector<std::string> expected{"init 4321", "header", "advanced init", "general init", "general apply",
                                            "set result 1", "destroy"};
    EXPECT_EQ(trace.events, expected);
}

TEST_F(CompstuiTest, CancelGivesResultZero) {
    trace.addAdvanced = false;
    automation::OnNextModal([](automation::Modal& modal) { automation::Click(modal.Window(), IDCANCEL); });
    DWORD result = 12345;
    // Cancelling is no failure of the call, so run still returns CPSUI_OK and only result tells.
    // Without an apply, the list below goes straight from the page's start to the result.
    EXPECT_EQ(run(nullptr, SheetFunction, 4321, &result), CPSUI_OK);
    EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
    const std::vector<std::string> expected{"init 4321", "header", "general init", "set result 0", "destroy"};
    EXPECT_EQ(trace.events, expected);
}

TEST_F(CompstuiTest, AFailedInitIsDestroyedAndReported) {
    // No modal handler is set, because the sheet is never shown: the events go from init to
    // destroy without a header or a result.
    trace.initResult = -1;
    DWORD result = 12345;
    EXPECT_LT(run(nullptr, SheetFunction, 4321, &result), 0);
    EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
    const std::vector<std::string> expected{"init 4321", "destroy"};
    EXPECT_EQ(trace.events, expected);
}

TEST_F(CompstuiTest, OptionItemsOfTheWrongSizeAreRefused) {
    struct Probe {
        static LONG CALLBACK Function(PPROPSHEETUI_INFO info, LPARAM) {
            // The other reasons succeed, so the failure of run can only come from what happens at
            // INIT.
            if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
            OPTITEM item{};
            // Deliberately different from sizeof(OPTITEM); this is the one fault the call is meant
            // to report.
            item.cbSize = 80;
            DLGPAGE page{sizeof(DLGPAGE), 0, GeneralProc, const_cast<LPWSTR>(u"General"), 0, {}};
            page.DlgTemplateID = kGeneral;
            COMPROPSHEETUI sheet{};
            sheet.cbSize = sizeof sheet;
            sheet.hInstCaller = GetModuleHandleW(nullptr);
            sheet.pCallerName = const_cast<LPWSTR>(u"x");
            sheet.pOptItem = &item;
            sheet.cOptItem = 1;
            sheet.pDlgPage = &page;
            sheet.cDlgPage = 1;
            LONG error = 0;
            // The refusal returns 0 pages, and the reason comes back through the pointer in the
            // last argument.
            EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                            reinterpret_cast<LPARAM>(&sheet), reinterpret_cast<LPARAM>(&error)), 0);
            EXPECT_EQ(error, ERR_CPSUI_INVALID_OPTITEM_CBSIZE);
            // Reports success although no page was added, so run itself must notice the empty
            // sheet and return ERR_CPSUI_NO_PROPSHEETPAGE.
            return 1;
        }
    };
    DWORD result = 0;
    EXPECT_EQ(run(nullptr, Probe::Function, 0, &result), ERR_CPSUI_NO_PROPSHEETPAGE);
}

}  // namespace
