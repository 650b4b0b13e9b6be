// The test program's dialog templates, registered as its resources.
#include "test_dialogs.h"

#include <iterator>

namespace test_dialogs {
namespace {

using orvale::platform::DialogItemTemplate;
using orvale::platform::DialogTemplate;

// Styles shared by the controls of these templates. WS_VISIBLE makes them appear together with
// their dialog.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Each entry gives id, class, text, style, position and size in dialog units, then an optional
// extended style that is zero when left out. The order of entries is also the tab order. WS_GROUP
// on radio A opens the group and on the label closes it, so A, B and C exclude each other.
const DialogItemTemplate kAllItems[] = {
    {kCheck, u"BUTTON", u"Check", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 60, 10},
    {kGroup, u"BUTTON", u"Group", kChild | BS_GROUPBOX, 70, 2, 80, 50},
    {kRadioA, u"BUTTON", u"A", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 75, 12, 40, 10},
    {kRadioB, u"BUTTON", u"B", kChild | BS_AUTORADIOBUTTON, 75, 24, 40, 10},
    {kRadioC, u"BUTTON", u"C", kChild | BS_AUTORADIOBUTTON, 75, 36, 40, 10},
    {kText, u"STATIC", u"Label:", kChild | WS_GROUP | SS_LEFT, 7, 60, 40, 8},
    {kEdit, u"EDIT", u"", kChild | WS_TABSTOP | ES_AUTOHSCROLL, 50, 58, 60, 12, WS_EX_CLIENTEDGE},
    {kDigits, u"EDIT", u"", kChild | WS_TABSTOP | ES_NUMBER, 115, 58, 30, 12, WS_EX_CLIENTEDGE},
    {kReadOnly, u"EDIT", u"fixed", kChild | ES_READONLY, 150, 58, 40, 12, WS_EX_CLIENTEDGE},
    {kDropList, u"COMBOBOX", u"", kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 7, 76, 80, 60},
    {kDropDown, u"COMBOBOX", u"", kChild | WS_TABSTOP | CBS_DROPDOWN, 95, 76, 80, 60},
    {kOwnerList, u"LISTBOX", u"", kChild | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL, 7, 94, 80, 40},
    {kScroll, u"SCROLLBAR", u"", kChild | SBS_HORZ, 95, 94, 100, 10},
    {kTrack, TRACKBAR_CLASSW, u"", kChild | WS_TABSTOP | TBS_AUTOTICKS, 95, 108, 100, 18},
    {kList, WC_LISTVIEWW, u"", kChild | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 7, 140, 150, 50, WS_EX_CLIENTEDGE},
    {kProgress, PROGRESS_CLASSW, u"", kChild, 165, 140, 60, 10},
    {kOwnerButton, u"BUTTON", u"Owner", kChild | WS_TABSTOP | BS_OWNERDRAW, 165, 156, 50, 14},
    {kOwnerStatic, u"STATIC", u"", kChild | SS_OWNERDRAW, 165, 174, 20, 16},
    {IDOK, u"BUTTON", u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 200, 7, 50, 14},
    {IDCANCEL, u"BUTTON", u"Cancel", kChild | WS_TABSTOP, 200, 24, 50, 14},
};

// Has no WS_VISIBLE, so a test that creates the dialog modeless must call ShowWindow itself. The
// template refers to kAllItems instead of holding the items, and std::size keeps the count right
// when a control is added.
const DialogTemplate kAllControlsDialog{
    orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kAllControls,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 260, 200, u"All Controls", 8, u"MS Sans Serif",
    kAllItems, std::size(kAllItems)};

const DialogItemTemplate kPageOneItems[] = {
    {kPageEdit, u"EDIT", u"", kChild | WS_TABSTOP, 7, 7, 80, 12, WS_EX_CLIENTEDGE},
};
// A property sheet uses the caption, "First", as the title of the page's tab unless the page sets
// PSP_USETITLE.
const DialogTemplate kPageOneDialog{
    orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kPageOne, WS_CHILD | WS_CAPTION, 0, 0, 0, 200,
    100, u"First", 8, u"MS Sans Serif", kPageOneItems, std::size(kPageOneItems)};
const DialogItemTemplate kPageTwoItems[] = {
    {kCheck, u"BUTTON", u"Option", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 80, 10},
};
// Narrower but taller than page one, 180 by 120 against 200 by 100, so neither page's size covers
// the other.
const DialogTemplate kPageTwoDialog{
    orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kPageTwo, WS_CHILD | WS_CAPTION, 0, 0, 0, 180,
    120, u"Second", 8, u"MS Sans Serif", kPageTwoItems, std::size(kPageTwoItems)};

// "SWATCH": a 2 x 2 bitmap, 24 bits, bottom-up rows padded to four bytes,
// all of it RGB(10, 20, 30).
const BYTE kSwatch[] = {
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,  0, 0, 0, 0, 0, 0, 0, 30, 20, 10, 30, 20, 10, 0, 0, 30, 20, 10, 30, 20, 10, 0, 0,
};

// The bitmap is found by its name. The dialogs are found by the ids in their templates, which
// tests pass through MAKEINTRESOURCEW.
const ORVALE_RESOURCE kResources[] = {
    ORVALE_RESOURCE{2, nullptr, 0, u"SWATCH", kSwatch, sizeof kSwatch},
    orvale::platform::DialogResource(kAllControlsDialog),
    orvale::platform::DialogResource(kPageOneDialog),
    orvale::platform::DialogResource(kPageTwoDialog),
};
// The title of the second page in the property sheet tests, which name it by the number 300.
const ORVALE_STRING_RESOURCE kStrings[] = {{300, u"Titled"}};
// Points at the arrays above, which have static storage and so stay valid for as long as the
// program runs.
const ORVALE_MODULE_RESOURCES kTable{sizeof(ORVALE_MODULE_RESOURCES), kResources, std::size(kResources), kStrings,
                                     std::size(kStrings)};
// Initialising this constant does the registration while the program starts, before main runs the
// tests. It must stay below kTable and the arrays, because objects within one source file are
// initialised from top to bottom.
const BOOL kRegistered = OrvaleRegisterModuleResources(&kTable);

}  // namespace

HINSTANCE Module() {
    (void)kRegistered;
    // A null name asks for the program's own executable, the module under which the tests look up
    // their resources.
    return GetModuleHandleW(nullptr);
}

// One list for the whole program. UserTest::SetUp does not empty it, so a test that compares the
// complete list has to clear it first.
std::vector<std::string>& Commands() {
    static std::vector<std::string> commands;
    return commands;
}

// Builds the same text that CommandLoggingProc logs: CommandOf(IDOK, BN_CLICKED) gives "1:0".
std::string CommandOf(int id, int code) { return std::to_string(id) + ":" + std::to_string(code); }

INT_PTR CALLBACK CommandLoggingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // The list has no sort style, so the strings keep this order and index 0, selected
            // next, is "Left-Center".
            for (const char16_t* mode : {u"Left-Center", u"Top-Center", u"Center-Center", u"Page-Center"})
                SendDlgItemMessageW(dialog, kDropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
            SendDlgItemMessageW(dialog, kDropList, CB_SETCURSEL, 0, 0);
            // MAKELPARAM puts the minimum in the low word and the maximum in the high word; FALSE
            // skips the redraw.
            SendDlgItemMessageW(dialog, kTrack, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
            return TRUE;
        case WM_COMMAND:
            Commands().push_back(CommandOf(LOWORD(wParam), HIWORD(wParam)));
            // Runs after the command is logged, so the closing click is in the list too. The
            // results 77 and 88 differ from IDOK and IDCANCEL, so a test can tell that they came
            // from this procedure.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam) == IDOK ? 77 : 88);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace test_dialogs
