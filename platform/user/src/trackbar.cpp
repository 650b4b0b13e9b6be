// Trackbars: range, position, line and page sizes, automatic ticks, the
// scroll requests sent to the parent, and custom draw (NM_CUSTOMDRAW with
// its stages for the tick marks, the channel and the thumb).
#include "classic_look.h"
#include "window_manager.h"

#include <algorithm>

namespace orvale::user {
namespace {

// Runs a trackbar as one window procedure over a per-window state. Channel and thumb rectangles
// are not stored but worked out from the client area and the state whenever painting, hit testing
// or a drag needs them. User input goes through Move, which clamps the position, and then Request,
// which tells the parent by WM_HSCROLL or WM_VSCROLL; the TBM_ setters change the state without
// that notice. A press starts either a drag or a page step, both take the mouse capture, and the
// button's release or a lost capture ends them.
struct TrackbarState : ControlState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int line = 1;
    int page = 20;
    int frequency = 1;
    // Set once a program chooses its own page size; from then on SetRange stops deriving the page
    // from the range.
    bool pageSet = false;
    bool focused = false;
    bool dragging = false;
    bool paging = false;  // a press in the channel, ended by its release
};

bool Vertical(const Window& w) { return w.style & TBS_VERT; }

// The channel is a strip 4 pixels thick, centred in the control and inset 8 pixels at each end.
// The lower bound of 9 keeps it at least one pixel long: a control 12 pixels wide would otherwise
// run from 8 to 4, and instead runs from 8 to 9.
RECT ChannelRect(const Window& w) {
    const RECT c = ClientRectOf(w);
    if (Vertical(w)) return RECT{c.right / 2 - 2, 8, c.right / 2 + 2, std::max<LONG>(9, c.bottom - 8)};
    return RECT{8, c.bottom / 2 - 2, std::max<LONG>(9, c.right - 8), c.bottom / 2 + 2};
}

RECT ThumbRect(const Window& w, const TrackbarState& s) {
    const RECT c = ClientRectOf(w);
    const RECT channel = ChannelRect(w);
    // An empty range would divide by zero, so the span is at least 1; the thumb then sits at the
    // start of the channel.
    const int span = std::max(1, s.maximum - s.minimum);
    if (Vertical(w)) {
        // The product is taken in 64 bits because pixels times a wide range can exceed an int.
        // With a channel from 8 to 108 and a range of 0 to 100, position 25 puts the centre at 8 +
        // 100 * 25 / 100 = 33, and the thumb spans 28 to 39.
        const int y = channel.top + static_cast<int>(static_cast<long long>(channel.bottom - channel.top) * (s.position - s.minimum) / span);
        return RECT{std::max<LONG>(0, c.right / 2 - 10), y - 5, std::min<LONG>(c.right, c.right / 2 + 10), y + 6};
    }
    const int x = channel.left + static_cast<int>(static_cast<long long>(channel.right - channel.left) * (s.position - s.minimum) / span);
    return RECT{x - 5, std::max<LONG>(0, c.bottom / 2 - 10), x + 6, std::min<LONG>(c.bottom, c.bottom / 2 + 10)};
}

// Looks up the window and its state from the handle instead of taking them from the caller, and
// does nothing if either lookup fails. A trackbar without WS_CHILD sends no requests.
void Request(HWND hwnd, int code) {
    Window* w = Find(hwnd);
    TrackbarState* s = StateOf<TrackbarState>(hwnd);
    if (!w || !s || !(w->style & WS_CHILD)) return;
    // Only the two thumb codes carry the position, and MAKEWPARAM keeps just its low 16 bits. For
    // other codes, or for wide ranges, the parent has to ask with TBM_GETPOS.
    const WPARAM wParam = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? MAKEWPARAM(code, s->position) : code;
    Send(w->parent, Vertical(*w) ? WM_VSCROLL : WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(hwnd));
}

// Stores the position before the parent hears of it, so TBM_GETPOS inside the parent's handler
// already gives the new value. The request goes out even if clamping changed nothing: a right
// arrow at the maximum still sends TB_LINEDOWN.
void Move(HWND hwnd, TrackbarState& s, int to, int code) {
    const int clamped = std::clamp(to, s.minimum, s.maximum);
    if (clamped != s.position) {
        s.position = clamped;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // TB_ENDTRACK follows when the key or the button is released.
    Request(hwnd, code);
}

// Sends one custom draw stage to the parent and returns the answer, whose CDRF_ bits tell Paint
// what to leave out and which further stages to send.
LRESULT CustomDraw(HWND hwnd, HDC dc, DWORD stage, DWORD_PTR part, const RECT& rc, UINT itemState) {
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = rc;
    draw.dwItemSpec = part;
    draw.uItemState = itemState;
    return NotifyParent(hwnd, draw.hdr, NM_CUSTOMDRAW);
}

void DrawTicks(HDC dc, const Window& w, const TrackbarState& s) {
    if (!(w.style & TBS_AUTOTICKS) || (w.style & TBS_NOTICKS)) return;
    const RECT channel = ChannelRect(w);
    const RECT client = ClientRectOf(w);
    const int span = std::max(1, s.maximum - s.minimum);
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Ticks use the same value-to-pixel formula as ThumbRect, so they line up with the thumb's
    // centre. They step from the minimum and need not reach the maximum: 0 to 100 with frequency
    // 30 marks 0, 30, 60 and 90.
    for (int v = s.minimum; v <= s.maximum; v += std::max(1, s.frequency)) {
        if (Vertical(w)) {
            const int y = channel.top + static_cast<int>(static_cast<long long>(channel.bottom - channel.top) * (v - s.minimum) / span);
            MoveToEx(dc, client.right - 4, y, nullptr);
            LineTo(dc, client.right - 1, y);
        } else {
            const int x = channel.left + static_cast<int>(static_cast<long long>(channel.right - channel.left) * (v - s.minimum) / span);
            MoveToEx(dc, x, client.bottom - 4, nullptr);
            LineTo(dc, x, client.bottom - 1);
        }
    }
    // The device context belongs to the caller, so it gets its previous pen back.
    SelectObject(dc, old);
}

// Works from the whole control down to its parts: prepaint, erase, the three parts, postpaint. The
// answer to the prepaint stage decides which later stages are sent at all, and CDRF_SKIPDEFAULT
// there ends the painting at once.
void Paint(HWND hwnd, HDC dc) {
    Window* w = Find(hwnd);
    TrackbarState* s = StateOf<TrackbarState>(hwnd);
    if (!w || !s) return;
    const RECT client = ClientRectOf(*w);
    const LRESULT whole = CustomDraw(hwnd, dc, CDDS_PREPAINT, 0, client, s->focused ? CDIS_FOCUS : 0);
    // The parent's handler may have destroyed the window, after which w and s must not be used.
    if (!IsWindow(hwnd)) return;
    if (whole & CDRF_SKIPDEFAULT) return;
    bool skipErase = false;
    if (whole & CDRF_NOTIFYPOSTERASE) {
        // A CDRF_SKIPDEFAULT answer here drops only the background fill; the post-erase stage
        // still follows.
        skipErase = CustomDraw(hwnd, dc, CDDS_PREERASE, 0, client, 0) & CDRF_SKIPDEFAULT;
    }
    if (!skipErase) {
        // The background is filled here because WM_ERASEBKGND is answered with 1 and draws
        // nothing.
        HBRUSH brush = ControlColor(hwnd, WM_CTLCOLORSTATIC, dc);
        if (brush) FillRect(dc, &client, brush);
    }
    if (whole & CDRF_NOTIFYPOSTERASE) CustomDraw(hwnd, dc, CDDS_POSTERASE, 0, client, 0);
    const bool perPart = whole & CDRF_NOTIFYITEMDRAW;
    const UINT disabled = (w->style & WS_DISABLED) ? CDIS_DISABLED : 0;
    struct Part {
        DWORD_PTR id;
        RECT rc;
        UINT state;
    };
    // Array order is paint order, so the thumb lands on top of the channel. The rectangles are
    // fixed before the first part is announced; a handler that changes the position in mid-paint
    // does not shift the thumb in this pass.
    const Part parts[] = {{TBCD_TICS, client, disabled},
                          {TBCD_CHANNEL, ChannelRect(*w), disabled},
                          {TBCD_THUMB, ThumbRect(*w, *s), disabled | (s->dragging ? CDIS_SELECTED : 0u) | (s->focused ? CDIS_FOCUS : 0u)}};
    for (const Part& part : parts) {
        LRESULT answer = CDRF_DODEFAULT;
        if (perPart) {
            answer = CustomDraw(hwnd, dc, CDDS_ITEMPREPAINT, part.id, part.rc, part.state);
            if (!IsWindow(hwnd)) return;
        }
        // CDRF_SKIPDEFAULT means the parent has dealt with this part itself. That does not cancel
        // the part's post-paint stage, which depends on its own bit in the same answer.
        if (!(answer & CDRF_SKIPDEFAULT)) {
            RECT r = part.rc;
            if (part.id == TBCD_TICS) {
                DrawTicks(dc, *w, *s);
            } else if (part.id == TBCD_CHANNEL) {
                classic::PaintSunkenWell(dc, r);
            } else {
                classic::PaintRaisedFace(dc, r);
            }
        }
        if (perPart && (answer & CDRF_NOTIFYPOSTPAINT)) CustomDraw(hwnd, dc, CDDS_ITEMPOSTPAINT, part.id, part.rc, part.state);
    }
    if (whole & CDRF_NOTIFYPOSTPAINT) CustomDraw(hwnd, dc, CDDS_POSTPAINT, 0, client, 0);
}

// Keeps minimum <= position <= maximum. The maximum is settled first, because std::clamp needs
// ordered bounds: a request for 10 to 5 becomes 10 to 10 and the position becomes 10.
void SetRange(HWND hwnd, TrackbarState& s, int lo, int hi, BOOL redraw) {
    s.minimum = lo;
    s.maximum = std::max(lo, hi);
    // An automatic page is a fifth of the range, so 0 to 100 gives 20. For 0 to 3 the division
    // gives 0, and the floor of 1 keeps paging from standing still.
    if (!s.pageSet) s.page = std::max(1, (s.maximum - s.minimum) / 5);
    s.position = std::clamp(s.position, s.minimum, s.maximum);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnSetPos(HWND hwnd, TrackbarState& s, WPARAM wParam, LPARAM lParam) {
    s.position = std::clamp(static_cast<int>(lParam), s.minimum, s.maximum);
    if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetPageSize(TrackbarState& s, LPARAM lParam) {
    const int old = s.page;
    s.page = static_cast<int>(lParam);
    s.pageSet = true;
    return old;
}

LRESULT OnSetLineSize(TrackbarState& s, LPARAM lParam) {
    const int old = s.line;
    s.line = static_cast<int>(lParam);
    return old;
}

LRESULT OnSetTicFreq(HWND hwnd, TrackbarState& s, WPARAM wParam) {
    // A frequency of zero or less would stop the tick loop from advancing, so 1 is the smallest
    // value stored.
    s.frequency = std::max(1, static_cast<int>(wParam));
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// TBS_NOTICKS gives 0, and a trackbar without automatic ticks gives a fixed 2. Otherwise the count
// matches what DrawTicks marks: 0 to 100 with frequency 30 gives 100 / 30 + 1 = 4.
LRESULT OnGetNumTics(const Window& w, const TrackbarState& s) {
    if (!(w.style & TBS_AUTOTICKS) || (w.style & TBS_NOTICKS)) return (w.style & TBS_NOTICKS) ? 0 : 2;
    return (s.maximum - s.minimum) / std::max(1, s.frequency) + 1;
}

// Left and up lower the position whichever way the control lies. Steps may overshoot the range,
// since Move clamps them; key repeat sends one request per repeat, and the closing TB_ENDTRACK
// waits for OnKeyUp.
LRESULT OnKeyDown(HWND hwnd, TrackbarState& s, WPARAM wParam) {
    switch (wParam) {
        case VK_LEFT: case VK_UP: Move(hwnd, s, s.position - s.line, TB_LINEUP); break;
        case VK_RIGHT: case VK_DOWN: Move(hwnd, s, s.position + s.line, TB_LINEDOWN); break;
        case VK_PRIOR: Move(hwnd, s, s.position - s.page, TB_PAGEUP); break;
        case VK_NEXT: Move(hwnd, s, s.position + s.page, TB_PAGEDOWN); break;
        case VK_HOME: Move(hwnd, s, s.minimum, TB_TOP); break;
        case VK_END: Move(hwnd, s, s.maximum, TB_BOTTOM); break;
        default: break;
    }
    return 0;
}

// Releasing a moving key ends the track.
LRESULT OnKeyUp(HWND hwnd, WPARAM wParam) {
    switch (wParam) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
            Request(hwnd, TB_ENDTRACK);
            break;
        default: break;
    }
    return 0;
}

// A press on the thumb starts a drag; a press beside it pages towards it.
LRESULT OnLButtonDown(HWND hwnd, const Window& w, TrackbarState& s, LPARAM lParam) {
    SetFocus(hwnd);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT thumb = ThumbRect(w, s);
    if (PtInRect(&thumb, p)) {
        s.dragging = true;
        // With the capture held, moves and the release still arrive here after the pointer leaves
        // the control.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    // The press is compared with the thumb's centre along the direction of travel only. A press
    // beside the thumb but level with its centre counts as after it and pages forward.
    const int at = Vertical(w) ? p.y : p.x;
    const int thumbAt = Vertical(w) ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
    // The flag and the capture are in place before Move calls out to the parent, because
    // OnLButtonUp sends TB_ENDTRACK only if it finds the flag set. One press pages once.
    s.paging = true;
    SetCapture(hwnd);
    if (at < thumbAt) Move(hwnd, s, s.position - s.page, TB_PAGEUP);
    else Move(hwnd, s, s.position + s.page, TB_PAGEDOWN);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, const Window& w, TrackbarState& s, LPARAM lParam) {
    if (s.dragging) {
        const RECT channel = ChannelRect(w);
        const int at = Vertical(w) ? GET_Y_LPARAM(lParam) - channel.top : GET_X_LPARAM(lParam) - channel.left;
        const int length = std::max<int>(1, Vertical(w) ? channel.bottom - channel.top : channel.right - channel.left);
        // Reverses the mapping in ThumbRect, adding half the length so that the division rounds to
        // the nearest value. On a 100 pixel channel with range 0 to 10, a pointer 47 pixels in
        // gives (470 + 50) / 100 = 5, where plain division would give 4. A pointer beyond either
        // end gives a value outside the range, which Move clamps.
        const int to = s.minimum + static_cast<int>((static_cast<long long>(at) * (s.maximum - s.minimum) + length / 2) / length);
        Move(hwnd, s, to, TB_THUMBTRACK);
    }
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, TrackbarState& s) {
    if (s.paging) {
        // The flag is cleared before the capture is released, so a WM_CAPTURECHANGED caused by the
        // release finds nothing left to cancel.
        s.paging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        Request(hwnd, TB_ENDTRACK);
    }
    if (s.dragging) {
        s.dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        // A drag ends with two requests, first the final position and then the end of tracking.
        // The parent may destroy the window while handling the first, hence the check before the
        // second.
        Request(hwnd, TB_THUMBPOSITION);
        if (IsWindow(hwnd)) Request(hwnd, TB_ENDTRACK);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

// Someone else took the mouse: the press or drag is over.
LRESULT OnCaptureChanged(HWND hwnd, TrackbarState& s, LPARAM lParam) {
    // lParam names the window that gains the capture, so the control taking it again for itself is
    // no loss. An interrupted drag keeps the position it had reached and sends no TB_ENDTRACK.
    if (reinterpret_cast<HWND>(lParam) != hwnd && (s.paging || s.dragging)) {
        s.paging = s.dragging = false;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocusChange(HWND hwnd, TrackbarState& s, bool focused) {
    s.focused = focused;
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

}  // namespace

// Fetches the state and the window once per message and passes them to the handlers by reference;
// if either is missing the message is answered with 0.
LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TrackbarState* s = EnsureState<TrackbarState>(hwnd);
    Window* w = Find(hwnd);
    if (!s || !w) return 0;
    switch (message) {
        case WM_GETDLGCODE:
            // Makes a dialog leave the arrow keys to the trackbar instead of moving the focus with
            // them.
            return DLGC_WANTARROWS;
        case TBM_GETPOS:
            return s->position;
        case TBM_SETPOS:
            return OnSetPos(hwnd, *s, wParam, lParam);
        case TBM_GETRANGEMIN:
            return s->minimum;
        case TBM_GETRANGEMAX:
            return s->maximum;
        case TBM_SETRANGE:
            // Both ends travel in one LPARAM as signed 16-bit halves, and the SHORT casts keep
            // negative limits: a half of 0xFFF6 means -10. Limits outside that span need the two
            // separate messages below.
            SetRange(hwnd, *s, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)), static_cast<BOOL>(wParam));
            return 0;
        case TBM_SETRANGEMIN:
            // A new minimum above the current maximum pulls the maximum up with it, whereas a new
            // maximum below the minimum is itself raised to the minimum.
            SetRange(hwnd, *s, static_cast<int>(lParam), s->maximum, static_cast<BOOL>(wParam));
            return 0;
        case TBM_SETRANGEMAX:
            SetRange(hwnd, *s, s->minimum, static_cast<int>(lParam), static_cast<BOOL>(wParam));
            return 0;
        case TBM_SETPAGESIZE:
            return OnSetPageSize(*s, lParam);
        case TBM_GETPAGESIZE:
            return s->page;
        case TBM_SETLINESIZE:
            return OnSetLineSize(*s, lParam);
        case TBM_GETLINESIZE:
            return s->line;
        case TBM_SETTICFREQ:
            return OnSetTicFreq(hwnd, *s, wParam);
        case TBM_GETNUMTICS:
            return OnGetNumTics(*w, *s);
        case TBM_CLEARTICS:
        case TBM_SETTIC:
            return TRUE;
        case TBM_GETCHANNELRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(*w);
            return 0;
        case TBM_GETTHUMBRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(*w, *s);
            return 0;
        case WM_KEYDOWN:
            return OnKeyDown(hwnd, *s, wParam);
        case WM_KEYUP:
            return OnKeyUp(hwnd, wParam);
        case WM_LBUTTONDOWN:
            return OnLButtonDown(hwnd, *w, *s, lParam);
        case WM_MOUSEMOVE:
            return OnMouseMove(hwnd, *w, *s, lParam);
        case WM_LBUTTONUP:
            return OnLButtonUp(hwnd, *s);
        case WM_CAPTURECHANGED:
            return OnCaptureChanged(hwnd, *s, lParam);
        case WM_SETFOCUS:
            return OnFocusChange(hwnd, *s, true);
        case WM_KILLFOCUS:
            return OnFocusChange(hwnd, *s, false);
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
