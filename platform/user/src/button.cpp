// Buttons: push and default push, check boxes (plain and automatic, three
// states), radio buttons (plain and automatic, by group), group boxes and
// owner-drawn buttons, with the click protocol (press, capture, release
// inside) and their classic look.
#include "classic_look.h"
#include "window_manager.h"

namespace orvale::user {
namespace {

// Runs the button controls: one record per window holds check, press, focus and tracking, and both
// the message handling and the painting read it. ButtonProc turns mouse and space-key input into
// changes of pushed, and a press that ends inside reaches Clicked, which updates the automatic
// types through BM_SETCHECK and then notifies the parent. State changes only invalidate the
// window; Paint later draws from the record and the style bits. tracking means a mouse press is in
// progress, while pushed is the sunken look, so they differ once the pointer is dragged outside.
struct ButtonState : ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;
    HANDLE image = nullptr;
    WPARAM imageType = IMAGE_BITMAP;
};

// The window is used without a null check, so hwnd must name a live window.
DWORD TypeOf(HWND hwnd) { return Find(hwnd)->style & BS_TYPEMASK; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    // Repeated calls with the same value cost no repaint, which matters because mouse moves call
    // this continually during a press.
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// An automatic radio button checks itself and unchecks the others of its group.
void CheckInGroup(HWND hwnd) {
    Window* window = Find(hwnd);
    Window* parent = window ? Find(window->parent) : nullptr;
    if (!parent) return;
    const auto& children = parent->children;
    auto it = std::find(children.begin(), children.end(), hwnd);
    // The group runs from the nearest WS_GROUP sibling at or before the button up to, but not
    // including, the next one after it. With children A (group), B, C, D (group) and hwnd C, start
    // stops at A and end at D, so A and B are unchecked.
    auto start = it;
    while (start != children.begin() && !(Find(*start)->style & WS_GROUP)) --start;
    // Starting one past the button keeps its own WS_GROUP from ending the group at once.
    auto end = it + 1;
    while (end != children.end() && !(Find(*end)->style & WS_GROUP)) ++end;
    for (auto g = start; g != end; ++g) {
        // The class is tested before the type because the low style bits mean other things on
        // other window classes.
        if (*g != hwnd && IsClass(*g, u"BUTTON") && IsRadio(TypeOf(*g))) Send(*g, BM_SETCHECK, BST_UNCHECKED);
    }
    Send(hwnd, BM_SETCHECK, BST_CHECKED);
}

void Clicked(HWND hwnd) {
    ButtonState* state = StateOf<ButtonState>(hwnd);
    if (!state) return;
    switch (TypeOf(hwnd)) {
        case BS_AUTOCHECKBOX:
            Send(hwnd, BM_SETCHECK, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate: 0 to 1, 1 to 2, and 2 back to 0.
            Send(hwnd, BM_SETCHECK, (state->check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            CheckInGroup(hwnd);
            break;
        default:
            break;
    }
    // Sent after the check has changed, so a parent that asks for BM_GETCHECK while handling it
    // gets the new value. Plain check boxes and radio buttons arrive here unchanged and leave the
    // decision to the parent.
    NotifyParentCommand(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    ButtonState* state = StateOf<ButtonState>(hwnd);
    if (!window || !state) return;
    RECT client = ClientRectOf(*window);
    const DWORD type = window->style & BS_TYPEMASK;
    const bool disabled = window->style & WS_DISABLED;
    if (type == BS_OWNERDRAW) {
        // The parent does all the drawing for this type, so this branch returns before any font or
        // colour is set on the DC.
        DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(window->id), 0, ODA_DRAWENTIRE, 0, hwnd, dc, client, 0};
        if (state->pushed) item.itemState |= ODS_SELECTED;
        if (state->focused) item.itemState |= ODS_FOCUS;
        if (disabled) item.itemState |= ODS_DISABLED;
        Send(window->parent, WM_DRAWITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&item));
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    // BS_PUSHLIKE wins over the check or radio type, so such a button takes the push branch below
    // and shows its check by staying pressed.
    const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (window->style & BS_PUSHLIKE);
    // Check boxes and radio buttons keep the colour answer's SetBkMode for
    // their text; push buttons and group boxes draw theirs over what is there.
    SetBkMode(dc, OPAQUE);
    HBRUSH brush = ControlColor(hwnd, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc);
    // A group box leaves its interior alone, since filling it could paint over the controls it
    // surrounds.
    if (type != BS_GROUPBOX && brush) FillRect(dc, &client, brush);
    if (push || type == BS_GROUPBOX) SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    if (push) {
        RECT r = client;
        const bool pressed = state->pushed || ((window->style & BS_PUSHLIKE) && state->check == BST_CHECKED);
        classic::PaintPushFrame(dc, r, type == BS_DEFPUSHBUTTON, pressed);
        if (pressed) OffsetRect(&r, 1, 1);
        DrawTextW(dc, window->text.c_str(), static_cast<int>(window->text.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (state->focused) classic::PaintFocusRect(dc, client, -4, -4);
    } else if (type == BS_GROUPBOX) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        RECT frame = client;
        // Lowering the top edge by half the text height runs the line through the middle of the
        // caption.
        frame.top += metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!window->text.empty()) {
            SIZE extent{};
            GetTextExtentPoint32W(dc, window->text.c_str(), static_cast<int>(window->text.size()), &extent);
            // The label strip is filled over the edge to leave a gap for the caption. A caption 40
            // pixels wide gives a strip from 8 to 52 with its text starting at 10.
            RECT label{8, 0, 8 + extent.cx + 4, metrics.tmHeight};
            if (brush) FillRect(dc, &label, brush);
            label.left += 2;
            DrawTextW(dc, window->text.c_str(), static_cast<int>(window->text.size()), &label, DT_LEFT | DT_SINGLELINE);
        }
    } else if (IsCheck(type) || IsRadio(type)) {
        const int size = 13;
        const bool leftText = window->style & BS_LEFTTEXT;
        // In a client area of 100 by 20 the box spans 3 to 16 vertically. It sits at 0 to 13 with
        // text from 17, or with BS_LEFTTEXT at 87 to 100 with text ending at 83.
        RECT box{leftText ? client.right - size : 0, (client.bottom - size) / 2, 0, 0};
        box.right = box.left + size;
        box.bottom = box.top + size;
        classic::PaintCheckMark(dc, box, IsRadio(type), state->check);
        RECT text = client;
        if (leftText)
            text.right = box.left - 4;
        else
            text.left = box.right + 4;
        DrawTextW(dc, window->text.c_str(), static_cast<int>(window->text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (state->focused && !window->text.empty()) classic::PaintFocusRect(dc, text, 1, -1);
    }
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = EnsureState<ButtonState>(hwnd);
    Window* window = Find(hwnd);
    // Without a window and its state no message is handled, not even by DefWindowProcW.
    if (!state || !window) return 0;
    const DWORD type = window->style & BS_TYPEMASK;
    switch (message) {
        case WM_GETDLGCODE:
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_NCHITTEST:
            // Lets the mouse reach the windows that lie under the group box.
            if (type == BS_GROUPBOX) return HTTRANSPARENT;
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_LBUTTONDBLCLK:
            // For these types the second press only reports a double click. Tracking stays off, so
            // the release that follows does nothing. The other types fall through and treat it as
            // a fresh press, so fast clicking counts each time.
            if (IsRadio(type) || type == BS_OWNERDRAW) {
                if (window->style & BS_NOTIFY || type == BS_OWNERDRAW) NotifyParentCommand(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (type == BS_GROUPBOX) return 0;
            SetFocus(hwnd);
            SetCapture(hwnd);
            state->tracking = true;
            SetPushed(hwnd, *state, true);
            return 0;
        case WM_MOUSEMOVE:
            if (state->tracking && GetCapture() == hwnd) {
                RECT client = ClientRectOf(*window);
                // With capture held the pointer can be left of or above the client area, so the
                // coordinates must be read as signed. Leaving raises the button and returning
                // sinks it again.
                SetPushed(hwnd, *state, PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!state->tracking) return 0;
            // Tracking is cleared before the capture is released so that WM_CAPTURECHANGED finds
            // no press to cancel, and pushed is saved before it is reset because it tells whether
            // the pointer was inside.
            state->tracking = false;
            const bool inside = state->pushed;
            SetPushed(hwnd, *state, false);
            if (GetCapture() == hwnd) ReleaseCapture();
            if (inside && IsWindow(hwnd)) Clicked(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture to another window abandons the press without a click.
            if (state->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
                state->tracking = false;
                SetPushed(hwnd, *state, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && type != BS_GROUPBOX) SetPushed(hwnd, *state, true);
            return 0;
        case WM_KEYUP:
            // A click needs the matching key press: WM_KILLFOCUS clears pushed, so releasing the
            // space bar after the focus has left and returned does nothing.
            if (wParam == VK_SPACE && state->pushed) {
                SetPushed(hwnd, *state, false);
                Clicked(hwnd);
            }
            return 0;
        case WM_CHAR:
            return 0;
        case WM_SETFOCUS:
            state->focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (window->style & BS_NOTIFY) NotifyParentCommand(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state->focused = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            SetPushed(hwnd, *state, false);
            InvalidateRect(hwnd, nullptr, TRUE);
            if (window->style & BS_NOTIFY) NotifyParentCommand(hwnd, BN_KILLFOCUS);
            return 0;
        case BM_CLICK:
            if (!IsWindowEnabled(hwnd)) return 0;
            Clicked(hwnd);
            return 0;
        case BM_GETCHECK:
            return state->check;
        case BM_SETCHECK: {
            UINT check = static_cast<UINT>(wParam);
            // Types with two states have no indeterminate look, so that value is stored as
            // checked.
            if (!(type == BS_3STATE || type == BS_AUTO3STATE) && check == BST_INDETERMINATE) check = BST_CHECKED;
            if (!IsCheck(type) && !IsRadio(type) && !(window->style & BS_PUSHLIKE)) return 0;
            if (state->check != check) {
                state->check = check;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            // A checked radio button becomes a tab stop, the others leave it.
            if (IsRadio(type)) {
                if (check) window->style |= WS_TABSTOP; else window->style &= ~WS_TABSTOP;
            }
            return 0;
        }
        case BM_GETSTATE:
            // A checked button that is pressed and has the focus answers 1 | 4 | 8, which is 13.
            return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(hwnd, *state, wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // Replaces only the type bits; the window styles and flags such as BS_NOTIFY survive.
            window->style = (window->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case BM_SETIMAGE: {
            // The previous handle goes back to the caller, and nothing here deletes either image.
            HANDLE old = state->image;
            state->image = reinterpret_cast<HANDLE>(lParam);
            state->imageType = wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE:
            return reinterpret_cast<LRESULT>(state->image);
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as done, because Paint fills what each type needs.
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user
