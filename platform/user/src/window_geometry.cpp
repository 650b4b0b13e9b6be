// Window geometry: non-client insets and client areas, positions and sizes,
// mapping points between windows and the screen, hit-finding by point, and
// the system metrics the frames are drawn with.
#include "window_registry.h"

#include "platform_test/user_control.h"
#include "winerror.h"

#include <algorithm>
#include <cstring>

namespace orvale::user {
// Works out where windows lie and moves them. A window's rect is kept in its parent's client
// coordinates, or in screen coordinates at top level, and the client area is never stored: it is
// derived from the style bits on each request. The insets computed here feed the client size and,
// summed up the parent chain, the screen origin on which the mapping and hit-finding rest. A
// captioned window with a vertical scroll bar gets left 3, top 3 + 18 = 21, right 3 + 16 = 19 and
// bottom 3. SetWindowPos changes the stored rect and sends the messages that go with it.
RECT NonClientInsets(DWORD style, DWORD exStyle) {
    RECT insets{0, 0, 0, 0};
    auto grow = [&](int n) {
        insets.left += n;
        insets.top += n;
        insets.right += n;
        insets.bottom += n;
    };
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME) ||
        (style & WS_THICKFRAME)) {
        grow(3);
    } else if (style & WS_BORDER) {
        grow(1);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += 18;
    if (exStyle & WS_EX_CLIENTEDGE) grow(2);
    if (exStyle & WS_EX_STATICEDGE) grow(1);
    if (style & WS_VSCROLL) insets.right += 16;
    if (style & WS_HSCROLL) insets.bottom += 16;
    return insets;
}

// Takes the insets off the window's size and clamps at zero, so a window smaller than its frame
// has an empty client area, not a negative one. A captioned 200 by 100 window gives 200 - 3 - 3 =
// 194 by 100 - 21 - 3 = 76.
RECT ClientRectOf(const Window& window) {
    const RECT insets = NonClientInsets(window.style, window.exStyle);
    const LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    return RECT{0, 0, std::max<LONG>(0, width), std::max<LONG>(0, height)};
}

// Adds the window's own insets to its position, then the parent's client origin, recursively until
// no parent is found. A captioned window at (100, 100) has its client origin at (103, 121); a
// borderless child at (10, 20) inside it starts at (113, 141).
POINT ClientOriginOnScreen(const Window& window) {
    const RECT insets = NonClientInsets(window.style, window.exStyle);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    if (Window* parent = Find(window.parent)) {
        const POINT parentOrigin = ClientOriginOnScreen(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

HWND TopLevelAt(POINT screen) {
    HWND active = GetActiveWindow();
    RECT rect;
    // The active window wins wherever it covers the point, whatever the table order says.
    if (active && IsWindowVisible(active) && GetWindowRect(active, &rect) && PtInRect(&rect, screen)) return active;
    HWND found = nullptr;
    for (auto& [handle, window] : Windows().windows) {
        if ((window->style & WS_CHILD) || !(window->style & WS_VISIBLE)) continue;
        // No break here: the table is sorted by handle and handles only grow, so the last match is
        // the window created latest.
        if (PtInRect(&window->rect, screen)) found = handle;
    }
    return found;
}

HWND DeepestAt(HWND hwnd, POINT screen) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE)) return nullptr;
    POINT client = screen;
    // Child rects are in this window's client coordinates, so the point is converted before it is
    // tested against them.
    ScreenToClient(hwnd, &client);
    const RECT clientRect = ClientRectOf(*window);
    if (PtInRect(&clientRect, client)) {
        // The hit-test message runs window procedures that may change the child list, so the loop
        // walks a copy and looks each child up again.
        const std::vector<HWND> children = window->children;
        for (HWND child : children) {
            Window* c = Find(child);
            if (!c || !(c->style & WS_VISIBLE) || !PtInRect(&c->rect, client)) continue;
            // A disabled child takes no mouse input: the point belongs to its
            // parent (a disabled title bar lets presses reach its dialog).
            if (c->style & WS_DISABLED) return hwnd;
            // Group boxes and other transparent children let the point through.
            if (Send(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
            // A null result means the child was hidden or destroyed meanwhile; the search then
            // goes on with the next sibling.
            if (HWND deeper = DeepestAt(child, screen)) return deeper;
        }
    }
    return hwnd;
}

}  // namespace orvale::user

using namespace orvale::user;

extern "C" {

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    // From here on the position and size are read from this structure, because the
    // WM_WINDOWPOSCHANGING handler may rewrite them.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        pos.x = window->rect.left;
        pos.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = window->rect.right - window->rect.left;
        pos.cy = window->rect.bottom - window->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler may have destroyed the window, so the earlier pointer cannot be reused.
    window = Find(hwnd);
    if (!window) return FALSE;
    const RECT old = window->rect;
    const bool moved = pos.x != old.left || pos.y != old.top;
    const bool sized = pos.cx != old.right - old.left || pos.cy != old.bottom - old.top;
    // The parent must repaint the area being left, which is known only until the rect is
    // overwritten below.
    if (Window* parent = Find(window->parent); parent && (moved || sized) && !(flags & SWP_NOREDRAW)) {
        InvalidateRect(parent->handle, &old, TRUE);
    }
    window->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (!(flags & SWP_NOZORDER) && (window->style & WS_CHILD)) {
        if (Window* parent = Find(window->parent)) {
            auto& siblings = parent->children;
            // Taking the window out first keeps it from appearing twice. With siblings A, B, C,
            // placing A after B first leaves B, C and then gives B, A, C. An unknown insertAfter
            // puts the window at the bottom.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            if (insertAfter == HWND_BOTTOM) {
                siblings.push_back(hwnd);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                siblings.insert(siblings.begin(), hwnd);
            } else {
                auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
                siblings.insert(it == siblings.end() ? siblings.end() : it + 1, hwnd);
            }
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    window = Find(hwnd);
    // The new position is already stored, so a window destroyed while being shown or hidden still
    // counts as success.
    if (!window) return TRUE;
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (moved) {
        const RECT insets = NonClientInsets(window->style, window->exStyle);
        // WM_MOVE reports the client area's corner, hence the added insets, while WM_SIZE below
        // reports the client size, not the window size.
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(pos.x + insets.left, pos.y + insets.top));
    }
    if (sized) {
        const RECT client = ClientRectOf(*window);
        Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    if ((moved || sized) && !(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER is needed because the null insertAfter equals HWND_TOP and would otherwise
    // raise a child above its siblings.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window* window = Require(hwnd);
    if (!window || !rect) return FALSE;
    *rect = ClientRectOf(*window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* window = Require(hwnd);
    if (!window || !rect) return FALSE;
    *rect = window->rect;
    // Only a child's rect needs shifting by the parent's client origin; a top-level rect is
    // already in screen coordinates.
    if (Window* parent = Find(window->parent); parent && (window->style & WS_CHILD)) {
        const POINT origin = ClientOriginOnScreen(*parent);
        OffsetRect(rect, origin.x, origin.y);
    }
    return TRUE;
}

// Shifts the points by the difference of the two client origins, a null window standing for the
// screen. From origin (113, 141) to (103, 121) the shift is (10, 20), so (5, 5) becomes (15, 25).
// Both handles are checked before any point is changed.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from) {
        Window* window = Require(from);
        if (!window) return 0;
        fromOrigin = ClientOriginOnScreen(*window);
    }
    if (to) {
        Window* window = Require(to);
        if (!window) return 0;
        toOrigin = ClientOriginOnScreen(*window);
    }
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A shift of zero also returns 0, so the cleared error lets a caller tell it from a failure.
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* window = Require(hwnd);
    if (!window || !point) return FALSE;
    const POINT origin = ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* window = Require(hwnd);
    if (!window || !point) return FALSE;
    const POINT origin = ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point) {
    HWND top = TopLevelAt(point);
    return top ? DeepestAt(top, point) : nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, topmost
// first. Unlike DeepestAt it sends no hit test and also finds hidden and disabled children.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    Window* window = Find(parent);
    if (!window) return nullptr;
    const RECT client = ClientRectOf(*window);
    if (!PtInRect(&client, point)) return nullptr;
    for (HWND child : window->children) {
        Window* c = Find(child);
        if (c && PtInRect(&c->rect, point)) return child;
    }
    return parent;
}

// The border, dialog frame, edge and scroll bar sizes match the numbers in NonClientInsets; change
// them together. An index not listed gives 0.
int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return 1920;
        case SM_CYSCREEN:
            return 1080;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVSCROLL:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        default:
            return 0;
    }
}

}  // extern "C"
