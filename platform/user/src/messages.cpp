// Messages: sending, the per-thread queue of posted messages, dispatching,
// the default window procedure, and modal loops with their turns.
#include "window_manager.h"

#include "winerror.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace orvale::user {
namespace {

// Quitting is kept as a flag beside the queue, not as an entry in it, so messages already posted
// can be delivered before WM_QUIT.
struct ThreadQueue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
};

ThreadQueue& Queue() {
    thread_local ThreadQueue queue;
    return queue;
}

// One hook serves the whole process, unlike the queue, which each thread has for itself. Being a
// local static, it is constructed on first use.
orvale::platform::ModalHook& Hook() {
    static orvale::platform::ModalHook hook;
    return hook;
}

// A null window accepts messages for any window; otherwise the message must be for that window or
// one of its descendants. The range is inclusive at both ends, and 0 with 0 means no range at all.
bool Matches(const MSG& msg, HWND hwnd, UINT low, UINT high) {
    if (hwnd && msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd)) return false;
    if (low == 0 && high == 0) return true;
    return msg.message >= low && msg.message <= high;
}

// Takes the oldest match and leaves the skipped messages in their order. Without remove the caller
// gets a copy and the same message is found again next time.
bool TakePosted(MSG& out, HWND hwnd, UINT low, UINT high, bool remove) {
    auto& posted = Queue().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!Matches(*it, hwnd, low, high)) continue;
        out = *it;
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

}  // namespace

// Calls the window procedure directly on the caller's stack and bypasses the queue. An unknown
// window or one without a procedure answers 0.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    if (!window || !window->proc) return 0;
    return window->proc(hwnd, message, wParam, lParam);
}

LRESULT NotifyParentCommand(HWND control, WORD code) {
    Window* window = Find(control);
    if (!window || !(window->style & WS_CHILD)) return 0;
    // The low word carries the control id and the high word the code: id 1001 with EN_CHANGE
    // (0x0300) becomes 0x030003E9.
    return Send(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window->id), code),
                reinterpret_cast<LPARAM>(control));
}

// Fills in the caller's header and sends its address, so whatever the parent writes through that
// pointer is visible to the caller when this returns.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
    Window* window = Find(control);
    if (!window) return 0;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(window->id);
    header.code = code;
    return Send(window->parent, WM_NOTIFY, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&header));
}

// False also stands for no hook installed, which callers treat as nobody being there to act.
bool AskModalHook(orvale::platform::ModalTurn& turn) {
    auto& hook = Hook();
    if (!hook) return false;
    // The hook may install another hook; call a copy.
    auto current = hook;
    return current(turn);
}

void DispatchPending() {
    MSG msg;
    int guard = 0;
    // The bound stops handlers that post a new message for each one they receive from keeping this
    // loop running forever.
    while (guard++ < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT cleared the flag, so it is set again for the loop that should end on
            // it. Without the break the next peek would find it at once.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        HWND top = TopLevelOf(msg.hwnd);
        // A dialog sees the message first, and one it consumes must not be dispatched a second
        // time.
        if (top && DialogOf(top) && IsDialogMessageW(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    PaintPending();
}

// Each round handles one posted message; only when there is none does it paint, then ask the hook,
// and finally run the fallback. Every step can run window procedures, so done and the window's
// existence are tested again after painting and after the fallback.
void RunModalLoop(HWND window, const std::function<bool()>& done, orvale::platform::ModalTurn& turn,
                  const std::function<void()>& fallback) {
    int idleTurns = 0;
    while (!done() && IsWindow(window)) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // A quit message ends the loop and stays for the outer loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                fallback();
                break;
            }
            HWND top = TopLevelOf(msg.hwnd);
            if (!(top && DialogOf(top) && IsDialogMessageW(top, &msg))) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        PaintPending();
        if (done() || !IsWindow(window)) break;
        turn.window = window;
        // The count covers the whole loop and is not reset by messages, so a hook that keeps
        // returning true without finishing gets 10000 turns before the fallback runs.
        if (idleTurns < 10000 && AskModalHook(turn)) {
            ++idleTurns;
            continue;
        }
        fallback();
        // A fallback that could not end the loop must not spin forever.
        if (!done() && IsWindow(window)) {
            // The fallback may only have posted the message that ends the loop, so the queue is
            // drained once before giving up.
            DispatchPending();
            if (!done() && IsWindow(window)) break;
        }
    }
}

}  // namespace orvale::user

using namespace orvale::user;

namespace orvale::platform {
// Replaces the previous hook; setting an empty one makes AskModalHook return false again.
void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }
void PumpMessages() { DispatchPending(); }
}  // namespace orvale::platform

extern "C" {

LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Require(hwnd)) return 0;
    return Send(hwnd, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !Require(hwnd)) return FALSE;
    MSG msg{hwnd, message, wParam, lParam, orvale::platform::ClockNow(), {0, 0}};
    GetCursorPos(&msg.pt);
    Queue().posted.push_back(msg);
    return TRUE;
}

// Only records the request. A second call before WM_QUIT is taken replaces the exit code.
void WINAPI PostQuitMessage(int code) {
    Queue().quit = true;
    Queue().quitCode = code;
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT low, UINT high, UINT remove) {
    if (!msg) return FALSE;
    if (TakePosted(*msg, hwnd, low, high, (remove & PM_REMOVE) != 0)) return TRUE;
    // Reached only when no posted message matched. The window filter does not hold back WM_QUIT,
    // but a message range that excludes it does, and the flag then stays set.
    if (Queue().quit && ((low == 0 && high == 0) || (WM_QUIT >= low && WM_QUIT <= high))) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(Queue().quitCode), 0, orvale::platform::ClockNow(), {0, 0}};
        if (remove & PM_REMOVE) Queue().quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT low, UINT high) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // The error result is nonzero, so a caller that loops while the result is true does not
        // stop on it.
        return -1;
    }
    // Headless, nothing arrives from outside: an empty queue is a turn for
    // automation, and with nobody acting the thread is told to quit.
    for (int guard = 0; guard < 10000; ++guard) {
        if (PeekMessageW(msg, hwnd, low, high, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        PaintPending();
        // Painting runs window procedures that may post messages, so the queue is checked again
        // before automation gets a turn.
        if (PeekMessageW(msg, hwnd, low, high, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        orvale::platform::ModalTurn turn;
        turn.kind = orvale::platform::ModalTurnKind::Dialog;
        turn.window = hwnd ? hwnd : GetActiveWindow();
        if (!AskModalHook(turn)) break;
    }
    *msg = MSG{nullptr, WM_QUIT, 0, 0, orvale::platform::ClockNow(), {0, 0}};
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    // Characters are delivered by the input layer together with their keys.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    // A timer message with a callback goes to that callback instead of the window procedure, so it
    // is called before the window is looked up.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // The window may have been destroyed between posting and dispatching.
    if (!Find(msg->hwnd)) return 0;
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD WINAPI GetMessageTime() { return orvale::platform::ClockNow(); }

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    if (!window) return 0;
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // The name can be a small resource number in place of a pointer, and reading that as a
            // string would access an invalid address.
            if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) window->text = create->lpszName;
            return TRUE;
        }
        case WM_SETTEXT:
            window->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            if (window->style & WS_CHILD) InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case WM_GETTEXT: {
            if (wParam == 0 || !lParam) return 0;
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            // The size in wParam includes the terminator. With room for 5, "Settings" is cut to
            // "Sett" plus the zero and 4 is returned. A size of 0 was turned away above because
            // the subtraction would wrap.
            const std::size_t n = std::min<std::size_t>(wParam - 1, window->text.size());
            std::memcpy(buffer, window->text.data(), n * sizeof(WCHAR));
            buffer[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(window->text.size());
        case WM_SETFONT:
            window->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(window->font);
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are reserved for the system, so they are
            // masked off before comparing: 0xF063 still counts as SC_CLOSE (0xF060).
            if ((wParam & 0xFFF0) == SC_CLOSE) Send(hwnd, WM_CLOSE);
            if ((wParam & 0xFFF0) == SC_MOVE) BeginMouseMove(hwnd);
            return 0;
        case WM_ERASEBKGND: {
            HBRUSH brush = window->windowClass ? window->windowClass->background : nullptr;
            // Returning 0 reports that the background was not erased.
            if (!brush) return 0;
            // A class brush may be a system colour index plus one.
            if (reinterpret_cast<ULONG_PTR>(brush) <= 64) {
                // For example, COLOR_WINDOW + 1 is stored as 6 and becomes index 5 again.
                brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<ULONG_PTR>(brush)) - 1);
            }
            RECT client = ClientRectOf(*window);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair draws nothing but marks the window as painted; without it the update region
            // would remain and WM_PAINT would come again.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // Edit and list boxes get the window colour, the others the button face. The text
            // background and the returned brush use the same choice so that text does not stand
            // out in a differently coloured box.
            const bool window_colours = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(window_colours ? COLOR_WINDOW : COLOR_BTNFACE));
            if (message == WM_CTLCOLORSCROLLBAR) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(window_colours ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        case WM_NCHITTEST: {
            // The coordinates are extracted as signed values, since screen positions left of or
            // above the primary monitor are negative.
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT rect;
            GetWindowRect(hwnd, &rect);
            if (!PtInRect(&rect, point)) return HTNOWHERE;
            ScreenToClient(hwnd, &point);
            RECT client = ClientRectOf(*window);
            if (PtInRect(&client, point)) return HTCLIENT;
            // WS_CAPTION consists of two bits, one of them WS_BORDER, so the full mask is
            // compared; a window with only a border would pass a plain nonzero test. In client
            // coordinates a negative y lies above the client area, where the caption is.
            return (window->style & WS_CAPTION) == WS_CAPTION && point.y < 0 ? HTCAPTION : HTNOWHERE;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Each parent that leaves the message to this procedure passes it on, so it climbs
            // until a window handles it or one that is not a child is reached.
            if (window->style & WS_CHILD) return Send(window->parent, message, wParam, lParam);
            return 0;
        case WM_MOUSEACTIVATE:
            return 1;  // MA_ACTIVATE
        case WM_NOTIFYFORMAT:
            return 2;  // NFR_UNICODE
        default:
            return 0;
    }
}

}  // extern "C"
