// Painting: update regions (kept as rectangles), WM_ERASEBKGND and WM_PAINT,
// window DCs over each top-level window's backing bitmap, the classic
// non-client frame, and painting a whole window tree into a bitmap.
#include "window_manager.h"

#include "classic_look.h"

#include "platform/gdi_surface.h"
#include "winerror.h"

#include <algorithm>
#include <set>

namespace orvale::user {
namespace {

// Invalidating only records damage: it grows one rectangle and sets an erase flag on the window,
// and nothing is drawn until PaintPending or UpdateWindow walks the tree and sends WM_PAINT. The
// procedure answers through BeginPaint, which hands out a DC over the top-level window's backing
// bitmap, or the DC that PaintInto has lent for a snapshot. DCs made here for windows are kept in
// this set, and ReleaseDC deletes only those, so a lent DC lives until its lender deletes it. A
// sent message can destroy windows, so the tree walks look them up again by handle afterwards.
std::set<HDC>& OwnedDCs() {
    static std::set<HDC> dcs;
    return dcs;
}

// The top-level window's backing bitmap, made or remade to its size.
HBITMAP BackingOf(Window& top) {
    // Both sides are at least 1, so a window of zero width or height still gets a bitmap.
    const int width = std::max<LONG>(1, top.rect.right - top.rect.left);
    const int height = std::max<LONG>(1, top.rect.bottom - top.rect.top);
    if (top.backing) {
        BITMAP info{};
        if (GetObjectW(top.backing, sizeof info, &info) && info.bmWidth == width && info.bmHeight == height) {
            return top.backing;
        }
        // A changed size drops the old pixels; nothing is copied into the new bitmap.
        DeleteObject(top.backing);
    }
    top.backing = CreateBitmap(width, height, 1, 32, nullptr);
    return top.backing;
}

// The client area of `window` in the coordinates of its top-level window,
// clipped by every ancestor's client area.
bool ClientInTop(const Window& window, POINT& origin, RECT& clip) {
    Window* top = Find(TopLevelOf(window.handle));
    if (!top) return false;
    const POINT screen = ClientOriginOnScreen(window);
    // With the top-level window at (100, 50) and this client area at (104, 72) on the screen, the
    // origin is (4, 22).
    origin = POINT{screen.x - top->rect.left, screen.y - top->rect.top};
    const RECT client = ClientRectOf(window);
    clip = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // Only a child is clipped by ancestors. The walk goes up through child windows and ends after
    // the first ancestor that is not one, since the bitmap belongs to that top-level window.
    for (Window* ancestor = Find(window.parent); ancestor && (window.style & WS_CHILD); ancestor = Find(ancestor->parent)) {
        const POINT a = ClientOriginOnScreen(*ancestor);
        const RECT ac = ClientRectOf(*ancestor);
        RECT ancestorClip{a.x - top->rect.left, a.y - top->rect.top, a.x - top->rect.left + ac.right,
                          a.y - top->rect.top + ac.bottom};
        // When the rectangles do not meet, IntersectRect leaves the clip empty and it stays empty.
        // The function still returns true, so a child scrolled out of view gets a DC that draws
        // nothing.
        IntersectRect(&clip, &clip, &ancestorClip);
        if (!(ancestor->style & WS_CHILD)) break;
    }
    return true;
}

// Makes a DC whose (0, 0) is the window's client corner inside the shared backing bitmap. It is
// entered in the owned set, and the caller must give it back through ReleaseDC or EndPaint.
HDC WindowSurfaceDC(Window& window) {
    Window* top = Find(TopLevelOf(window.handle));
    if (!top) return nullptr;
    HBITMAP backing = BackingOf(*top);
    POINT origin;
    RECT clip;
    if (!backing || !ClientInTop(window, origin, clip)) return nullptr;
    HDC dc = orvale::platform::CreateSurfaceDC(backing, origin, clip);
    if (dc) OwnedDCs().insert(dc);
    return dc;
}

// Sends WM_PAINT where something is pending, then descends whether or not the window itself needed
// painting. A hidden window ends the walk for its whole subtree.
void PaintTree(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE)) return;
    if (!IsRectEmpty(&window->update) || window->erase) {
        Send(hwnd, WM_PAINT);
        // The pending state is cleared even if the procedure never called BeginPaint; otherwise
        // each later pass would send WM_PAINT again.
        if ((window = Find(hwnd))) {
            SetRectEmpty(&window->update);
            window->erase = false;
        }
    }
    window = Find(hwnd);
    if (!window) return;
    // A copy, because the procedures called below may create or destroy children and change the
    // list being walked.
    const std::vector<HWND> children = window->children;
    // Back to front: the first child in the list is painted last and so ends up on top of its
    // siblings.
    for (auto it = children.rbegin(); it != children.rend(); ++it) PaintTree(*it);
}

// A small filled triangle pointing up or down, centred in `box`.
void PaintArrow(HDC dc, const RECT& box, bool up) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
    for (int row = 0; row < 4; ++row) {
        // The four rows are 1, 3, 5 and 7 pixels wide. With cy = 8 an up arrow has its tip at y =
        // 6 and its base at 9; a down arrow has its tip at 9 and its base at 6.
        const int y = up ? cy - 2 + row : cy + 1 - row;
        const RECT line{cx - row, y, cx + row + 1, y + 1};
        FillRect(dc, &line, brush);
    }
}

// The arrows and the thumb of a window's own vertical bar, from its scroll
// information (no thumb while the whole range fits the page).
void PaintVerticalBarParts(HDC dc, const RECT& bar, const SCROLLINFO& info) {
    const int height = bar.bottom - bar.top;
    // Two 16-pixel arrows need 32 pixels; a shorter bar stays an empty strip.
    if (height < 32) return;
    const RECT up{bar.left, bar.top, bar.right, bar.top + 16};
    const RECT down{bar.left, bar.bottom - 16, bar.right, bar.bottom};
    classic::PaintRaisedFace(dc, up);
    classic::PaintRaisedFace(dc, down);
    PaintArrow(dc, up, true);
    PaintArrow(dc, down, false);
    // The range includes both ends: 0 to 99 is 100 positions.
    const int span = info.nMax - info.nMin + 1;
    if (span <= 0 || static_cast<int>(info.nPage) >= span) return;
    const int track = height - 32;
    // The thumb is to the track as the page is to the range, but at least 8 pixels long. For a bar
    // 132 high, range 0 to 99, page 25 and position 30: track 100, thumb 25, room 75, offset 75 *
    // 30 / 75 = 30, so the thumb starts 46 below the bar's top.
    const int thumb = std::max(8, track * static_cast<int>(info.nPage) / span);
    const int room = std::max(1, span - static_cast<int>(info.nPage));
    // Clamping keeps a position outside the range from moving the thumb over an arrow.
    const int offset = (track - thumb) * std::clamp(info.nPos - info.nMin, 0, room) / room;
    const RECT face{bar.left, up.bottom + offset, bar.right, up.bottom + offset + thumb};
    classic::PaintRaisedFace(dc, face);
}

// A small filled triangle pointing left or right, centred in `box`.
void PaintSideArrow(HDC dc, const RECT& box, bool left) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
    for (int column = 0; column < 4; ++column) {
        // The columns are 1, 3, 5 and 7 pixels high, growing away from the tip.
        const int x = left ? cx - 2 + column : cx + 1 - column;
        const RECT line{x, cy - column, x + 1, cy + column + 1};
        FillRect(dc, &line, brush);
    }
}

// The arrows and the thumb of a window's own horizontal bar, as the
// vertical one's turned on its side.
void PaintHorizontalBarParts(HDC dc, const RECT& bar, const SCROLLINFO& info) {
    const int width = bar.right - bar.left;
    if (width < 32) return;
    const RECT left{bar.left, bar.top, bar.left + 16, bar.bottom};
    const RECT right{bar.right - 16, bar.top, bar.right, bar.bottom};
    classic::PaintRaisedFace(dc, left);
    classic::PaintRaisedFace(dc, right);
    PaintSideArrow(dc, left, true);
    PaintSideArrow(dc, right, false);
    const int span = info.nMax - info.nMin + 1;
    if (span <= 0 || static_cast<int>(info.nPage) >= span) return;
    const int track = width - 32;
    // For a bar 232 wide, range 0 to 49, page 10 and position 20: track 200, thumb 40, room 40,
    // offset 160 * 20 / 40 = 80.
    const int thumb = std::max(8, track * static_cast<int>(info.nPage) / span);
    const int room = std::max(1, span - static_cast<int>(info.nPage));
    const int offset = (track - thumb) * std::clamp(info.nPos - info.nMin, 0, room) / room;
    const RECT face{left.right + offset, bar.top, left.right + offset + thumb, bar.bottom};
    classic::PaintRaisedFace(dc, face);
}

// Draws from the outside in: each part shrinks r, and the next is placed in what is left, so the
// order of the steps fixes the layout.
void DrawNonClient(Window& window, HDC dc, RECT frame) {
    const RECT insets = NonClientInsets(window.style, window.exStyle);
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
    RECT r = frame;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // plain bit test would take a window with only a border for one with a caption.
    if ((window.style & WS_CAPTION) == WS_CAPTION || (window.style & WS_DLGFRAME) ||
        (window.exStyle & WS_EX_DLGMODALFRAME) || (window.style & WS_THICKFRAME)) {
        // This fills the client area too, so the frame has to be drawn before the client, as
        // PaintInto does.
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        InflateRect(&r, -3, -3);
    } else if (window.style & WS_BORDER) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    if ((window.style & WS_CAPTION) == WS_CAPTION) {
        RECT caption{r.left, r.top, r.right, r.top + 18};
        FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
        HGDIOBJ old = SelectObject(dc, DefaultGuiFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT text = caption;
        text.left += 4;
        DrawTextW(dc, window.text.c_str(), static_cast<int>(window.text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        SelectObject(dc, old);
        r.top += 18;
    }
    if (window.exStyle & WS_EX_CLIENTEDGE) {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        InflateRect(&r, -2, -2);
    }
    if (window.exStyle & WS_EX_STATICEDGE) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    if (window.style & WS_VSCROLL) {
        // With both bars present each stops 16 pixels short, leaving the corner between them to
        // neither.
        RECT bar{r.right - 16, r.top, r.right, r.bottom - ((window.style & WS_HSCROLL) ? 16 : 0)};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
        PaintVerticalBarParts(dc, bar, window.scroll[SB_VERT]);
    }
    if (window.style & WS_HSCROLL) {
        RECT bar{r.left, r.bottom - 16, r.right - ((window.style & WS_VSCROLL) ? 16 : 0), r.bottom};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
        PaintHorizontalBarParts(dc, bar, window.scroll[SB_HORZ]);
    }
}

// Paints one window and its descendants into a bitmap that is not their backing: frame first, then
// client, then children. The origin is the window's outer corner in the bitmap, and the clip
// narrows at each level.
void PaintInto(HBITMAP bitmap, HWND hwnd, POINT windowOrigin, RECT parentClip) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE)) return;
    const LONG width = window->rect.right - window->rect.left;
    const LONG height = window->rect.bottom - window->rect.top;
    RECT frame{windowOrigin.x, windowOrigin.y, windowOrigin.x + width, windowOrigin.y + height};
    RECT frameClip;
    // A window wholly outside its parent's clip is skipped together with its children.
    if (!IntersectRect(&frameClip, &frame, &parentClip)) return;
    if (HDC dc = orvale::platform::CreateSurfaceDC(bitmap, windowOrigin, frameClip)) {
        DrawNonClient(*window, dc, RECT{0, 0, width, height});
        DeleteDC(dc);
    }
    const RECT insets = NonClientInsets(window->style, window->exStyle);
    const RECT client = ClientRectOf(*window);
    const POINT clientOrigin{windowOrigin.x + insets.left, windowOrigin.y + insets.top};
    RECT clientBox{clientOrigin.x, clientOrigin.y, clientOrigin.x + client.right, clientOrigin.y + client.bottom};
    RECT clip;
    if (!IntersectRect(&clip, &clientBox, &frameClip)) return;
    if (HDC dc = orvale::platform::CreateSurfaceDC(bitmap, clientOrigin, clip)) {
        // BeginPaint picks up this DC instead of making one over the backing bitmap, so an
        // ordinary WM_PAINT handler draws into the snapshot without knowing it.
        window->paintDC = dc;
        window->paintDCBorrowed = true;
        // The whole client is marked dirty and due for erasing, so the handler draws everything
        // and not just what was pending.
        window->update = client;
        window->erase = true;
        Send(hwnd, WM_PAINT);
        if ((window = Find(hwnd))) {
            // The borrowed DC must be taken off the window before it is deleted below, or the next
            // BeginPaint would hand out a dead handle.
            window->paintDC = nullptr;
            window->paintDCBorrowed = false;
            SetRectEmpty(&window->update);
            window->erase = false;
        }
        DeleteDC(dc);
    }
    window = Find(hwnd);
    if (!window) return;
    const std::vector<HWND> children = window->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Window* child = Find(*it);
        if (!child) continue;
        // A child's rectangle is relative to its parent's client area: a child at (10, 20) under a
        // client origin of (3, 21) lands at (13, 41).
        PaintInto(bitmap, *it, POINT{clientOrigin.x + child->rect.left, clientOrigin.y + child->rect.top}, clip);
    }
}

}  // namespace

void PaintPending() {
    std::vector<HWND> tops;
    // Every visible top-level window, painted parents before children.
    for (HWND active = GetActiveWindow(); active; active = nullptr) tops.push_back(active);
    // The active window is already first in the list and is not added twice. All handles are
    // gathered before painting starts, and PaintTree ignores one that has been destroyed by its
    // turn.
    EnumTopLevel([&](HWND top) {
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    });
    for (HWND top : tops) PaintTree(top);
}

HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HFONT FontOf(HWND hwnd) {
    Window* window = Find(hwnd);
    if (window && window->font) return window->font;
    return DefaultGuiFont();
}

// Gets the background brush for a control by asking its parent. A null answer falls back to the
// default procedure, called on the parent's behalf; a window that is not a child goes straight to
// the default with its own handle.
HBRUSH ControlColor(HWND control, UINT message, HDC dc) {
    Window* window = Find(control);
    if (!window) return nullptr;
    HWND parent = (window->style & WS_CHILD) ? window->parent : nullptr;
    if (!parent) return reinterpret_cast<HBRUSH>(DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    auto brush = reinterpret_cast<HBRUSH>(Send(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    if (!brush) {
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    }
    return brush;
}

// Shared by controls for both paint messages. WM_PRINTCLIENT brings its DC in wParam, and that DC
// stays the sender's, so only WM_PAINT is paired with BeginPaint and EndPaint.
LRESULT PaintControl(HWND hwnd, UINT message, WPARAM wParam, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    HDC dc = message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
    if (dc) paint(hwnd, dc);
    if (message == WM_PAINT && dc) EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace orvale::user

using namespace orvale::user;

namespace orvale::platform {

// Returns a new bitmap that nothing here keeps, so it is the caller's to delete. Hidden children
// are still left out.
HBITMAP PaintWindowTree(HWND hwnd) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    const LONG width = std::max<LONG>(1, window->rect.right - window->rect.left);
    const LONG height = std::max<LONG>(1, window->rect.bottom - window->rect.top);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    if (!bitmap) return nullptr;
    // The window is painted even when hidden, as a snapshot of what it would show.
    const DWORD style = window->style;
    window->style |= WS_VISIBLE;
    PaintInto(bitmap, hwnd, POINT{0, 0}, RECT{0, 0, width, height});
    // Only the visible bit is put back, so other style changes made by the procedures while
    // painting are kept.
    if ((window = Find(hwnd))) window->style = (window->style & ~WS_VISIBLE) | (style & WS_VISIBLE);
    return bitmap;
}

}  // namespace orvale::platform

extern "C" {

// Adds to the pending area without drawing. A null handle does nothing and reports success, while
// an unknown one fails with an error code.
BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* window = Find(hwnd);
    if (!window) {
        if (hwnd) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return hwnd == nullptr;
    }
    RECT client = ClientRectOf(*window);
    RECT area = client;
    // An area outside the client changes nothing, not even the erase flag.
    if (rect && !IntersectRect(&area, rect, &client)) return TRUE;
    // The union is a bounding box: (0, 0, 10, 10) with (50, 50, 60, 60) gives (0, 0, 60, 60).
    UnionRect(&window->update, &window->update, &area);
    // A later call without erase does not cancel an erase already asked for.
    if (erase) window->erase = true;
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    // Update areas are kept as one rectangle: validating part of it keeps it.
    RECT client = ClientRectOf(*window);
    // With (10, 10, 50, 50) pending, validating (0, 0, 60, 60) clears it, while (0, 0, 30, 60)
    // covers only part and leaves it as it was.
    if (!rect || EqualRect(rect, &client) || (rect->left <= window->update.left && rect->top <= window->update.top &&
                                               rect->right >= window->update.right && rect->bottom >= window->update.bottom)) {
        SetRectEmpty(&window->update);
        window->erase = false;
    }
    return TRUE;
}

// Reads the pending rectangle without clearing it, so WM_PAINT is still due afterwards.
BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    if (rect) *rect = window->update;
    return !IsRectEmpty(&window->update);
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    RECT area{};
    if (region) {
        // A region is reduced to its bounding box and takes the place of the rectangle argument.
        GetRgnBox(region, &area);
        rect = &area;
    }
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & RDW_ALLCHILDREN) {
        // Children are marked over their whole client area. The update-now flags are held back
        // from them so that painting starts once, from this window, after the whole subtree is
        // marked.
        for (HWND child : window->children) RedrawWindow(child, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    // Under a hidden ancestor nothing is painted and the pending area is kept for later.
    if (IsVisibleChain(hwnd)) PaintTree(hwnd);
    return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
    if (!hwnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Window* window = Require(hwnd);
    return window ? WindowSurfaceDC(*window) : nullptr;
}

HDC WINAPI GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int WINAPI ReleaseDC(HWND, HDC dc) {
    // A DC not in the set, such as one already released or one lent by PaintInto, is refused and
    // not deleted.
    if (!OwnedDCs().erase(dc)) return 0;
    DeleteDC(dc);
    return 1;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* window = Require(hwnd);
    if (!window || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    HDC dc = window->paintDC ? window->paintDC : WindowSurfaceDC(*window);
    if (!dc) return nullptr;
    ps->hdc = dc;
    // With nothing pending, the whole client is reported, so a procedure that paints unasked still
    // draws everything.
    ps->rcPaint = IsRectEmpty(&window->update) ? ClientRectOf(*window) : window->update;
    // The flag is read before it is cleared, since it decides below whether WM_ERASEBKGND is sent.
    const bool erase = window->erase;
    SetRectEmpty(&window->update);
    window->erase = false;
    ps->fErase = TRUE;
    if (erase) ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    Window* window = Find(hwnd);
    // A lent DC is left alone here; PaintInto deletes it once WM_PAINT returns.
    if (window && ps->hdc == window->paintDC) return TRUE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

}  // extern "C"
