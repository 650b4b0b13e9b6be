// Progress bars: range, position, step and the classic filled bar.
#include "window_manager.h"

#include <algorithm>

namespace orvale::user {
namespace {

// The range, position and step live in a state object fetched for each message, and a change of
// range or position goes through one clamping helper that invalidates the window only when the
// position really moved. Drawing comes later, when WM_PAINT or WM_PRINTCLIENT reaches Paint
// through PaintControl.
struct ProgressState : ControlState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

void Paint(HWND hwnd, HDC dc) {
    const ProgressState* s = StateOf<ProgressState>(hwnd);
    const Window* w = Find(hwnd);
    if (!s || !w) return;
    RECT client = ClientRectOf(*w);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    // An empty or reversed range would otherwise divide by zero or a negative number.
    const int span = std::max(1, s->high - s->low);
    // The product is taken in 64 bits so that a wide range cannot overflow it. For a client 202
    // wide, range 0 to 100 and position 25, the fill is 200 * 25 / 100 = 50 pixels, from x = 1 to
    // 51.
    RECT bar{1, 1, 1 + static_cast<LONG>(static_cast<long long>(client.right - 2) * (s->position - s->low) / span), client.bottom - 1};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgressState* s = EnsureState<ProgressState>(hwnd);
    Window* w = Find(hwnd);
    if (!s || !w) return 0;
    auto setPosition = [&](int to) {
        const int old = s->position;
        // The inner max keeps the bounds in order, as std::clamp requires; a reversed range pins
        // the position to its low end.
        s->position = std::clamp(to, s->low, std::max(s->low, s->high));
        if (old != s->position) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    };
    switch (message) {
        case PBM_SETRANGE: {
            const LRESULT old = MAKELONG(s->low, s->high);
            s->low = LOWORD(lParam);
            s->high = HIWORD(lParam);
            // The old position may lie outside the new range, so it is clamped again.
            setPosition(s->position);
            return old;
        }
        case PBM_SETRANGE32: {
            const LRESULT old = MAKELONG(s->low, s->high);
            s->low = static_cast<int>(wParam);
            s->high = static_cast<int>(lParam);
            setPosition(s->position);
            return old;
        }
        case PBM_GETRANGE:
            if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s->low, s->high};
            return wParam ? s->low : s->high;
        case PBM_SETPOS:
            return setPosition(static_cast<int>(wParam));
        case PBM_DELTAPOS:
            return setPosition(s->position + static_cast<int>(wParam));
        case PBM_SETSTEP: {
            const int old = s->step;
            s->step = static_cast<int>(wParam);
            return old;
        }
        case PBM_STEPIT: {
            // Stepping past the end wraps to the start, as the control does.
            int next = s->position + s->step;
            // In a range of 0 to 100, position 95 with step 10 gives 105 and wraps to 5.
            if (next > s->high) next = s->low + (next - s->high);
            if (next < s->low) next = s->high - (s->low - next);
            return setPosition(next);
        }
        case PBM_GETPOS:
            return s->position;
        case WM_ERASEBKGND:
            // Paint fills the whole client itself, so erasing first is not needed.
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user
