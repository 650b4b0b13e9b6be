// Input and time: focus and activation, mouse capture, the keyboard state,
// injected mouse and keys, mouse tracking (hover and leave), and timers on
// the platform clock that automation advances.
#include "window_manager.h"

#include "winerror.h"

#include <algorithm>
#include <map>

namespace orvale::user {
namespace {

// Keeps focus, activation, capture, cursor, pressed keys, timers and mouse tracking in one shared
// InputState. The injection functions first update that state, then choose a receiving window,
// post the message and call DispatchPending. Time moves forward only through AdvanceClock, which
// steps from one due timer or hover to the next. The exported Win32 functions work on the same
// state, and those that change focus, activation or capture store the new value before sending
// messages, so a handler that asks sees the new situation. ForgetInputFor and KillTimersFor drop
// what refers to one window.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};

// One mouse tracking request, for one window at a time; a null hwnd means none. hoverDue is a time
// on the platform clock and counts only while hoverPending is set.
struct Tracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 400;
    DWORD hoverDue = 0;
    bool hoverPending = false;
};

struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursor{0, 0};
    std::map<int, bool> keys;
    std::vector<Timer> timers;
    DWORD now = 0;
    Tracking tracking;
    DWORD lastClickTime = 0;
    HWND lastClickWindow = nullptr;
    POINT lastClickPoint{-100, -100};
    UINT_PTR nextTimerId = 1;
    // A window dragged by the mouse after SC_MOVE: where the drag began.
    struct Move {
        HWND hwnd = nullptr;
        POINT cursor{0, 0};
        POINT origin{0, 0};
    } move;
};

InputState& Input() {
    static InputState state;
    return state;
}

// The casts keep the low 16 bits, so a negative coordinate survives: -5 becomes 0xFFFB, which
// GET_X_LPARAM reads back as -5. A window with capture needs this for points outside its client
// area.
LPARAM ClientPoint(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x)), static_cast<WORD>(static_cast<SHORT>(screen.y)));
}

WPARAM MouseKeys() {
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    return keys;
}

// Tracking is one-shot: the record is cleared first, and the copied handle is then used to post
// the leave. A window that wants another leave must call TrackMouseEvent again.
void SendLeave(Tracking& tracking) {
    HWND hwnd = tracking.hwnd;
    const bool wantLeave = tracking.flags & TME_LEAVE;
    tracking = Tracking{};
    if (wantLeave && Find(hwnd)) PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

void CancelTrackingFor(HWND hwnd) {
    if (Input().tracking.hwnd == hwnd) Input().tracking = Tracking{};
}

void KillTimersFor(HWND hwnd) {
    auto& timers = Input().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

// Starts a drag only while the left button is down. The cursor and window position are saved
// before any message goes out, because FollowMove works out each position from these starting
// points.
void BeginMouseMove(HWND hwnd) {
    InputState& state = Input();
    Window* window = Find(hwnd);
    if (!window || !state.keys[VK_LBUTTON]) return;
    state.move = InputState::Move{hwnd, state.cursor, POINT{window->rect.left, window->rect.top}};
    if (state.capture) ReleaseCapture();
    Send(hwnd, WM_ENTERSIZEMOVE);
}

// Clears the references silently, without focus, activation or capture messages. Timers are not
// touched; KillTimersFor removes those.
void ForgetInputFor(HWND hwnd) {
    InputState& state = Input();
    if (state.focus == hwnd) state.focus = nullptr;
    if (state.active == hwnd) state.active = nullptr;
    if (state.capture == hwnd) state.capture = nullptr;
    if (state.lastClickWindow == hwnd) state.lastClickWindow = nullptr;
    if (state.move.hwnd == hwnd) state.move = InputState::Move{};
    CancelTrackingFor(hwnd);
}

}  // namespace orvale::user

using namespace orvale::user;

namespace orvale::platform {

void ResetInputState() { Input() = InputState{}; }

DWORD ClockNow() { return Input().now; }

// Jumps from event to event and dispatches at each stop, so handlers see the clock at the due time
// and timers they set inside the span can fire too. Advancing by 100 from 0 with a 30 ms timer
// stops at 30, 60 and 90, then ends at 100.
void AdvanceClock(DWORD milliseconds) {
    InputState& state = Input();
    const DWORD target = state.now + milliseconds;
    for (int guard = 0; guard < 1000000; ++guard) {
        // The next event due: a timer or a pending hover.
        DWORD next = target;
        bool any = false;
        for (const Timer& timer : state.timers) {
            if (timer.due <= next) {
                next = timer.due;
                any = true;
            }
        }
        if (state.tracking.hoverPending && state.tracking.hoverDue <= next) {
            next = state.tracking.hoverDue;
            any = true;
        }
        if (!any) break;
        state.now = std::max(state.now, next);
        if (state.tracking.hoverPending && state.tracking.hoverDue <= state.now) {
            Tracking& tracking = state.tracking;
            tracking.hoverPending = false;
            tracking.flags &= ~TME_HOVER;
            POINT point = state.cursor;
            if (Find(tracking.hwnd)) PostMessageW(tracking.hwnd, WM_MOUSEHOVER, MouseKeys(), ClientPoint(tracking.hwnd, point));
            if (!(tracking.flags & TME_LEAVE)) tracking = Tracking{};
        }
        // Each due timer fires once per step, as WM_TIMER messages coalesce.
        std::vector<Timer> due;
        // Due timers are copied and rescheduled from the current time before anything is
        // dispatched, so the posting loop does not depend on a list that handlers may change by
        // setting or killing timers.
        for (Timer& timer : state.timers) {
            if (timer.due <= state.now) {
                due.push_back(timer);
                timer.due = state.now + std::max<UINT>(timer.elapse, 1);
            }
        }
        for (const Timer& timer : due) {
            PostMessageW(timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc));
        }
        DispatchPending();
    }
    state.now = target;
    DispatchPending();
}

// The move loop of SC_MOVE takes the mouse until the button is released:
// the window follows the pointer and nobody else sees the mouse meanwhile.
bool FollowMove(UINT message, POINT screen) {
    InputState& state = Input();
    InputState::Move& move = state.move;
    if (!move.hwnd) return false;
    if (!Find(move.hwnd)) {
        move = InputState::Move{};
        return false;
    }
    const HWND hwnd = move.hwnd;
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
        // Measured from the start of the drag, so rounding or skipped moves cannot add up: origin
        // 100, grabbed at 10, pointer now at 35 puts the window at 125.
        SetWindowPos(hwnd, nullptr, move.origin.x + screen.x - move.cursor.x, move.origin.y + screen.y - move.cursor.y, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (message == WM_LBUTTONUP || message == WM_RBUTTONDOWN) {
        state.move = InputState::Move{};
        if (Find(hwnd)) Send(hwnd, WM_EXITSIZEMOVE);
    }
    DispatchPending();
    return true;
}

void InjectMouse(UINT message, POINT screen) {
    InputState& state = Input();
    state.cursor = screen;
    // Button state changes before any message, so MouseKeys reports the left button in a press and
    // no longer in its release.
    if (message == WM_LBUTTONDOWN) state.keys[VK_LBUTTON] = true;
    if (message == WM_LBUTTONUP) state.keys[VK_LBUTTON] = false;
    if (message == WM_RBUTTONDOWN) state.keys[VK_RBUTTON] = true;
    if (message == WM_RBUTTONUP) state.keys[VK_RBUTTON] = false;
    if (FollowMove(message, screen)) return;

    HWND target = state.capture;
    if (!target) {
        HWND top = TopLevelAt(screen);
        target = top ? DeepestAt(top, screen) : nullptr;
        if (!target) target = top;
    }
    Tracking& tracking = state.tracking;
    // Comes before the enabled check, so the window left behind is told even if the new one is
    // disabled.
    if (tracking.hwnd && tracking.hwnd != target) SendLeave(tracking);
    if (!target) {
        DispatchPending();
        return;
    }
    // Input to a disabled window, or one behind a modal dialog, is lost.
    const HWND top = TopLevelOf(target);
    if (!state.capture && (!IsWindowEnabled(target) || !IsWindowEnabled(top))) {
        DispatchPending();
        return;
    }
    // Each move restarts the wait: with 400 ms, a move at 100 sets 500 and another at 300 sets
    // 700. After the hover fires, TME_HOVER is gone and moves no longer arm it.
    if (message == WM_MOUSEMOVE && tracking.hwnd == target && (tracking.flags & TME_HOVER)) {
        tracking.hoverPending = true;
        tracking.hoverDue = state.now + tracking.hoverTime;
    }
    UINT delivered = message;
    if (message == WM_LBUTTONDOWN) {
        Window* window = Find(target);
        const bool dblclks = window && window->windowClass && (window->windowClass->style & CS_DBLCLKS);
        const bool near = std::abs(screen.x - state.lastClickPoint.x) <= 2 && std::abs(screen.y - state.lastClickPoint.y) <= 2;
        // A double-click needs the same window, at most 2 pixels of travel on each axis and at
        // most 500 ms. Clearing the window afterwards makes a third quick click a plain press
        // again: clicks at 0, 200 and 400 give down, double-click, down.
        if (dblclks && state.lastClickWindow == target && near && state.now - state.lastClickTime <= GetDoubleClickTime()) {
            delivered = WM_LBUTTONDBLCLK;
            state.lastClickWindow = nullptr;
        } else {
            state.lastClickWindow = target;
            state.lastClickTime = state.now;
            state.lastClickPoint = screen;
        }
        if (top != GetActiveWindow()) {
            // A window may decline activation by the click (drop-down lists
            // do), and may also eat the click.
            const LRESULT activate = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                          MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
            if (activate != MA_NOACTIVATE && activate != MA_NOACTIVATEANDEAT && Find(top)) SetActiveWindow(top);
            // Handlers may have destroyed the target during activation, so it is looked up again
            // before the click is posted.
            if (activate == MA_NOACTIVATEANDEAT || activate == MA_ACTIVATEANDEAT || !Find(target)) {
                DispatchPending();
                return;
            }
        }
    }
    PostMessageW(target, delivered, MouseKeys(), ClientPoint(target, screen));
    DispatchPending();
}

void InjectKey(UINT vk, bool down, HWND target) {
    InputState& state = Input();
    state.keys[static_cast<int>(vk)] = down;
    // An explicit target wins, then the focus, then the active window. The key state above is
    // recorded even when nobody receives the key.
    HWND hwnd = target ? target : (state.focus ? state.focus : state.active);
    if (!hwnd) return;
    PostMessageW(hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001));
    if (down) {
        // Only these five keys yield a character here; other text has to come through InjectChar.
        WCHAR ch = 0;
        if (vk == VK_RETURN) ch = u'\r';
        if (vk == VK_ESCAPE) ch = 0x1B;
        if (vk == VK_BACK) ch = 0x08;
        if (vk == VK_TAB) ch = u'\t';
        if (vk == VK_SPACE) ch = u' ';
        if (ch) PostMessageW(hwnd, WM_CHAR, ch, 1);
    }
    DispatchPending();
}

void InjectChar(WCHAR ch, HWND target) {
    // Unlike InjectKey, this does not fall back to the active window, and it leaves the key state
    // alone.
    HWND hwnd = target ? target : Input().focus;
    if (!hwnd) return;
    PostMessageW(hwnd, WM_CHAR, ch, 1);
    DispatchPending();
}

}  // namespace orvale::platform

extern "C" {

HWND WINAPI GetFocus() { return Input().focus; }

HWND WINAPI SetFocus(HWND hwnd) {
    InputState& state = Input();
    if (hwnd && !Require(hwnd)) return nullptr;
    HWND old = state.focus;
    if (hwnd == old) return old;
    if (hwnd) {
        HWND top = TopLevelOf(hwnd);
        if (top != state.active) SetActiveWindow(top);
    }
    state.focus = hwnd;
    if (old && Find(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd));
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed the window, and a late
    // WM_SETFOCUS would then be false.
    if (hwnd && Find(hwnd) && state.focus == hwnd) Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
    return old;
}

HWND WINAPI GetActiveWindow() { return Input().active; }

// Resolves a child to its top-level window, then tells the old window before the new one. Nothing
// is sent if that window is already active.
HWND WINAPI SetActiveWindow(HWND hwnd) {
    InputState& state = Input();
    HWND top = hwnd ? TopLevelOf(hwnd) : nullptr;
    HWND old = state.active;
    if (top == old) return old;
    state.active = top;
    if (old && Find(old)) {
        Send(old, WM_NCACTIVATE, FALSE);
        Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    }
    if (top && Find(top)) {
        Send(top, WM_NCACTIVATE, TRUE);
        Send(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    return old;
}

HWND WINAPI GetForegroundWindow() { return Input().active; }
BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    SetActiveWindow(hwnd);
    return hwnd != nullptr;
}

HWND WINAPI SetCapture(HWND hwnd) {
    InputState& state = Input();
    HWND old = state.capture;
    state.capture = hwnd;
    if (old && old != hwnd && Find(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL WINAPI ReleaseCapture() {
    InputState& state = Input();
    HWND old = state.capture;
    state.capture = nullptr;
    if (old && Find(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture() { return Input().capture; }

SHORT WINAPI GetKeyState(int key) {
    auto& keys = Input().keys;
    auto it = keys.find(key);
    // The high bit makes the SHORT negative, which is what MouseKeys tests.
    return it != keys.end() && it->second ? static_cast<SHORT>(0x8000) : 0;
}

SHORT WINAPI GetAsyncKeyState(int key) { return GetKeyState(key); }

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = Input().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    // Only the stored position changes; no mouse message is posted.
    Input().cursor = POINT{x, y};
    return TRUE;
}

UINT WINAPI GetDoubleClickTime() { return 500; }

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT event) {
    if (!event || event->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Tracking& tracking = Input().tracking;
    if (event->dwFlags & TME_QUERY) {
        event->dwFlags = tracking.hwnd ? (tracking.flags & (TME_HOVER | TME_LEAVE)) : 0;
        event->hwndTrack = tracking.hwnd;
        event->dwHoverTime = tracking.hoverTime;
        return TRUE;
    }
    if (!Require(event->hwndTrack)) return FALSE;
    if (event->dwFlags & TME_CANCEL) {
        if (tracking.hwnd == event->hwndTrack) {
            // Drops just the kinds named in the request, so cancelling the hover keeps a requested
            // leave.
            tracking.flags &= ~(event->dwFlags & (TME_HOVER | TME_LEAVE));
            if (!(tracking.flags & TME_HOVER)) tracking.hoverPending = false;
            if (!tracking.flags) tracking = Tracking{};
        }
        return TRUE;
    }
    // A window the mouse is not over gets its leave at once.
    POINT cursor = Input().cursor;
    HWND top = TopLevelOf(event->hwndTrack);
    HWND under = nullptr;
    if (top) {
        RECT rect;
        GetWindowRect(top, &rect);
        if (PtInRect(&rect, cursor)) under = DeepestAt(top, cursor);
    }
    // A captured window counts as under the pointer even if another window covers it, as long as
    // its own rectangle contains the point.
    if (Input().capture == event->hwndTrack) {
        RECT rect;
        GetWindowRect(event->hwndTrack, &rect);
        if (PtInRect(&rect, cursor)) under = event->hwndTrack;
    }
    if (under != event->hwndTrack) {
        if (event->dwFlags & TME_LEAVE) PostMessageW(event->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (tracking.hwnd != event->hwndTrack) tracking = Tracking{};
    tracking.hwnd = event->hwndTrack;
    // Flags accumulate, so a hover and a leave can be requested in separate calls for one window.
    tracking.flags |= event->dwFlags & (TME_HOVER | TME_LEAVE);
    if (event->dwFlags & TME_HOVER) {
        tracking.hoverTime = event->dwHoverTime == HOVER_DEFAULT ? 400 : event->dwHoverTime;
        tracking.hoverDue = Input().now + tracking.hoverTime;
        tracking.hoverPending = true;
    }
    return TRUE;
}

BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT event) { return TrackMouseEvent(event); }

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !Require(hwnd)) return 0;
    InputState& state = Input();
    // Short intervals are raised to 10 ms, so an elapse of 0 also becomes 10 and AdvanceClock
    // moves on between firings.
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    // A timer without a window gets a fresh id in place of the caller's, so each such call adds a
    // timer instead of restarting one.
    if (!hwnd) id = state.nextTimerId++;
    for (Timer& timer : state.timers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer.elapse = elapse;
            timer.due = state.now + elapse;
            timer.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    state.timers.push_back(Timer{hwnd, id, elapse, state.now + elapse, proc});
    return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = Input().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

}  // extern "C"
