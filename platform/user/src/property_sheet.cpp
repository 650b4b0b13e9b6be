// Property sheets: pages from templates with their procedures, created when
// first shown (PSP_PREMATURE ones at once), PSN_SETACTIVE / PSN_KILLACTIVE on
// switching, OK and Apply (PSN_KILLACTIVE, then PSN_APPLY to every created
// page), Cancel (PSN_QUERYCANCEL, then PSN_RESET), Apply enabled by
// PSM_CHANGED, PSM_PRESSBUTTON, page titles and reference counts.
#include "window_manager.h"

#include "platform/dialog_template.h"
#include "platform/property_sheet.h"
#include "platform/user_hooks.h"
#include "winerror.h"

#include <algorithm>
#include <cstring>
#include <map>

// A property sheet runs as a modal dialog whose state is a Sheet on the stack of RunPropertySheet,
// found from the window handle through a map. Each page handle owns a copy of the caller's page
// data, and its dialog is made from that copy when the page is first activated, or at once if
// marked premature. Tab clicks and buttons lead to Activate, Apply or Cancel, which question the
// pages by WM_NOTIFY; the ended flag then stops the loop. Teardown runs in order: map entry,
// window, page handles, because the page dialogs were given pointers into those handles.
struct _PSP {
    std::vector<BYTE> bytes;  // the caller's PROPSHEETPAGEW and anything it appended
    // Points into the vector's storage, so the bytes must not be resized while a callback or
    // dialog procedure may hold the pointer.
    PROPSHEETPAGEW* Page() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

namespace orvale::user {
namespace {

constexpr int kIdAbout = 0x3022;
constexpr int kMargin = 7;
constexpr int kTabHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

// One tab of a sheet. The window stays null until CreatePage succeeds, and a failed creation is
// remembered so that it is not tried again.
struct SheetPage {
    HPROPSHEETPAGE handle = nullptr;
    HWND hwnd = nullptr;
    std::u16string title;
    bool changed = false;
    bool createFailed = false;
};

struct Sheet {
    HWND hwnd = nullptr;
    std::vector<SheetPage> pages;
    // Index of the active page, or -1 while there is none.
    int current = -1;
    // Where pages are placed, in client coordinates of the sheet.
    RECT pageArea{};
    bool ended = false;
    bool endedWithOk = false;
    // Set by the first successful Apply and never cleared, so cancelling afterwards still counts
    // as a sheet that made changes.
    bool applied = false;
    // Collects the restart and reboot bits pages ask for; if anything was applied, they become the
    // result.
    INT_PTR restart = 0;
    DWORD flags = 0;
    orvale::platform::SheetOptions options;
};

// The map does not own the sheets. An entry must be erased before the RunPropertySheet call that
// holds the Sheet returns.
std::map<HWND, Sheet*>& Sheets() {
    static std::map<HWND, Sheet*> sheets;
    return sheets;
}

Sheet* SheetOf(HWND hwnd) {
    auto it = Sheets().find(hwnd);
    return it == Sheets().end() ? nullptr : it->second;
}

// Accepts either a string pointer or a resource id packed into one; null or an id that is not
// found gives an empty string.
std::u16string ResourceText(HINSTANCE module, LPCWSTR text) {
    if (!text) return {};
    if (!IS_INTRESOURCE(text)) return text;
    const WCHAR* pointer = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself and
    // returns its length. That text need not end in a null, so the string is built from pointer
    // and length.
    const int n = LoadStringW(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), reinterpret_cast<LPWSTR>(&pointer), 0);
    return n > 0 && pointer ? std::u16string(pointer, n) : std::u16string();
}

const orvale::platform::DialogTemplate* TemplateOf(PROPSHEETPAGEW& page) {
    // An in-memory template must pass the check before it is cast; otherwise the page has no
    // template and CreatePage fails.
    if (page.dwFlags & PSP_DLGINDIRECT) {
        return orvale::platform::IsDialogTemplate(page.pResource, sizeof(orvale::platform::DialogTemplate))
                   ? static_cast<const orvale::platform::DialogTemplate*>(page.pResource)
                   : nullptr;
    }
    return FindDialogTemplate(page.hInstance, page.pszTemplate);
}

LRESULT NotifyPage(Sheet& sheet, int index, UINT code, LPARAM lParam = 0) {
    HWND page = sheet.pages[index].hwnd;
    // A page not yet created, or already destroyed, answers 0, which the callers take as consent.
    if (!IsWindow(page)) return 0;
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = sheet.hwnd;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lParam = lParam;
    // The page gets a pointer to a local structure, valid only until this call returns.
    return Send(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// Makes the page's dialog once; later calls just report whether it exists. The page callback may
// refuse by returning zero, and that counts as a failed creation.
bool CreatePage(Sheet& sheet, int index) {
    SheetPage& entry = sheet.pages[index];
    if (entry.hwnd || entry.createFailed) return entry.hwnd != nullptr;
    PROPSHEETPAGEW* page = entry.handle->Page();
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback && !page->pfnCallback(nullptr, PSPCB_CREATE, page)) {
        entry.createFailed = true;
        return false;
    }
    const orvale::platform::DialogTemplate* source = TemplateOf(*page);
    if (!source) {
        entry.createFailed = true;
        return false;
    }
    // Works on a copy, so the caller's template keeps its own styles and position.
    orvale::platform::DialogTemplate dialog = *source;
    // Whatever the template says, the page becomes a frameless child. WS_VISIBLE is removed so
    // that it appears only when Activate shows it, and DS_CONTROL makes it work as part of the
    // surrounding dialog.
    dialog.style = (dialog.style & ~(WS_POPUP | WS_CAPTION | WS_DISABLED | WS_VISIBLE | WS_SYSMENU | DS_MODALFRAME |
                                     WS_THICKFRAME | WS_BORDER)) | WS_CHILD | DS_CONTROL;
    dialog.x = 0;
    dialog.y = 0;
    HWND hwnd = CreateDialogWindow(page->hInstance, dialog, sheet.hwnd, page->pfnDlgProc,
                                   reinterpret_cast<LPARAM>(page), false);
    if (!hwnd) {
        entry.createFailed = true;
        return false;
    }
    entry.hwnd = hwnd;
    // Moves the page into place; SWP_NOSIZE means the two zeros are ignored and the page keeps its
    // template's size.
    SetWindowPos(hwnd, HWND_BOTTOM, sheet.pageArea.left, sheet.pageArea.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void UpdateApply(Sheet& sheet) {
    const bool any = std::any_of(sheet.pages.begin(), sheet.pages.end(), [](const SheetPage& p) { return p.changed; });
    // A sheet opened with PSH_NOAPPLYNOW has no such button, so there is nothing to enable.
    if (HWND apply = GetDlgItem(sheet.hwnd, ID_APPLY_NOW)) EnableWindow(apply, any);
}

// Switches pages and returns false if the index is out of range or already current, if the old
// page refuses to go, or if the new one cannot be created.
bool Activate(Sheet& sheet, int index) {
    if (index < 0 || index >= static_cast<int>(sheet.pages.size()) || index == sheet.current) return false;
    if (sheet.current >= 0) {
        if (NotifyPage(sheet, sheet.current, PSN_KILLACTIVE)) return false;
    }
    // Creation comes before current changes, so a page that fails to open leaves the old one
    // selected and shown.
    if (!CreatePage(sheet, index)) return false;
    const int previous = sheet.current;
    sheet.current = index;
    // current already names the new page, so a page that asks the sheet for the current page from
    // its handler finds itself.
    NotifyPage(sheet, index, PSN_SETACTIVE);
    if (previous >= 0 && IsWindow(sheet.pages[previous].hwnd)) ShowWindow(sheet.pages[previous].hwnd, SW_HIDE);
    if (IsWindow(sheet.pages[index].hwnd)) {
        ShowWindow(sheet.pages[index].hwnd, SW_SHOW);
        if (HWND first = GetNextDlgTabItem(sheet.pages[index].hwnd, nullptr, FALSE)) SetFocus(first);
    }
    // The tabs are drawn by the sheet itself and the selected one looks different, so they must be
    // repainted.
    InvalidateRect(sheet.hwnd, nullptr, TRUE);
    return true;
}

// Asks the current page to let go, then tells each created page to apply, stopping at the first
// refusal. Pages before that one have already applied by then, and the changed flags are left set.
bool Apply(Sheet& sheet, bool ok) {
    if (sheet.current >= 0 && NotifyPage(sheet, sheet.current, PSN_KILLACTIVE)) return false;
    for (int i = 0; i < static_cast<int>(sheet.pages.size()); ++i) {
        // A page never shown has no window and so no edits to apply.
        if (!sheet.pages[i].hwnd) continue;
        const LRESULT answer = NotifyPage(sheet, i, PSN_APPLY, ok ? TRUE : FALSE);
        if (answer == PSNRET_INVALID_NOCHANGEPAGE || answer == PSNRET_INVALID) {
            if (answer == PSNRET_INVALID && i != sheet.current) {
                const int was = sheet.current;
                // The current page has already had PSN_KILLACTIVE above; with -1 here Activate
                // does not send it a second time. If page 0 is current and page 2 refuses, page 0
                // is hidden and page 2 opened.
                sheet.current = -1;
                if (was >= 0 && IsWindow(sheet.pages[was].hwnd)) ShowWindow(sheet.pages[was].hwnd, SW_HIDE);
                Activate(sheet, i);
            } else if (sheet.current >= 0) {
                // The current page stays, but was told it was losing activation, so it is told it
                // is active again.
                NotifyPage(sheet, sheet.current, PSN_SETACTIVE);
            }
            return false;
        }
    }
    sheet.applied = true;
    for (auto& page : sheet.pages) page.changed = false;
    UpdateApply(sheet);
    // The page told it was losing activation keeps it after Apply.
    if (!ok && sheet.current >= 0) NotifyPage(sheet, sheet.current, PSN_SETACTIVE);
    return true;
}

// Only the current page can veto, by a nonzero answer; the sheet then stays open. Otherwise each
// created page gets PSN_RESET before the sheet is marked as ended.
void Cancel(Sheet& sheet) {
    if (sheet.current >= 0 && NotifyPage(sheet, sheet.current, PSN_QUERYCANCEL)) return;
    for (int i = 0; i < static_cast<int>(sheet.pages.size()); ++i) {
        if (sheet.pages[i].hwnd) NotifyPage(sheet, i, PSN_RESET, FALSE);
    }
    sheet.ended = true;
    sheet.endedWithOk = false;
}

void Press(Sheet& sheet, int button) {
    switch (button) {
        case PSBTN_OK:
            // A refused Apply leaves the sheet open.
            if (Apply(sheet, true)) {
                sheet.ended = true;
                sheet.endedWithOk = true;
            }
            break;
        case PSBTN_APPLYNOW:
            // PSM_PRESSBUTTON can arrive while the button is disabled, so its state is checked
            // here as a click would be.
            if (HWND apply = GetDlgItem(sheet.hwnd, ID_APPLY_NOW); apply && IsWindowEnabled(apply)) Apply(sheet, false);
            break;
        case PSBTN_CANCEL:
            Cancel(sheet);
            break;
        default:
            break;
    }
}

// Measures the tabs from the first up to the index, since each starts where the last one ended.
// Titles 30 and 50 pixels wide give tabs of 42 and 62, so the second spans x = 49 to 111. An index
// past the end gives the last tab.
RECT TabRect(const Sheet& sheet, int index) {
    HDC dc = GetDC(sheet.hwnd);
    HGDIOBJ old = dc ? SelectObject(dc, FontOf(sheet.hwnd)) : nullptr;
    int x = kMargin;
    RECT result{};
    for (int i = 0; i <= index && i < static_cast<int>(sheet.pages.size()); ++i) {
        // Used as the text size when no DC could be had, giving tabs 52 pixels wide.
        SIZE extent{40, 13};
        if (dc) GetTextExtentPoint32W(dc, sheet.pages[i].title.c_str(), static_cast<int>(sheet.pages[i].title.size()), &extent);
        const int width = std::max<int>(extent.cx + 12, 40);
        result = RECT{x, kMargin, x + width, kMargin + kTabHeight};
        x += width;
    }
    if (dc) {
        SelectObject(dc, old);
        ReleaseDC(sheet.hwnd, dc);
    }
    return result;
}

void PaintSheet(Sheet& sheet, HDC dc) {
    RECT frame = sheet.pageArea;
    // The page area begins 4 pixels below the tabs, so growing it by 4 brings the frame's top to
    // 28, where the tabs end.
    InflateRect(&frame, 4, 4);
    frame.top = kMargin + kTabHeight;
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    HGDIOBJ old = SelectObject(dc, FontOf(sheet.hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < static_cast<int>(sheet.pages.size()); ++i) {
        RECT tab = TabRect(sheet, i);
        // The current tab stands 2 pixels taller than the others.
        if (i != sheet.current) tab.top += 2;
        DrawEdge(dc, &tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        DrawTextW(dc, sheet.pages[i].title.c_str(), static_cast<int>(sheet.pages[i].title.size()), &tab,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

// Answers through DWLP_MSGRESULT where a value is needed, since a dialog procedure's own return
// only says whether the message was handled.
INT_PTR CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Sheet* sheet = SheetOf(hwnd);
    // Messages sent while the window is still being created arrive before it is in the map and get
    // default handling.
    if (!sheet) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: Press(*sheet, PSBTN_OK); return TRUE;
                case IDCANCEL: Press(*sheet, PSBTN_CANCEL); return TRUE;
                case ID_APPLY_NOW: Press(*sheet, PSBTN_APPLYNOW); return TRUE;
                case kIdAbout:
                    if (sheet->options.about) sheet->options.about(sheet->current >= 0 ? sheet->pages[sheet->current].hwnd : nullptr);
                    return TRUE;
                default: return FALSE;
            }
        case PSM_CHANGED:
        case PSM_UNCHANGED:
            for (auto& page : sheet->pages) {
                // wParam names the page by its window; a handle that is no page's changes nothing.
                if (page.hwnd == reinterpret_cast<HWND>(wParam)) page.changed = message == PSM_CHANGED;
            }
            UpdateApply(*sheet);
            return TRUE;
        case PSM_PRESSBUTTON:
            Press(*sheet, static_cast<int>(wParam));
            return TRUE;
        case PSM_APPLY:
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, Apply(*sheet, false));
            return TRUE;
        case PSM_SETCURSEL: {
            int index = static_cast<int>(wParam);
            // A page handle in lParam takes precedence over the index in wParam.
            for (int i = 0; lParam && i < static_cast<int>(sheet->pages.size()); ++i) {
                if (sheet->pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lParam)) index = i;
            }
            // Activate returns false for the page already current, so the second test reports that
            // as success.
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, Activate(*sheet, index) || index == sheet->current);
            return TRUE;
        }
        case orvale::platform::kSheetPageTitleMessage: {
            const int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(sheet->pages.size()) || !lParam) {
                SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, -1);
                return TRUE;
            }
            const std::u16string& title = sheet->pages[index].title;
            // At most 127 characters and a null are written, so the caller's buffer must hold 128.
            const std::size_t n = std::min<std::size_t>(title.size(), 127);
            std::memcpy(reinterpret_cast<WCHAR*>(lParam), title.data(), n * sizeof(WCHAR));
            reinterpret_cast<WCHAR*>(lParam)[n] = u'\0';
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(n));
            return TRUE;
        }
        case PSM_GETCURRENTPAGEHWND:
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(sheet->current >= 0 ? sheet->pages[sheet->current].hwnd : nullptr));
            return TRUE;
        case PSM_QUERYSIBLINGS:
            for (auto& page : sheet->pages) {
                if (!page.hwnd) continue;
                // Pages are asked in tab order and the first nonzero answer ends the search.
                if (LRESULT r = Send(page.hwnd, PSM_QUERYSIBLINGS, wParam, lParam)) {
                    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, r);
                    return TRUE;
                }
            }
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSM_CANCELTOCLOSE:
            if (HWND cancel = GetDlgItem(hwnd, IDCANCEL)) EnableWindow(cancel, FALSE);
            SetDlgItemTextW(hwnd, IDOK, u"Close");
            return TRUE;
        case PSM_RESTARTWINDOWS:
            sheet->restart |= ID_PSRESTARTWINDOWS;
            return TRUE;
        case PSM_REBOOTSYSTEM:
            sheet->restart |= ID_PSREBOOTSYSTEM;
            return TRUE;
        case PSM_SETTITLEW: {
            std::u16string title = ResourceText(nullptr, reinterpret_cast<LPCWSTR>(lParam));
            if (wParam & PSH_PROPTITLE) title += u" Properties";
            SetWindowTextW(hwnd, title.c_str());
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            for (int i = 0; i < static_cast<int>(sheet->pages.size()); ++i) {
                // The hit test uses the same rectangles as the painting, so a click matches what
                // is seen.
                RECT tab = TabRect(*sheet, i);
                if (PtInRect(&tab, p)) {
                    Activate(*sheet, i);
                    break;
                }
            }
            return TRUE;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                PaintSheet(*sheet, dc);
                EndPaint(hwnd, &ps);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Makes a page handle from the caller's structure, or null if that is missing or smaller than the
// oldest accepted layout.
HPROPSHEETPAGE CopyPage(const PROPSHEETPAGEW* page) {
    if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE) return nullptr;
    auto* handle = new _PSP;
    // The buffer has room for the full structure and is zeroed, so fields that a shorter, older
    // layout lacks read as null. A larger dwSize keeps the data the caller appended.
    handle->bytes.assign(std::max<std::size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
    std::memcpy(handle->bytes.data(), page, page->dwSize);
    PROPSHEETPAGEW* copy = handle->Page();
    // Paired with the decrement in DestroyPropertySheetPage, so the caller's count shows how many
    // handles are alive.
    if ((copy->dwFlags & PSP_USEREFPARENT) && copy->pcRefParent) ++*copy->pcRefParent;
    if ((copy->dwFlags & PSP_USECALLBACK) && copy->pfnCallback) copy->pfnCallback(nullptr, PSPCB_ADDREF, copy);
    return handle;
}

}  // namespace
}  // namespace orvale::user

using namespace orvale::user;

namespace orvale::platform {

SheetOutcome RunPropertySheet(const PROPSHEETHEADERW& header, const SheetOptions& options) {
    SheetOutcome outcome;
    // The result stays -1 on each early return below, before the sheet has run.
    outcome.result = -1;
    if (header.dwSize < PROPSHEETHEADERW_V1_SIZE || header.nPages == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return outcome;
    }
    Sheet sheet;
    sheet.options = options;
    sheet.flags = header.dwFlags;
    std::vector<HPROPSHEETPAGE> handles;
    for (UINT i = 0; i < header.nPages; ++i) {
        if (header.dwFlags & PSH_PROPSHEETPAGE) {
            const BYTE* base = reinterpret_cast<const BYTE*>(header.ppsp);
            std::size_t offset = 0;
            // Each inline page may carry extra data, so its own dwSize gives the step to the next;
            // plain array indexing would land in the wrong place.
            for (UINT k = 0; k < i; ++k) offset += reinterpret_cast<const PROPSHEETPAGEW*>(base + offset)->dwSize;
            handles.push_back(CopyPage(reinterpret_cast<const PROPSHEETPAGEW*>(base + offset)));
        } else {
            // These handles pass to the sheet, which destroys them once it has run.
            handles.push_back(header.phpage[i]);
        }
    }
    // Page size: the largest template.
    int width = 0;
    int height = 0;
    for (HPROPSHEETPAGE handle : handles) {
        // A page that could not be copied is left out, so sheet.pages can be shorter than handles.
        if (!handle) continue;
        PROPSHEETPAGEW* page = handle->Page();
        SheetPage entry;
        entry.handle = handle;
        const orvale::platform::DialogTemplate* dialog = TemplateOf(*page);
        if (dialog) {
            // Dialog units become pixels for a font 6 wide and 13 high, rounded to nearest: 200 by
            // 100 units gives 1202 / 4 = 300 by 1304 / 8 = 163.
            width = std::max(width, (dialog->cx * 6 + 2) / 4);
            height = std::max(height, (dialog->cy * 13 + 4) / 8);
        }
        entry.title = (page->dwFlags & PSP_USETITLE) ? ResourceText(page->hInstance, page->pszTitle)
                      : dialog && dialog->caption ? std::u16string(dialog->caption) : std::u16string();
        sheet.pages.push_back(std::move(entry));
    }
    if (sheet.pages.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return outcome;
    }
    const int pageLeft = kMargin + 4;
    const int pageTop = kMargin + kTabHeight + 4;
    sheet.pageArea = RECT{pageLeft, pageTop, pageLeft + width, pageTop + height};
    // Narrow pages still leave room for four buttons: 4 * 81 + 7 = 331 pixels.
    const int clientWidth = std::max(width + 2 * (kMargin + 4), 4 * (kButtonWidth + 6) + kMargin);
    const int clientHeight = pageTop + height + 4 + kMargin + kButtonHeight + kMargin;

    std::u16string caption = ResourceText(header.hInstance, header.pszCaption);
    if (header.dwFlags & PSH_PROPTITLE) caption += u" Properties";
    orvale::platform::DialogTemplate frame;
    frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    // Back to dialog units, rounded up so that nothing is cut off: 331 pixels gives 1329 / 6 = 221
    // units, which is 332 pixels again.
    frame.cx = static_cast<short>((clientWidth * 4 + 5) / 6);
    frame.cy = static_cast<short>((clientHeight * 8 + 12) / 13);
    frame.caption = caption.c_str();
    HWND hwnd = CreateDialogWindow(header.hInstance, frame, header.hwndParent, SheetProc, 0, true);
    if (!hwnd) return outcome;
    sheet.hwnd = hwnd;
    // The handle exists only now, so this is the earliest the sheet can be found by its window.
    Sheets()[hwnd] = &sheet;
    RECT client;
    // The real client size is read back because the rounding above may have changed it.
    GetClientRect(hwnd, &client);

    struct ButtonSpec {
        int id;
        LPCWSTR text;
        DWORD style;
    };
    std::vector<ButtonSpec> buttons{{IDOK, u"OK", BS_DEFPUSHBUTTON}, {IDCANCEL, u"Cancel", BS_PUSHBUTTON}};
    if (!(header.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply", BS_PUSHBUTTON});
    // Lines the buttons up against the right margin. With a client 332 wide and three buttons, x
    // starts at 88, and the last button ends at 325, 7 short of the edge.
    int x = client.right - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + 6) + 6;
    const int y = client.bottom - kMargin - kButtonHeight;
    for (const ButtonSpec& item : buttons) {
        HWND button = CreateWindowExW(0, u"BUTTON", item.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | item.style, x, y,
                                      kButtonWidth, kButtonHeight, hwnd,
                                      reinterpret_cast<HMENU>(static_cast<LONG_PTR>(item.id)), header.hInstance, nullptr);
        Send(button, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(hwnd)), FALSE);
        x += kButtonWidth + 6;
    }
    if (options.about) {
        HWND button = CreateWindowExW(0, u"BUTTON", u"About...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kMargin, y,
                                      kButtonWidth, kButtonHeight, hwnd,
                                      reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kIdAbout)), header.hInstance, nullptr);
        Send(button, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(hwnd)), FALSE);
    }
    // Nothing has changed yet; PSM_CHANGED enables the button through UpdateApply.
    if (HWND apply = GetDlgItem(hwnd, ID_APPLY_NOW)) EnableWindow(apply, FALSE);

    // The callback sees the finished frame and buttons, but no page has been created yet.
    if ((header.dwFlags & PSH_USECALLBACK) && header.pfnCallback) header.pfnCallback(hwnd, PSCB_INITIALIZED, 0);
    for (int i = 0; i < static_cast<int>(sheet.pages.size()); ++i) {
        if (sheet.pages[i].handle->Page()->dwFlags & PSP_PREMATURE) CreatePage(sheet, i);
    }
    int start = (header.dwFlags & PSH_USEPSTARTPAGE) ? 0 : static_cast<int>(header.nStartPage);
    if (start < 0 || start >= static_cast<int>(sheet.pages.size())) start = 0;
    if (!Activate(sheet, start)) {
        // If the start page cannot be opened, the first one that can is shown instead.
        for (int i = 0; i < static_cast<int>(sheet.pages.size()) && sheet.current < 0; ++i) Activate(sheet, i);
    }

    HWND owner = header.hwndParent ? TopLevelOf(header.hwndParent) : nullptr;
    // Remembered so that an owner that was already disabled is not enabled at the end.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    orvale::platform::ModalTurn turn;
    turn.kind = orvale::platform::ModalTurnKind::PropertySheet;
    turn.owner = owner;
    RunModalLoop(
        hwnd, [&] { return sheet.ended; }, turn,
        [&] {
            // A page may veto Cancel; the sheet is then marked as ended anyway, so the loop's end
            // condition is met for certain.
            if (!sheet.ended) Cancel(sheet);
            if (!sheet.ended) {
                sheet.ended = true;
                sheet.endedWithOk = false;
            }
        });
    // The owner is enabled before the sheet is destroyed; Windows cannot activate a disabled
    // window, so activation could otherwise pass to another one.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    // Erased before DestroyWindow, so messages sent during destruction find no sheet and are left
    // to default handling.
    Sheets().erase(hwnd);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    // Only after the dialogs are gone, since they were created with pointers to the page data
    // freed here.
    for (HPROPSHEETPAGE handle : handles) DestroyPropertySheetPage(handle);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    outcome.endedWithOk = sheet.endedWithOk;
    outcome.applied = sheet.applied;
    // Apply followed by Cancel still gives 1, or the restart bits if a page set them; a sheet
    // where nothing was applied gives 0.
    outcome.result = sheet.applied ? (sheet.restart ? sheet.restart : 1) : 0;
    return outcome;
}

}  // namespace orvale::platform

extern "C" {

HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
    HPROPSHEETPAGE handle = CopyPage(page);
    if (!handle) SetLastError(ERROR_INVALID_PARAMETER);
    return handle;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE handle) {
    if (!handle) return FALSE;
    PROPSHEETPAGEW* page = handle->Page();
    // The callback runs first because it is handed the page, which is deleted below.
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback) page->pfnCallback(nullptr, PSPCB_RELEASE, page);
    // The count is the caller's own variable and is not taken below zero.
    if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent && *page->pcRefParent > 0) --*page->pcRefParent;
    delete handle;
    return TRUE;
}

INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return orvale::platform::RunPropertySheet(*header, {}).result;
}

}  // extern "C"
