// The window tree: the window table, creation and destruction (children
// first, WM_DESTROY then WM_NCDESTROY), parents, owners, siblings and
// children, and the reset between tests.
#include "window_registry.h"

#include "platform_test/user_control.h"
#include "winerror.h"

#include <algorithm>
#include <cstring>

namespace orvale::user {
namespace {

// Keeps the table that owns every window and the links between windows. Creation enters a window
// in the table and in its parent's child list before the first message is sent, so its procedure
// can already use the handle. Destruction goes down through children and owned windows and erases
// the entry last. Since window procedures may destroy windows during any message, code here looks
// handles up again after sending and walks copies of lists. A child is linked through parent, a
// top-level window through owner, and WS_CHILD decides which link counts.
void RemoveFromParent(Window& window) {
    if (Window* parent = Find(window.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    }
}

void DestroyTree(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window || window->destroying) return;
    // Set before any message goes out, so a handler that destroys the same window again returns at
    // the check above instead of recursing.
    window->destroying = true;
    if (window->style & WS_VISIBLE) {
        window->style &= ~WS_VISIBLE;
    }
    // Focus must not stay inside a tree that is going away. It moves to the parent, or to nothing
    // when the parent is missing or is itself being destroyed.
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) {
        HWND parent = window->parent;
        SetFocus(parent && Find(parent) && !Find(parent)->destroying ? parent : nullptr);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    Send(hwnd, WM_DESTROY);
    // Children are destroyed after the parent's WM_DESTROY and before its
    // WM_NCDESTROY, each with its own pair.
    std::vector<HWND> children = Find(hwnd) ? Find(hwnd)->children : std::vector<HWND>{};
    // Each child removes itself from the parent's list as it goes, so the loop needs its own copy.
    for (HWND child : children) DestroyTree(child);
    // Owned top-level windows go too.
    std::vector<HWND> owned;
    // Handles are collected first, because destroying a window erases its table entry and would
    // upset this iteration.
    for (auto& [handle, other] : Windows().windows) {
        if (other->owner == hwnd && !(other->style & WS_CHILD)) owned.push_back(handle);
    }
    for (HWND other : owned) DestroyTree(other);
    Send(hwnd, WM_NCDESTROY);
    // Done after WM_NCDESTROY, so timers the procedure sets during its last messages are dropped
    // too.
    KillTimersFor(hwnd);
    ForgetInputFor(hwnd);
    window = Find(hwnd);
    if (!window) return;
    if (window->backing) DeleteObject(window->backing);
    // The dialog's font is deleted only when the dialog owns it; otherwise it belongs to someone
    // else.
    if (window->dialog && window->dialog->ownsFont && window->dialog->font) DeleteObject(window->dialog->font);
    RemoveFromParent(*window);
    // Erasing the entry frees the Window with its control and dialog state, so no pointer to it
    // may be used afterwards.
    Windows().windows.erase(hwnd);
}

}  // namespace

WindowTable& Windows() {
    static WindowTable table;
    return table;
}

// The returned pointer stays good while other windows are added, since the table holds each Window
// by unique_ptr, but only until this window is erased. Do not keep it across a message.
Window* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& windows = Windows().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

Window* Require(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

HWND TopLevelOf(HWND hwnd) {
    Window* window = Find(hwnd);
    while (window && (window->style & WS_CHILD) && Find(window->parent)) window = Find(window->parent);
    return window ? window->handle : nullptr;
}

// Climbs until the first window without WS_CHILD, so an owner's visibility plays no part. An
// unknown handle gives false.
bool IsVisibleChain(HWND hwnd) {
    for (Window* window = Find(hwnd); window; window = Find(window->parent)) {
        if (!(window->style & WS_VISIBLE)) return false;
        if (!(window->style & WS_CHILD)) break;
    }
    return Find(hwnd) != nullptr;
}

void EnumTopLevel(const std::function<void(HWND)>& visit) {
    std::vector<HWND> tops;
    for (auto& [handle, window] : Windows().windows) {
        if (!(window->style & WS_CHILD) && (window->style & WS_VISIBLE)) tops.push_back(handle);
    }
    // The visitor may create or destroy windows, so it is given a snapshot and handles that have
    // died are skipped.
    for (HWND top : tops) {
        if (Find(top)) visit(top);
    }
}

}  // namespace orvale::user

using namespace orvale::user;

extern "C" {

// Builds the Window, links it, then sends WM_NCCREATE and WM_CREATE and shows it last. Either
// message can cancel the creation: WM_NCCREATE by returning 0, WM_CREATE by returning -1.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Only class names given as strings are accepted; a class atom is refused here before it could
    // be read as a pointer.
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto windowClass = FindClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((style & WS_CHILD) && !Find(parent)) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // A default x also sets y to 0, and a default width also sets height to 0, whatever was passed
    // for them.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;

    auto window = std::make_unique<Window>();
    const HWND hwnd = reinterpret_cast<HWND>(Windows().nextHandle);
    // Handles count up from 0x10010 in steps of 4 and are not given out again, so a stale handle
    // never names a newer window.
    Windows().nextHandle += 4;
    window->handle = hwnd;
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->style = style;
    window->exStyle = exStyle;
    window->instance = instance;
    window->extra.assign(std::max(0, windowClass->windowExtra), 0);
    window->rect = RECT{x, y, x + width, y + height};
    if (style & WS_CHILD) {
        window->parent = parent;
        window->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        // An owner is a top-level window: when a button is passed as parent, the dialog around it
        // becomes the owner.
        window->owner = parent ? TopLevelOf(parent) : nullptr;
    }
    // The table takes ownership on the next line, but the object itself does not move, so this
    // pointer remains usable.
    Window* raw = window.get();
    Windows().windows.emplace(hwnd, std::move(window));
    if (Window* parentWindow = (style & WS_CHILD) ? Find(parent) : nullptr) {
        parentWindow->children.push_back(hwnd);
    }
    // Visible is set only after WM_CREATE, as Windows does.
    raw->style &= ~WS_VISIBLE;

    CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindow(hwnd);
        // Set after DestroyWindow, whose messages could otherwise leave a different error code
        // behind.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A handler may have destroyed the window and still reported success; raw must not be read
    // below in that case.
    if (!Find(hwnd)) return nullptr;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(raw->id)),
             reinterpret_cast<LPARAM>(hwnd));
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return Find(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    if ((window->style & WS_CHILD) && !(window->exStyle & WS_EX_NOPARENTNOTIFY) && Find(window->parent)) {
        Send(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(window->id)),
             reinterpret_cast<LPARAM>(hwnd));
    }
    // The rect is in the parent's client coordinates, so it can be invalidated there directly, and
    // it must be read before the window is freed.
    if (Window* parent = Find(window->parent)) InvalidateRect(parent->handle, &window->rect, TRUE);
    DestroyTree(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

// Climbs the parent links while WS_CHILD is set, so grandchildren count, while owned windows and
// the window itself do not.
BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
    Window* window = Find(hwnd);
    while (window && (window->style & WS_CHILD)) {
        if (window->parent == parent) return parent != nullptr;
        window = Find(window->parent);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    return (window->style & WS_CHILD) ? window->parent : window->owner;
}

HWND WINAPI SetParent(HWND child, HWND newParent) {
    Window* window = Require(child);
    if (!window) return nullptr;
    HWND old = window->parent;
    // Must come before the parent field changes, because that field tells which list to remove the
    // window from.
    RemoveFromParent(*window);
    window->parent = newParent;
    if (Window* parent = Find(newParent)) {
        parent->children.push_back(child);
        window->style |= WS_CHILD;
        window->style &= ~WS_POPUP;
    } else {
        // Without a live new parent the window becomes top-level, and its rect is then read as
        // screen coordinates.
        window->style &= ~WS_CHILD;
    }
    return old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    switch (flags) {
        case GA_PARENT:
            // Unlike GetParent, this gives null for a top-level window, not its owner.
            return (window->style & WS_CHILD) ? window->parent : nullptr;
        case GA_ROOT:
            return TopLevelOf(hwnd);
        case GA_ROOTOWNER: {
            HWND root = TopLevelOf(hwnd);
            // Alternates between climbing to the top-level window and stepping to its owner, until
            // a window without an owner is reached.
            while (Window* top = Find(root)) {
                if (!top->owner) break;
                root = TopLevelOf(top->owner);
            }
            return root;
        }
        default:
            return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hwnd, UINT command) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (command == GW_OWNER) return (window->style & WS_CHILD) ? nullptr : window->owner;
    Window* parent = Find(window->parent);
    // Top-level windows have no sibling list here, so such a window is its own first and last and
    // has no next or previous.
    if (!parent || !(window->style & WS_CHILD)) return command == GW_HWNDFIRST || command == GW_HWNDLAST ? hwnd : nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (command) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            // The list runs from top to bottom, so the next window is the one just below in Z
            // order.
            return (it != siblings.end() && it + 1 != siblings.end()) ? *(it + 1) : nullptr;
        case GW_HWNDPREV:
            return (it != siblings.end() && it != siblings.begin()) ? *(it - 1) : nullptr;
        default:
            return nullptr;
    }
}

HWND WINAPI GetDesktopWindow() { return nullptr; }

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window* window = Find(parent);
    if (!window || !proc) return FALSE;
    const std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (!Find(child)) continue;
        if (!proc(child, param)) return FALSE;
        // The nested call also returns FALSE when the callback has destroyed the child. The Find
        // check keeps that case from ending the enumeration of the remaining siblings.
        if (!EnumChildWindows(child, proc, param) && Find(child) && !Find(child)->children.empty()) return FALSE;
    }
    return TRUE;
}

// Searches direct children only, in Z order, so of two controls with the same id the upper one is
// returned.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* window = Require(dialog);
    if (!window) return nullptr;
    for (HWND child : window->children) {
        Window* control = Find(child);
        if (control && static_cast<int>(control->id) == id) return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
    Window* window = Require(hwnd);
    return window && (window->style & WS_CHILD) ? static_cast<int>(window->id) : 0;
}

}  // extern "C"

namespace orvale::platform {

void ResetWindowManager() {
    std::vector<HWND> tops;
    for (auto& [handle, window] : Windows().windows) {
        if (!(window->style & WS_CHILD)) tops.push_back(handle);
    }
    for (HWND top : tops) {
        // Destroying an owner takes its owned windows along, so later handles in the list may
        // already be gone.
        if (Find(top)) DestroyWindow(top);
    }
    ResetInputState();
    ClearDialogCreationFaults();
}

}  // namespace orvale::platform
