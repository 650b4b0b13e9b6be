// Scroll bar controls and window scroll bars: range, page and position, and
// the WM_HSCROLL / WM_VSCROLL requests a bar sends to its parent when used.
#include "classic_look.h"
#include "window_manager.h"

#include "winerror.h"

#include <algorithm>

namespace orvale::user {
namespace {

// A press held on an arrow or the channel repeats its request: first after
// kRepeatDelay, then every kRepeatInterval milliseconds of the clock.
constexpr UINT_PTR kRepeatTimer = 0x5CB1;
constexpr UINT kRepeatDelay = 400;
constexpr UINT kRepeatInterval = 100;

// The press state decides what a mouse move, a timer tick or a button release means. None also
// marks a press as already ended, which OnButtonUp relies on when it is entered twice.
enum class Press { None, Repeat, Thumb };

struct ScrollBarState : ControlState {
    // A new bar runs from 0 to 100 with no page. nTrackPos is written only by a thumb drag; nPos
    // changes only through ApplyInfo.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    bool focused = false;
    Press press = Press::None;
    // The SB_ code fixed at the moment of the press and sent again on each timer tick. It has
    // meaning only while press is Repeat.
    int repeatCode = 0;
    int grab = 0;  // where in the thumb the drag took hold
};

// Where the parts of a bar lie along its length.
struct Geometry {
    bool vertical = false;
    int length = 0;
    int thickness = 0;
    int arrow = 0;
    int track = 0;      // the channel between the arrows
    int thumbAt = 0;    // the thumb's start, from the bar's start
    int thumbSize = 0;  // 0: no thumb
};

// With a page set, the last position is the one where the page ends exactly at nMax: range 0 to
// 100 with page 10 gives 91. A page larger than the range leaves nMin as the only position.
int MaxPosition(const SCROLLINFO& info) {
    return info.nPage ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
}

// Copies only the fields the source's mask names, then clamps the position even if only the range
// or page changed. Position 100 in a range of 0 to 100 drops to 91 when the page becomes 10. The
// result is the position after clamping.
int ApplyInfo(SCROLLINFO& target, const SCROLLINFO& source) {
    if (source.fMask & SIF_RANGE) {
        target.nMin = source.nMin;
        target.nMax = source.nMax;
    }
    if (source.fMask & SIF_PAGE) target.nPage = source.nPage;
    if (source.fMask & SIF_POS) target.nPos = source.nPos;
    // The inner max keeps the upper bound from falling below nMin, which std::clamp requires.
    // Without a page, MaxPosition returns nMax as given, and that may be the smaller value.
    target.nPos = std::clamp(target.nPos, target.nMin, std::max(target.nMin, MaxPosition(target)));
    return target.nPos;
}

// Here the mask of the output structure selects the fields, so the caller must set it first.
// Fields it does not name keep their old contents.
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

// Looks the bar up by handle on each call, since an earlier request may have let the parent
// destroy it. The position travels in the high 16 bits of wParam, so 70000 arrives as 4464; a
// parent with larger ranges reads the full nTrackPos through SIF_TRACKPOS.
void Request(HWND hwnd, int code, int position = 0) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_CHILD)) return;
    const UINT message = Vertical(*window) ? WM_VSCROLL : WM_HSCROLL;
    Send(window->parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(hwnd));
}

// Painting, hit testing and dragging all take their measures from here, computed afresh from the
// client area, so they agree after a resize or a change of range.
Geometry GeometryOf(const Window& window, const SCROLLINFO& info) {
    const RECT client = ClientRectOf(window);
    Geometry g;
    g.vertical = Vertical(window);
    g.length = g.vertical ? client.bottom : client.right;
    g.thickness = g.vertical ? client.right : client.bottom;
    // Half the length is the limit, so both arrows still fit in a short bar: 16 thick and 20 long
    // gives two arrows of 10 and no track.
    g.arrow = std::min(g.thickness, g.length / 2);
    g.track = g.length - 2 * g.arrow;
    // Both ends of the range count, so 0 to 100 spans 101 positions. The minimum of 1 keeps the
    // division below from dividing by zero.
    const int span = std::max(1, info.nMax - info.nMin + 1);
    // A disabled bar, or one with a track of 8 or less, keeps thumbSize 0, which stops both the
    // drawing and the dragging of a thumb.
    if (g.track > 8 && !(window.style & WS_DISABLED)) {
        // The thumb takes the page's share of the track: track 200, page 10 and span 101 give 19.
        // It never asks for less than 8, and without a page it is as long as the bar is thick. The
        // product is formed in 64 bits so large pages do not overflow.
        g.thumbSize = info.nPage ? std::max(8, static_cast<int>(g.track * static_cast<long long>(info.nPage) / span))
                                 : std::min(g.thickness, g.track);
        g.thumbSize = std::min(g.thumbSize, g.track);
        const int range = std::max(1, MaxPosition(info) - info.nMin);
        // Only the room the thumb leaves free is shared out over the positions. With arrow 16,
        // track 200, thumb 19 and position 45 of 91, this is 16 + 181 * 45 / 91 = 105.
        g.thumbAt = g.arrow + static_cast<int>(static_cast<long long>(g.track - g.thumbSize) * (info.nPos - info.nMin) / range);
    }
    return g;
}

// The position a thumb whose start lies at `start` stands for.
int PositionAt(const Geometry& g, const SCROLLINFO& info, int start) {
    const int room = std::max(1, g.track - g.thumbSize);
    const int offset = std::clamp(start - g.arrow, 0, room);
    const int range = std::max(0, MaxPosition(info) - info.nMin);
    // Reverses the thumbAt formula, and adding half the room rounds to the nearest position. A
    // start of 105 gives offset 89, and (89 * 91 + 90) / 181 returns 45; plain truncation would
    // give 44, so a thumb merely picked up would seem to have moved.
    return info.nMin + static_cast<int>((static_cast<long long>(offset) * range + room / 2) / room);
}

// Turns a stretch along the bar into a rectangle over its full thickness, so the callers need not
// care about orientation.
RECT Span(const Geometry& g, int from, int to) {
    return g.vertical ? RECT{0, from, g.thickness, to} : RECT{from, 0, to, g.thickness};
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    ScrollBarState* state = StateOf<ScrollBarState>(hwnd);
    if (!window || !state) return;
    const RECT client = ClientRectOf(*window);
    HBRUSH brush = ControlColor(hwnd, WM_CTLCOLORSCROLLBAR, dc);
    const Geometry g = GeometryOf(*window, state->info);
    const RECT channel = Span(g, g.arrow, g.length - g.arrow);
    // The parent's own brush fills the channel; the standard one is the
    // classic half-tone.
    if (brush && brush != GetSysColorBrush(COLOR_SCROLLBAR)) {
        // This covers the whole client area, arrows included, so it must come before the arrows
        // and the thumb are drawn.
        FillRect(dc, &client, brush);
    } else {
        classic::PaintScrollChannel(dc, channel);
    }
    const bool disabled = (window->style & WS_DISABLED) != 0;
    const RECT first = Span(g, 0, g.arrow);
    const RECT last = Span(g, g.length - g.arrow, g.length);
    classic::PaintRaisedFace(dc, first);
    classic::PaintRaisedFace(dc, last);
    using classic::ArrowDirection;
    classic::PaintScrollArrow(dc, first, g.vertical ? ArrowDirection::Up : ArrowDirection::Left, disabled);
    classic::PaintScrollArrow(dc, last, g.vertical ? ArrowDirection::Down : ArrowDirection::Right, disabled);
    if (g.thumbSize > 0) classic::PaintRaisedFace(dc, Span(g, g.thumbAt, g.thumbAt + g.thumbSize));
}

// The coordinates are signed: while the mouse is captured, a point above or left of the bar is
// negative.
int AlongBar(const Geometry& g, LPARAM lParam) { return g.vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

// A press on the bar: an arrow or the channel sends its request and
// repeats it while held; the thumb starts a drag.
void OnButtonDown(HWND hwnd, Window& window, ScrollBarState& state, LPARAM lParam) {
    const Geometry g = GeometryOf(window, state.info);
    const int at = AlongBar(g, lParam);
    // With the capture held, moves and the release reach the bar even when the mouse has left it.
    // OnButtonUp gives it back.
    SetCapture(hwnd);
    if (g.thumbSize > 0 && at >= g.thumbAt && at < g.thumbAt + g.thumbSize) {
        state.press = Press::Thumb;
        state.grab = at - g.thumbAt;
        // Starting from the current position means a release without any movement reports that
        // same position.
        state.info.nTrackPos = state.info.nPos;
        return;
    }
    // The vertical codes serve horizontal bars too, since SB_LINEUP equals SB_LINELEFT and
    // SB_PAGEUP equals SB_PAGELEFT.
    if (at < g.arrow) state.repeatCode = SB_LINEUP;
    else if (at >= g.length - g.arrow) state.repeatCode = SB_LINEDOWN;
    else state.repeatCode = at < g.thumbAt ? SB_PAGEUP : SB_PAGEDOWN;
    state.press = Press::Repeat;
    Request(hwnd, state.repeatCode);
    // The parent may have destroyed the bar while handling the request, so only the handle is used
    // from here on.
    if (IsWindow(hwnd)) SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
}

void OnMouseMove(HWND hwnd, Window& window, ScrollBarState& state, LPARAM lParam) {
    if (state.press != Press::Thumb) return;
    const Geometry g = GeometryOf(window, state.info);
    // Subtracting the grab keeps the same point of the thumb under the mouse: taken 5 in and now
    // at 110, the thumb's start is 105.
    const int position = PositionAt(g, state.info, AlongBar(g, lParam) - state.grab);
    if (position == state.info.nTrackPos) return;
    // Only the tracked position changes. The thumb is drawn from nPos, so it follows the mouse
    // only if the parent sets the position in answer.
    state.info.nTrackPos = position;
    Request(hwnd, SB_THUMBTRACK, position);
}

void OnButtonUp(HWND hwnd, ScrollBarState& state) {
    const Press press = state.press;
    if (press == Press::None) return;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED,
    // which could otherwise run this function again and send the closing requests twice.
    state.press = Press::None;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (press == Press::Thumb) Request(hwnd, SB_THUMBPOSITION, state.info.nTrackPos);
    if (IsWindow(hwnd)) Request(hwnd, SB_ENDSCROLL);
}

void OnRepeat(HWND hwnd, ScrollBarState& state) {
    // A press can end while the parent handles its first request, before the timer is set. The
    // leftover timer then stops itself here.
    if (state.press != Press::Repeat) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    Request(hwnd, state.repeatCode);
    // Setting a timer with the same id replaces the old one, which is how the long first delay
    // becomes the short interval.
    if (IsWindow(hwnd)) SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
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
            // This message answers with the position before the change, whereas SBM_SETSCROLLINFO
            // answers with the clamped new one.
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
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click, and treating it as a press
        // keeps rapid clicks on an arrow from being lost.
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hwnd, *window, *state, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(hwnd, *window, *state, lParam);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(hwnd, *state);
            return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture to another window ends the press just as a release does,
            // including the final thumb position.
            if (reinterpret_cast<HWND>(lParam) != hwnd && state->press != Press::None) OnButtonUp(hwnd, *state);
            return 0;
        case WM_TIMER:
            if (wParam == kRepeatTimer) OnRepeat(hwnd, *state);
            return 0;
        case WM_KEYDOWN: {
            // Minus one stands for no request, because 0 is a real code, SB_LINEUP.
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
            // Paint covers the bar from end to end, so a separate erase would only add flicker.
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
    // A zero cbSize marks a window bar not used before, which gets the same defaults as a control.
    // The pointer returned leads into the Window and is valid only as long as that is.
    if (info.cbSize == 0) info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    return &info;
}

}  // namespace

extern "C" {

// SB_CTL passes the change to the control itself as a message; the other two bars are kept in the
// window's own record. A result of 0 can be a failure or a real position.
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
    // The old position is read first, since SetScrollInfo returns the new one.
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
    // Checked here because the result of SetScrollInfo cannot tell a bad window from position 0.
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
    // Either pointer may be null when the caller wants just one end; on failure neither is
    // written.
    if (minimum) *minimum = get.nMin;
    if (maximum) *maximum = get.nMax;
    return TRUE;
}

}  // extern "C"
