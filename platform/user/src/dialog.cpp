// Dialogs: templates found by module and id, dialog units (8-point
// "MS Sans Serif": base units 6 x 13 pixels), creation with WM_SETFONT and
// WM_INITDIALOG and its focus rule, the modal loop, and the dialog manager
// (Enter, Escape, Tab, arrows in groups, DWLP_MSGRESULT).
#include "window_manager.h"

#include "platform/dialog_template.h"
#include "platform_test/user_control.h"
#include "winerror.h"

#include <algorithm>
#include <string>

namespace orvale::user {
namespace {

// A horizontal dialog unit is a quarter of this width and a vertical one an eighth of the height
// below, so 4 x 8 units make 6 x 13 pixels. Creation, MapDialogRect and GetDialogBaseUnits share
// both constants and so agree with each other.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// Rounds to the nearest integer, halves away from zero, for a positive denominator. The product is
// taken in 64 bits so that it cannot overflow. 5 * 6 / 4 is 7.5: (30 + 2) / 4 gives 8, and -5
// gives -8, because negative products are mirrored before the division.
int MulDivRound(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>(product >= 0 ? (product + denominator / 2) / denominator
                                         : -((-product + denominator / 2) / denominator));
}

// Converts edges rather than sizes, so controls that touch in dialog units also touch in pixels.
// With x = 1 and cx = 1 the edges are 2 and 3, a width of 1, while cx converted by itself would
// give 2.
RECT DialogUnitsToPixels(int x, int y, int cx, int cy) {
    return RECT{MulDivRound(x, kBaseUnitX, 4), MulDivRound(y, kBaseUnitY, 8), MulDivRound(x + cx, kBaseUnitX, 4),
                MulDivRound(y + cy, kBaseUnitY, 8)};
}

}  // namespace

// Returns null when the resource is missing or is not a template; only the second case sets an
// error here. The result points straight into the locked resource, so the caller must not free or
// change it.
const orvale::platform::DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCWSTR name) {
    HRSRC resource = FindResourceW(module, name, RT_DIALOG);
    if (!resource) return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, resource);
    if (!orvale::platform::IsDialogTemplate(data, size)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return static_cast<const orvale::platform::DialogTemplate*>(data);
}

namespace {

// A handle that no longer names a window counts as no tab stop, and so does a hidden or disabled
// control.
bool IsTabStop(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Looks at the direct children only, in their stored order. It does not go down into nested
// control dialogs as GetNextDlgTabItem does.
HWND FirstTabStop(HWND dialog) {
    Window* w = Find(dialog);
    if (!w) return nullptr;
    for (HWND child : w->children) {
        if (IsTabStop(child)) return child;
    }
    return nullptr;
}

// The class is tested first because the low style bits mean something else in other window
// classes.
bool IsPushButton(HWND hwnd) {
    if (!IsClass(hwnd, u"BUTTON")) return false;
    const DWORD type = Find(hwnd)->style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Tabbing into a group of radio buttons lands on the one that is checked.
HWND CheckedInGroup(HWND control) {
    // A control that is not a radio button, or is already checked, is returned as it is.
    if (!(Send(control, WM_GETDLGCODE) & DLGC_RADIOBUTTON) || Send(control, BM_GETCHECK) == BST_CHECKED) return control;
    HWND parent = GetParent(control);
    HWND next = control;
    // GetNextDlgGroupItem wraps round, so the walk normally ends back at the starting control. The
    // bound ends it even if that control never comes round again.
    for (int guard = 0; guard < 256; ++guard) {
        next = GetNextDlgGroupItem(parent, next, FALSE);
        if (!next || next == control) break;
        if ((Send(next, WM_GETDLGCODE) & DLGC_RADIOBUTTON) && Send(next, BM_GETCHECK) == BST_CHECKED) return next;
    }
    return control;
}

// Picks the id that Enter presses: the focused push button, else the dialog's default id, else
// IDOK.
void ClickDefault(HWND dialog) {
    HWND focus = GetFocus();
    int id = IDOK;
    if (focus && IsChild(dialog, focus) && IsPushButton(focus)) {
        id = GetDlgCtrlID(focus);
    } else {
        // The id is asked for by message, not read from the state, so the dialog's own procedure
        // can answer first.
        LRESULT def = Send(dialog, DM_GETDEFID);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    }
    // A disabled button swallows the key. An id without a control is still sent, with a null
    // lParam, so a dialog with no OK button gets IDOK all the same.
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    Send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

// Null means either a dead handle or a window that is not a dialog. The state belongs to the
// window, so callers fetch it again after running code that may destroy the dialog.
DialogState* DialogOf(HWND hwnd) {
    Window* window = Find(hwnd);
    return window ? window->dialog.get() : nullptr;
}

// The search starts at the parent, so a dialog is never reported as its own owner. It ends with
// null at the first window without WS_CHILD.
HWND DialogOwningControl(HWND hwnd) {
    Window* window = Find(hwnd);
    while (window && (window->style & WS_CHILD)) {
        Window* parent = Find(window->parent);
        if (parent && parent->dialog) return parent->handle;
        window = parent;
    }
    return nullptr;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

namespace {

// Templates whose dialogs fail to be created (a test's fault switch).
std::vector<WORD>& FailingTemplates() {
    // Created on first use. An id listed twice does no harm, since the list is only searched and
    // then cleared as a whole.
    static std::vector<WORD> ids;
    return ids;
}

}  // namespace

// Builds the window hidden, then attaches the state, font and controls, sends WM_INITDIALOG, and
// only then sets the focus and shows it. Returns null if creation fails or if the dialog is
// destroyed on the way. The modal flag is just recorded here; RunModalDialog runs the loop.
HWND CreateDialogWindow(HINSTANCE module, const orvale::platform::DialogTemplate& dialog, HWND parent, DLGPROC proc,
                        LPARAM param, bool modal) {
    EnsureSystemClasses();
    if (std::find(FailingTemplates().begin(), FailingTemplates().end(), dialog.id) != FailingTemplates().end()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DWORD style = dialog.style;
    const bool child = (style & WS_CHILD) || (style & DS_CONTROL);
    // DS_CONTROL alone also makes the dialog a child. WS_POPUP has to go, because it cannot be
    // combined with WS_CHILD.
    if (child) style = (style & ~WS_POPUP) | WS_CHILD;
    const RECT client = DialogUnitsToPixels(dialog.x, dialog.y, dialog.cx, dialog.cy);
    const RECT insets = NonClientInsets(style, dialog.exStyle);
    int x = client.left;
    int y = client.top;
    // The template's size is that of the client area, so the frame is added on top. 100 units
    // across give 150 pixels, and insets of 3 on each side make the window 156 wide.
    const int width = client.right - client.left + insets.left + insets.right;
    const int height = client.bottom - client.top + insets.top + insets.bottom;
    // A popup's position counts from the top left of its owner's top-level window; a child keeps
    // parent coordinates. DS_CENTER replaces the template's position: for an owner from 100 to 500
    // and a width of 200, x is 100 + (400 - 200) / 2 = 200.
    if (!child && parent) {
        RECT owner;
        GetWindowRect(TopLevelOf(parent), &owner);
        if (style & DS_CENTER) {
            x = owner.left + (owner.right - owner.left - width) / 2;
            y = owner.top + (owner.bottom - owner.top - height) / 2;
        } else {
            x += owner.left;
            y += owner.top;
        }
    } else if (!child && (style & DS_CENTER)) {
        // Without an owner, the dialog is centred on the screen instead.
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }

    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist.
    // Messages sent during this call find no DialogState yet, so the dialog procedure does not see
    // them.
    HWND hwnd = CreateWindowExW(dialog.exStyle, u"#32770", dialog.caption ? dialog.caption : u"",
                                style & ~WS_VISIBLE, x, y, width, height, parent,
                                child ? reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(0)) : nullptr, module, nullptr);
    if (!hwnd) return nullptr;
    Window* window = Find(hwnd);
    // From here on DefDlgProcW offers messages to the procedure, so WM_SETFONT can reach it before
    // WM_INITDIALOG.
    window->dialog = std::make_unique<DialogState>();
    window->dialog->proc = proc;
    window->dialog->modal = modal;
    if (dialog.faceName) {
        // A negative height asks for character height rather than cell height. Points become
        // pixels at 96 per inch: 8 points are 10.67, rounded to 11, so the height passed is -11.
        const int height = -MulDivRound(dialog.pointSize, 96, 72);
        window->dialog->font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0,
                                           dialog.faceName);
        // Marks a font made here apart from the default one used below, which the dialog does not
        // own.
        window->dialog->ownsFont = window->dialog->font != nullptr;
    }
    // Covers both a template without a face name and a font that could not be created.
    HFONT font = window->dialog->font ? window->dialog->font : DefaultGuiFont();
    window->font = font;
    Send(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (std::size_t i = 0; i < dialog.itemCount; ++i) {
        const auto& item = dialog.items[i];
        const RECT r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        // The item's id travels in the menu argument, as is usual for child windows.
        // WS_EX_NOPARENTNOTIFY spares the dialog a WM_PARENTNOTIFY for each control.
        HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.windowClass,
                                       item.text ? item.text : u"", item.style | WS_CHILD, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, hwnd,
                                       reinterpret_cast<HMENU>(static_cast<LONG_PTR>(item.id)), module, nullptr);
        // A control that cannot be created is left out and the others follow. If the dialog itself
        // has gone, the window pointer is no longer valid and the build must stop.
        if (!control) {
            if (!IsWindow(hwnd)) return nullptr;
            continue;
        }
        Send(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (item.imageId) {
            // The two kinds of image go by different messages: STM_SETICON carries the icon in
            // wParam, STM_SETIMAGE the type in wParam and the bitmap in lParam. If loading fails,
            // nothing is sent.
            const DWORD type = item.style & SS_TYPEMASK;
            if (type == SS_ICON) {
                if (HICON icon = LoadIconW(module, MAKEINTRESOURCEW(item.imageId)))
                    Send(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            } else if (type == SS_BITMAP) {
                if (HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(item.imageId)))
                    Send(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
            }
        }
        // The class test matters because the same value in the low bits means centred text in an
        // edit or a static. If several buttons claim to be the default, the last one wins.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsClass(control, u"BUTTON")) {
            window->dialog->defaultId = item.id;
        }
    }

    // Found before WM_INITDIALOG because that message carries it in wParam; the caller's own
    // parameter goes in lParam.
    HWND first = FirstTabStop(hwnd);
    const LRESULT setFocus = Send(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG, and the handle
    // must not be used after that.
    if (!IsWindow(hwnd)) return nullptr;
    if (setFocus && first && IsWindow(first) && !(style & DS_CONTROL)) SetFocus(first);
    // A page with DS_CONTROL does not take the focus when it is created. It only remembers the
    // control, and WM_SETFOCUS goes there later.
    if (setFocus && first && IsWindow(first) && (style & DS_CONTROL)) {
        if (DialogState* state = DialogOf(hwnd)) state->lastFocus = first;
    }
    // Reads the template's own style, since WS_VISIBLE was withheld from the window above.
    if (dialog.style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

// Runs the dialog until it is ended or gone, then destroys it and returns the value given to
// EndDialog. If the window vanished without leaving a state, the result is IDCANCEL.
INT_PTR RunModalDialog(HWND hwnd, HWND parent) {
    HWND owner = parent ? TopLevelOf(parent) : nullptr;
    // Remembered so that an owner which was already disabled, for instance by another modal
    // dialog, is not enabled by mistake at the end.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    DialogState* state = DialogOf(hwnd);
    // A procedure may call EndDialog during WM_INITDIALOG; such a dialog is not shown here.
    if (state && !state->ended) ShowWindow(hwnd, SW_SHOWNORMAL);
    orvale::platform::ModalTurn turn;
    turn.kind = orvale::platform::ModalTurnKind::Dialog;
    turn.owner = owner;
    // Both callbacks look the state up by handle each time, because a message handled in between
    // may destroy the window and its state.
    RunModalLoop(
        hwnd, [&] { DialogState* s = DialogOf(hwnd); return !s || s->ended; }, turn,
        [&] {
            // Nobody at the screen: the user leaves with Escape.
            DialogState* s = DialogOf(hwnd);
            if (!s || s->ended) return;
            Send(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
            s = DialogOf(hwnd);
            // If the procedure ignores IDCANCEL, the dialog is ended by force so that the loop can
            // finish.
            if (s && !s->ended) EndDialog(hwnd, IDCANCEL);
        });
    // The result has to be read before DestroyWindow, because the state goes with the window.
    INT_PTR result = IDCANCEL;
    if (DialogState* s = DialogOf(hwnd)) result = s->result;
    // The owner is enabled before the dialog is destroyed. A disabled window cannot be activated,
    // so in the other order the activation could pass to some unrelated window.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

}  // namespace orvale::user

using namespace orvale::user;

namespace orvale::platform {

// Modeless: returns as soon as the dialog is built, and the caller then pumps messages and
// destroys the window.
HWND CreateDialogFromTemplate(HINSTANCE module, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateDialogWindow(module, dialog, parent, proc, param, false);
}

// Returns -1 when the dialog could not be created, otherwise whatever it was ended with.
INT_PTR RunDialogFromTemplate(HINSTANCE module, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param) {
    HWND hwnd = CreateDialogWindow(module, dialog, parent, proc, param, true);
    if (!hwnd) return -1;
    return RunModalDialog(hwnd, parent);
}

// The fault applies to each later creation of a template with this id, until the list is cleared.
void FailDialogCreation(WORD templateId) { orvale::user::FailingTemplates().push_back(templateId); }

void ClearDialogCreationFaults() { orvale::user::FailingTemplates().clear(); }

}  // namespace orvale::platform

extern "C" {

HWND WINAPI CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    const auto* dialog = FindDialogTemplate(module, name);
    if (!dialog) return nullptr;
    return CreateDialogWindow(module, *dialog, parent, proc, param, false);
}

// -1 stands for a missing template, a failed creation, and a dialog destroyed during WM_INITDIALOG
// alike.
INT_PTR WINAPI DialogBoxParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    const auto* dialog = FindDialogTemplate(module, name);
    if (!dialog) return -1;
    HWND hwnd = CreateDialogWindow(module, *dialog, parent, proc, param, true);
    if (!hwnd) return -1;
    return RunModalDialog(hwnd, parent);
}

// The template in memory is the platform's DialogTemplate (as a resource
// holds it); anything else is refused as an invalid parameter.
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE module, LPCDLGTEMPLATEW dialog, HWND parent, DLGPROC proc,
                                       LPARAM param) {
    // The caller passes no length, so the check is given the size of the structure itself.
    if (!orvale::platform::IsDialogTemplate(dialog, sizeof(orvale::platform::DialogTemplate))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateDialogWindow(module, *reinterpret_cast<const orvale::platform::DialogTemplate*>(dialog), parent, proc,
                              param, false);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE module, LPCDLGTEMPLATEW dialog, HWND parent, DLGPROC proc,
                                       LPARAM param) {
    if (!orvale::platform::IsDialogTemplate(dialog, sizeof(orvale::platform::DialogTemplate))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND hwnd = CreateDialogWindow(module, *reinterpret_cast<const orvale::platform::DialogTemplate*>(dialog), parent,
                                   proc, param, true);
    if (!hwnd) return -1;
    return RunModalDialog(hwnd, parent);
}

// Only marks the dialog as ended and stores the result; a second call overwrites the first. A
// modal dialog is also hidden, and RunModalDialog destroys it once its loop sees the mark. A
// modeless one stays as it is until its creator destroys it.
BOOL WINAPI EndDialog(HWND hwnd, INT_PTR result) {
    DialogState* state = DialogOf(hwnd);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    if (!state->modal) return TRUE;
    ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

namespace {

// A dialog's background: the brush its own procedure answers to
// WM_CTLCOLORDLG; a child dialog (a page, a tab) that does not answer asks
// its parent; else the dialog colour.
LRESULT EraseDialog(HWND hwnd, DialogState* state, HDC dc) {
    HBRUSH brush = nullptr;
    if (state && state->proc) {
        // The procedure is called directly, not through Send, so a zero answer is seen as no brush
        // before any default handling can supply one.
        brush = reinterpret_cast<HBRUSH>(state->proc(hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
    }
    // Looked up after the call above, since the procedure may have destroyed the window.
    Window* window = Find(hwnd);
    if (!window) return 0;
    if (!brush && (window->style & WS_CHILD) && window->parent) {
        brush = reinterpret_cast<HBRUSH>(
            Send(window->parent, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
    RECT client = ClientRectOf(*window);
    FillRect(dc, &client, brush);
    return 1;
}

}  // namespace

// The dialog's own procedure sees each message first; the default handling below runs only if it
// returns zero and the window still exists.
LRESULT WINAPI DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = DialogOf(hwnd);
    if (state && state->proc) {
        // Cleared for each message, so a procedure that returns TRUE without setting
        // DWLP_MSGRESULT answers 0 and not the value left by an earlier message.
        state->msgResult = 0;
        const INT_PTR handled = state->proc(hwnd, message, wParam, lParam);
        // The procedure may have destroyed the window, which would leave the old pointer dangling.
        state = DialogOf(hwnd);
        if (handled) {
            switch (message) {
                // For these messages the procedure's return value is itself the answer, such as a
                // brush handle for the colour messages. The others return what was stored in
                // DWLP_MSGRESULT.
                case WM_CTLCOLORMSGBOX:
                case WM_CTLCOLOREDIT:
                case WM_CTLCOLORLISTBOX:
                case WM_CTLCOLORBTN:
                case WM_CTLCOLORDLG:
                case WM_CTLCOLORSCROLLBAR:
                case WM_CTLCOLORSTATIC:
                case WM_COMPAREITEM:
                case WM_VKEYTOITEM:
                case WM_CHARTOITEM:
                case WM_QUERYDRAGICON:
                case WM_INITDIALOG:
                    return handled;
                default:
                    return state ? state->msgResult : 0;
            }
        }
        if (!state) return 0;
    }
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_ERASEBKGND:
            return EraseDialog(hwnd, state, reinterpret_cast<HDC>(wParam));
        case WM_CLOSE: {
            // Closing is treated as pressing Cancel: a disabled Cancel button blocks it, and a
            // missing one does not. Nothing is destroyed here; the procedure has to end the dialog
            // on IDCANCEL.
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return 0;
            Send(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case DM_GETDEFID:
            return state ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
        case DM_SETDEFID:
            if (state) {
                // The old button loses its default look before the new one gets it, so setting the
                // same id again still leaves that button as the default. An id that is not a push
                // button is stored without any restyling.
                HWND old = GetDlgItem(hwnd, state->defaultId);
                if (old && IsPushButton(old)) Send(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
                state->defaultId = static_cast<int>(wParam);
                HWND now = GetDlgItem(hwnd, state->defaultId);
                if (now && IsPushButton(now)) Send(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
            return TRUE;
        case WM_NEXTDLGCTL: {
            // A nonzero low word of lParam means that wParam is the control to focus; otherwise
            // wParam gives the direction, nonzero for backwards.
            HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                         : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
            if (target) SetFocus(target);
            return 0;
        }
        case WM_SETFOCUS:
            // The dialog does not keep the focus itself: it goes to the control that had it last,
            // or else to the first tab stop.
            if (state && state->lastFocus && IsWindow(state->lastFocus)) {
                SetFocus(state->lastFocus);
            } else if (HWND first = FirstTabStop(hwnd)) {
                SetFocus(first);
            }
            return 0;
        case WM_ACTIVATE:
            // Saves the focused control when the dialog is deactivated, for WM_SETFOCUS to
            // restore. Hiding the dialog does the same below.
            if (state && LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) state->lastFocus = focus;
            }
            return 0;
        case WM_SHOWWINDOW:
            if (!wParam && state) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) state->lastFocus = focus;
            }
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// TRUE means that the message was dealt with here, dispatching included, so the caller must not
// dispatch it again. FALSE means that it belongs to neither the dialog nor its children.
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!msg || !Find(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    // A page inside a sheet is managed by the sheet's own dialog manager.
    HWND outer = dialog;
    while (Window* w = Find(outer)) {
        if (!(w->style & WS_CHILD)) break;
        HWND parentDialog = DialogOwningControl(outer);
        if (!parentDialog) break;
        outer = parentDialog;
    }
    dialog = outer;
    if (msg->message == WM_KEYDOWN) {
        // The control that got the key says which keys it wants for itself. Those leave the switch
        // and are dispatched like other messages.
        const LRESULT code = Send(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        switch (msg->wParam) {
            case VK_TAB:
                if (!(code & (DLGC_WANTTAB | DLGC_WANTMESSAGE))) {
                    // GetKeyState sets the high bit while the key is held, which makes the value
                    // negative.
                    const bool back = GetKeyState(VK_SHIFT) < 0;
                    if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back)) SetFocus(CheckedInGroup(next));
                    return TRUE;
                }
                break;
            case VK_RETURN:
                if (!(code & DLGC_WANTMESSAGE)) {
                    // The innermost dialog holding the focus answers Enter.
                    HWND owner = DialogOwningControl(msg->hwnd);
                    // A page with DS_CONTROL leaves Enter to the outer dialog, while a nested
                    // dialog without that style answers for itself.
                    ClickDefault(owner && DialogOf(owner) && !(Find(owner)->style & DS_CONTROL) ? owner : dialog);
                    return TRUE;
                }
                break;
            case VK_ESCAPE:
                if (!(code & DLGC_WANTMESSAGE)) {
                    HWND cancel = GetDlgItem(dialog, IDCANCEL);
                    // IDCANCEL is sent even if no such control exists. A disabled Cancel button
                    // swallows the key instead.
                    if (!cancel || IsWindowEnabled(cancel))
                        Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                    return TRUE;
                }
                break;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
                if (!(code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE))) {
                    const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    // The group is searched among the siblings of the focused control, which may
                    // sit on a nested page and not directly in the dialog.
                    HWND parent = GetParent(GetFocus());
                    if (HWND next = GetNextDlgGroupItem(parent ? parent : dialog, GetFocus(), back)) {
                        SetFocus(next);
                        // Arrows in a group of automatic radio buttons also click the new button,
                        // so the choice follows the focus.
                        if (code & DLGC_RADIOBUTTON) {
                            Window* w = Find(next);
                            if (w && ((w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)) Send(next, BM_CLICK);
                        }
                    }
                    return TRUE;
                }
                break;
            default:
                break;
        }
    }
    if (msg->message == WM_CHAR) {
        const LRESULT code = Send(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        // Swallows Enter, Escape and Tab as characters unless the control wants them. An edit
        // control answers DLGC_WANTCHARS and so receives them.
        if ((msg->wParam == u'\r' || msg->wParam == 0x1B || msg->wParam == u'\t') && !(code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS | DLGC_WANTALLKEYS))) {
            return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

// Converts in place, edge by edge with the same rounding as creation, so the results match the
// placed controls. A window without dialog state is refused.
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    if (!DialogOf(dialog) || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{MulDivRound(rect->left, kBaseUnitX, 4), MulDivRound(rect->top, kBaseUnitY, 8),
                 MulDivRound(rect->right, kBaseUnitX, 4), MulDivRound(rect->bottom, kBaseUnitY, 8)};
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits() { return MAKELONG(kBaseUnitX, kBaseUnitY); }

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* window = Find(dialog);
    if (!window) return nullptr;
    // Tab order runs through the controls of nested control dialogs too.
    std::vector<HWND> order;
    // Flattens the nested pages into one list in child order. A hidden page is skipped with all it
    // holds, and a visible page adds its controls but is not a stop itself.
    std::function<void(HWND)> collect = [&](HWND parent) {
        for (HWND child : Find(parent)->children) {
            Window* c = Find(child);
            if (!c || !(c->style & WS_VISIBLE)) continue;
            if (c->dialog && (c->style & DS_CONTROL)) {
                collect(child);
            } else if (IsTabStop(child)) {
                order.push_back(child);
            }
        }
    };
    collect(dialog);
    if (order.empty()) return nullptr;
    auto it = std::find(order.begin(), order.end(), control);
    // A control outside the list, for example null, starts at the first stop, or at the last when
    // going back.
    if (it == order.end()) return previous ? order.back() : order.front();
    const std::size_t index = static_cast<std::size_t>(it - order.begin());
    const std::size_t n = order.size();
    // Wraps at both ends. Adding n first keeps the unsigned index from going below zero: from 0 of
    // 3 backwards, (0 + 3 - 1) % 3 is 2.
    return order[previous ? (index + n - 1) % n : (index + 1) % n];
}

// Moves among the direct children only and wraps inside the group. With A and D carrying WS_GROUP
// in the order A, B, C, D, the one after C is A.
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* window = Find(dialog);
    if (!window || window->children.empty()) return nullptr;
    const auto& children = window->children;
    auto it = std::find(children.begin(), children.end(), control);
    if (it == children.end()) return nullptr;
    // The group: from the control with WS_GROUP at or before this one up to
    // the next WS_GROUP.
    auto start = it;
    while (start != children.begin() && !(Find(*start)->style & WS_GROUP)) --start;
    auto end = it + 1;
    while (end != children.end() && !(Find(*end)->style & WS_GROUP)) ++end;
    std::vector<HWND> group;
    for (auto g = start; g != end; ++g) {
        // Hidden and disabled controls are passed over, though their WS_GROUP still marks a
        // boundary in the search above.
        Window* w = Find(*g);
        if (w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) group.push_back(*g);
    }
    if (group.empty()) return nullptr;
    auto pos = std::find(group.begin(), group.end(), control);
    if (pos == group.end()) return group.front();
    const std::size_t index = static_cast<std::size_t>(pos - group.begin());
    const std::size_t n = group.size();
    return group[previous ? (index + n - 1) % n : (index + 1) % n];
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    // Cleared first, so that a missing control leaves an empty string and not old contents.
    if (buffer && size > 0) buffer[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextW(control, buffer, size)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when
    // not.
    const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextW(dialog, id, std::u16string(digits.begin(), digits.end()).c_str());
}

// Accepts blanks, an optional sign if signed, digits, and blanks again; anything else fails.
// Failure returns 0, so only the translated flag, which stays FALSE until the end, tells it from a
// real zero.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    WCHAR buffer[64];
    if (!GetDlgItemTextW(dialog, id, buffer, 64) && !GetDlgItem(dialog, id)) return 0;
    const WCHAR* p = buffer;
    while (*p == u' ') ++p;
    bool negative = false;
    if (isSigned && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
    if (*p < u'0' || *p > u'9') return 0;
    unsigned long long value = 0;
    while (*p >= u'0' && *p <= u'9') {
        value = value * 10 + static_cast<unsigned>(*p++ - u'0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit value.
        if (value > 0xFFFFFFFFULL) return 0;
    }
    while (*p == u' ') ++p;
    if (*p) return 0;
    // The negative range reaches one further: -2147483648 is accepted and 2147483648 is refused.
    if (isSigned && value > (negative ? 0x80000000ULL : 0x7FFFFFFFULL)) return 0;
    if (translated) *translated = TRUE;
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    Send(control, BM_SETCHECK, check);
    return TRUE;
}

// A missing control gives 0, the same as BST_UNCHECKED.
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(Send(control, BM_GETCHECK)) : 0;
}

// Both ends of the range are included and gaps in the ids are skipped. If the id to check lies
// outside the range, all the buttons in it end up cleared. FALSE means that no control was found.
BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int checked) {
    bool any = false;
    for (int id = first; id <= last; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (!control) continue;
        any = true;
        Send(control, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED);
    }
    return any;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? Send(control, message, wParam, lParam) : 0;
}

}  // extern "C"
