// A window's own data: its longs and extra bytes, properties, enabling,
// showing and its text.
#include "window_registry.h"

#include "platform_test/user_control.h"
#include "winerror.h"

#include <algorithm>
#include <cstring>

using namespace orvale::user;

extern "C" {

// Serves the data held for each window: numbered slots, properties, enabled and visible state, and
// text. Of the slots, negative indexes name built-in fields, while the others are byte offsets
// into the extra bytes, except that a dialog's three own slots are matched first. Text is not
// touched here but passed to the window procedure as WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
// A sent message can destroy the window, so EnableWindow, when disabling, and ShowWindow look the
// handle up again before they change the style.
LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    Window* window = Require(hwnd);
    if (!window) return 0;
    if (index >= 0) {
        if (window->dialog) {
            if (index == DWLP_MSGRESULT) return window->dialog->msgResult;
            if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(window->dialog->proc);
            if (index == DWLP_USER) return window->dialog->user;
        }
        if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR value;
        std::memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>((window->style & WS_CHILD) ? window->parent : window->owner);
        case GWLP_ID:
            return window->id;
        case GWL_STYLE:
            return static_cast<LONG>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(window->exStyle);
        case GWLP_USERDATA:
            return window->userData;
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* window = Require(hwnd);
    if (!window) return 0;
    // Read through the getter so that the returned old value follows the same index rules.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    if (index >= 0) {
        // These three live in the dialog record and not in the extra bytes, so they must be caught
        // before the bounds check below.
        if (window->dialog && (index == DWLP_MSGRESULT || index == DWLP_DLGPROC || index == DWLP_USER)) {
            if (index == DWLP_MSGRESULT) window->dialog->msgResult = value;
            if (index == DWLP_DLGPROC) window->dialog->proc = reinterpret_cast<DLGPROC>(value);
            if (index == DWLP_USER) window->dialog->user = value;
            return old;
        }
        // The whole value has to fit: with 16 extra bytes and an 8-byte LONG_PTR, index 8 is the
        // last one accepted.
        if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        // Copied bytewise because the offset need not be aligned for a LONG_PTR.
        std::memcpy(window->extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
        case GWLP_WNDPROC:
            window->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            // The same index means the parent for a child window and the owner for any other, as
            // in the getter.
            if (window->style & WS_CHILD)
                SetParent(hwnd, reinterpret_cast<HWND>(value));
            else
                window->owner = reinterpret_cast<HWND>(value);
            break;
        case GWLP_ID:
            window->id = value;
            break;
        case GWL_STYLE: {
            STYLESTRUCT change{window->style, static_cast<DWORD>(value)};
            // The handler receives a pointer to the structure and may alter styleNew before it is
            // stored.
            Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
            // WS_VISIBLE keeps its current value whatever the caller passes, because showing and
            // hiding belong to ShowWindow, which also sends the messages and repaints. It is read
            // after WM_STYLECHANGING, so a change made by that handler counts.
            const DWORD visible = window->style & WS_VISIBLE;
            window->style = (change.styleNew & ~WS_VISIBLE) | visible;
            Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
            break;
        }
        case GWL_EXSTYLE:
            window->exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_USERDATA:
            window->userData = value;
            break;
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
    return old;
}

// The 32-bit forms cut the value down, so slots that hold pointers need the Ptr forms in a 64-bit
// build.
LONG WINAPI GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    Window* window = Require(hwnd);
    if (!window || !name) return FALSE;
    // A string name is folded to upper case, which makes lookup ignore ASCII case; an integer name
    // becomes a hash sign followed by one character of that value. GetPropW and RemovePropW build
    // the key the same way, and all three must stay in step.
    std::u16string key = IS_INTRESOURCE(name) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                              : UpperCase(name);
    window->props[key] = data;
    return TRUE;
}

HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) {
    Window* window = Find(hwnd);
    if (!window || !name) return nullptr;
    std::u16string key = IS_INTRESOURCE(name) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                              : UpperCase(name);
    auto it = window->props.find(key);
    return it == window->props.end() ? nullptr : it->second;
}

HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) {
    // Fetched before the entry is erased, since the caller gets the old value back; a property
    // that was never set gives null.
    HANDLE data = GetPropW(hwnd, name);
    if (Window* window = Find(hwnd); window && name) {
        std::u16string key = IS_INTRESOURCE(name) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                                  : UpperCase(name);
        window->props.erase(key);
    }
    return data;
}

// The result is the former state and not success: TRUE means the window was disabled before. A
// call that changes nothing sends no messages.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    const BOOL wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        Send(hwnd, WM_ENABLE, TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so it can abandon a drag or similar mode before
        // input stops.
        Send(hwnd, WM_CANCELMODE);
        window = Find(hwnd);
        if (!window) return FALSE;
        window->style |= WS_DISABLED;
        // A disabled window must not keep the keyboard, even through one of its children.
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
        Send(hwnd, WM_ENABLE, FALSE);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* window = Find(hwnd);
    return window && !(window->style & WS_DISABLED);
}

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    const BOOL wasVisible = (window->style & WS_VISIBLE) != 0;
    // Minimizing counts as hiding here; the remaining commands count as showing.
    const bool show = command != SW_HIDE && command != SW_MINIMIZE;
    // When visibility would not change, no message is sent and the window is not activated either.
    if (show == static_cast<bool>(wasVisible)) return wasVisible;
    Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    window = Find(hwnd);
    if (!window) return wasVisible;
    if (show) {
        window->style |= WS_VISIBLE;
        InvalidateRect(hwnd, nullptr, TRUE);
    } else {
        window->style &= ~WS_VISIBLE;
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) {
            // The focus must not stay inside a hidden window: a child hands it to its parent, and
            // a top-level window drops it.
            SetFocus((window->style & WS_CHILD) ? window->parent : nullptr);
        }
        // The parent has to repaint the area the window covered.
        if (Window* parent = Find(window->parent)) InvalidateRect(parent->handle, &window->rect, TRUE);
    }
    // The flags mark position, size and order as unchanged, so the zeros in those members carry no
    // meaning.
    WINDOWPOS pos{hwnd, nullptr, 0, 0, 0, 0, static_cast<UINT>((show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)};
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Only a top-level window becomes active on being shown, and the two no-activate commands
    // leave activation alone.
    if (show && !(window->style & WS_CHILD) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
        SetActiveWindow(hwnd);
    }
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) { return IsVisibleChain(hwnd) ? TRUE : FALSE; }

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!Require(hwnd)) return FALSE;
    return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Terminated up front, so a failed handle lookup leaves the caller with an empty string.
    buffer[0] = 0;
    if (!Require(hwnd)) return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
    if (!Require(hwnd)) return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH));
}

}  // extern "C"
