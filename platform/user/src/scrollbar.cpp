// Scroll bar controls and window scroll bars: range, page and position, and
// the WM_HSCROLL / WM_VSCROLL requests a bar sends to its parent when used.
#include "classic_look.h"
#include "window_manager.h"

#include "winerror.h"

#include <algorithm>

namespace orvale::user {
namespace {

struct ScrollBarState : ControlState {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    bool focused = false;
};

int MaxPosition(const SCROLLINFO& info) {
    return info.nPage ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
}

int ApplyInfo(SCROLLINFO& target, const SCROLLINFO& source) {
    if (source.fMask & SIF_RANGE) {
        target.nMin = source.nMin;
        target.nMax = source.nMax;
    }
    if (source.fMask & SIF_PAGE) target.nPage = source.nPage;
    if (source.fMask & SIF_POS) target.nPos = source.nPos;
    target.nPos = std::clamp(target.nPos, target.nMin, std::max(target.nMin, MaxPosition(target)));
    return target.nPos;
}

void ReadInfo(const SCROLLINFO& source, SCROLLINFO& out) {
    if (out.fMask & SIF_RANGE) {
        out.nMin = source.nMin;
        out.nMax = source.nMax;
    }
    if (out.fMask & SIF_PAGE) out.nPage = source.nPage;
    if (out.fMask & SIF_POS) out.nPos = source.nPos;
    if (out.fMask & SIF_TRACKPOS) out.nTrackPos = source.nTrackPos;
}

bool Vertical(const Window& window) { return window.style & SBS_VERT; }

void Request(HWND hwnd, int code, int position = 0) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_CHILD)) return;
    const UINT message = Vertical(*window) ? WM_VSCROLL : WM_HSCROLL;
    Send(window->parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    ScrollBarState* state = StateOf<ScrollBarState>(hwnd);
    if (!window || !state) return;
    RECT client = ClientRectOf(*window);
    HBRUSH brush = ControlColor(hwnd, WM_CTLCOLORSCROLLBAR, dc);
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_SCROLLBAR));
    const bool vertical = Vertical(*window);
    const int length = vertical ? client.bottom : client.right;
    const int thickness = vertical ? client.right : client.bottom;
    const int arrow = std::min(thickness, length / 2);
    RECT first = vertical ? RECT{0, 0, client.right, arrow} : RECT{0, 0, arrow, client.bottom};
    RECT last = vertical ? RECT{0, client.bottom - arrow, client.right, client.bottom}
                         : RECT{client.right - arrow, 0, client.right, client.bottom};
    for (const RECT* r : {&first, &last}) classic::PaintRaisedFace(dc, *r);
    const SCROLLINFO& info = state->info;
    const int track = length - 2 * arrow;
    const int span = std::max(1, info.nMax - info.nMin + 1);
    if (track > 8 && !(window->style & WS_DISABLED)) {
        const int thumb = info.nPage ? std::max(8, static_cast<int>(track * static_cast<long long>(info.nPage) / span)) : std::min(thickness, track);
        const int range = std::max(1, MaxPosition(info) - info.nMin);
        const int offset = static_cast<int>(static_cast<long long>(track - thumb) * (info.nPos - info.nMin) / range);
        RECT r = vertical ? RECT{0, arrow + offset, client.right, arrow + offset + thumb}
                          : RECT{arrow + offset, 0, arrow + offset + thumb, client.bottom};
        classic::PaintRaisedFace(dc, r);
    }
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ScrollBarState* state = EnsureState<ScrollBarState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    SCROLLINFO& info = state->info;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case SBM_SETPOS: {
            const int old = info.nPos;
            SCROLLINFO change{sizeof change, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
            ApplyInfo(info, change);
            if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case SBM_GETPOS:
            return info.nPos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            const int old = info.nPos;
            SCROLLINFO change{sizeof change, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
            ApplyInfo(info, change);
            if (message == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<int*>(wParam) = info.nMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = info.nMax;
            return 0;
        case SBM_SETSCROLLINFO: {
            auto* change = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!change) return info.nPos;
            const int pos = ApplyInfo(info, *change);
            if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
            return pos;
        }
        case SBM_GETSCROLLINFO:
            if (!lParam) return FALSE;
            ReadInfo(info, *reinterpret_cast<SCROLLINFO*>(lParam));
            return TRUE;
        case SBM_ENABLE_ARROWS:
            return TRUE;
        case WM_LBUTTONDOWN: {
            RECT client = ClientRectOf(*window);
            const bool vertical = Vertical(*window);
            const int at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            const int length = vertical ? client.bottom : client.right;
            const int arrow = std::min<int>(vertical ? client.right : client.bottom, length / 2);
            if (at < arrow) Request(hwnd, SB_LINEUP);
            else if (at >= length - arrow) Request(hwnd, SB_LINEDOWN);
            else {
                const int track = std::max(1, length - 2 * arrow);
                const int range = std::max(1, MaxPosition(info) - info.nMin);
                const int thumbAt = arrow + static_cast<int>(static_cast<long long>(track) * (info.nPos - info.nMin) / range);
                Request(hwnd, at < thumbAt ? SB_PAGEUP : SB_PAGEDOWN);
            }
            if (IsWindow(hwnd)) Request(hwnd, SB_ENDSCROLL);
            return 0;
        }
        case WM_KEYDOWN: {
            int code = -1;
            switch (wParam) {
                case VK_LEFT: case VK_UP: code = SB_LINEUP; break;
                case VK_RIGHT: case VK_DOWN: code = SB_LINEDOWN; break;
                case VK_PRIOR: code = SB_PAGEUP; break;
                case VK_NEXT: code = SB_PAGEDOWN; break;
                case VK_HOME: code = SB_TOP; break;
                case VK_END: code = SB_BOTTOM; break;
                default: break;
            }
            if (code >= 0) {
                Request(hwnd, code);
                if (IsWindow(hwnd)) Request(hwnd, SB_ENDSCROLL);
            }
            return 0;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user

using namespace orvale::user;

namespace {

SCROLLINFO* WindowBar(HWND hwnd, int bar) {
    Window* window = Require(hwnd);
    if (!window || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    SCROLLINFO& info = window->scroll[bar];
    if (info.cbSize == 0) info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    return &info;
}

}  // namespace

extern "C" {

int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO change, BOOL redraw) {
    if (!change) return 0;
    if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(change)));
    SCROLLINFO* info = WindowBar(hwnd, bar);
    if (!info) return 0;
    return ApplyInfo(*info, *change);
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO out) {
    if (!out) return FALSE;
    if (bar == SB_CTL) return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(out)));
    SCROLLINFO* info = WindowBar(hwnd, bar);
    if (!info) return FALSE;
    ReadInfo(*info, *out);
    return TRUE;
}

int WINAPI SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    SCROLLINFO get{sizeof get, SIF_POS, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &get)) return 0;
    SCROLLINFO change{sizeof change, SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(hwnd, bar, &change, redraw);
    return get.nPos;
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO get{sizeof get, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &get) ? get.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    if (maximum - minimum > 0x7FFFFFFF || minimum > maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SCROLLINFO change{sizeof change, SIF_RANGE, minimum, maximum, 0, 0, 0};
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SetScrollInfo(hwnd, bar, &change, redraw);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT minimum, LPINT maximum) {
    SCROLLINFO get{sizeof get, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &get)) return FALSE;
    if (minimum) *minimum = get.nMin;
    if (maximum) *maximum = get.nMax;
    return TRUE;
}

}  // extern "C"
