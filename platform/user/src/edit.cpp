// Single-line edit controls: typing, selection, read-only and digits-only
// edits, the text limit, and EN_UPDATE/EN_CHANGE on every change of text.
// An ES_AUTOHSCROLL edit scrolls its text sideways so that the caret stays
// in view as the user types and moves it (and on EM_SCROLLCARET).
#include "window_manager.h"

#include <algorithm>

namespace orvale::user {
namespace {

struct EditState : ControlState {
    // The anchor of the selection; selEnd is the caret. The anchor may lie after the caret, so
    // code that needs an ordered range takes the smaller and the larger of the two.
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
    std::size_t limit = 30000;
    bool modified = false;
    bool focused = false;
    int scrollX = 0;  // pixels of text scrolled out at the left
};

// The low two style bits hold the alignment. Only left-aligned single-line text scrolls, so
// scrollX stays 0 for the others.
bool ScrollsSideways(const Window& window) {
    return (window.style & ES_AUTOHSCROLL) && !(window.style & ES_MULTILINE) && (window.style & 3) == ES_LEFT;
}

// The width in pixels of the first `count` characters as the edit draws them.
int TextWidth(HWND hwnd, const Window& window, std::size_t count) {
    std::u16string shown = window.text.substr(0, std::min(count, window.text.size()));
    // Measures the asterisks that Paint draws, so that positions agree with what is on the screen.
    if (window.style & ES_PASSWORD) shown.assign(shown.size(), u'*');
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    // The old font goes back before the DC is released, since a DC should not be given back with a
    // borrowed object selected.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// Scrolls the least that brings the caret into the text area, and never
// further than the end of the text needs.
void ScrollToCaret(HWND hwnd, const Window& window, EditState& state) {
    if (!ScrollsSideways(window)) {
        state.scrollX = 0;
        return;
    }
    const RECT client = ClientRectOf(window);
    // The text area is the client width less the one-pixel margin that Paint leaves at each side,
    // and at least 1.
    const int room = std::max<int>(1, static_cast<int>(client.right - client.left) - 2);
    const int caret = TextWidth(hwnd, window, state.selEnd);
    const int whole = TextWidth(hwnd, window, window.text.size());
    const int before = state.scrollX;
    // With room for 100 pixels and the caret at 130, the scroll becomes 30; moving the caret back
    // to 20 makes it 20. If the text then shrinks to 110 wide, the clamp allows at most 10.
    if (caret - state.scrollX > room) state.scrollX = caret - room;
    if (caret < state.scrollX) state.scrollX = caret;
    state.scrollX = std::clamp(state.scrollX, 0, std::max(0, whole - room));
    if (state.scrollX != before) InvalidateRect(hwnd, nullptr, TRUE);
}

void Changed(HWND hwnd) {
    NotifyParentCommand(hwnd, EN_UPDATE);
    // The parent may destroy the edit while handling EN_UPDATE, so the handle is checked before
    // the second notification.
    if (IsWindow(hwnd)) NotifyParentCommand(hwnd, EN_CHANGE);
}

// Typing, deleting and EM_REPLACESEL all change the text through here. byUser decides whether the
// edit counts as modified and whether the parent hears EN_MAXTEXT.
void ReplaceSelection(HWND hwnd, EditState& state, std::u16string_view insert, bool byUser) {
    Window* window = Find(hwnd);
    std::u16string& text = window->text;
    const std::size_t a = std::min(state.selStart, state.selEnd);
    const std::size_t b = std::min(text.size(), std::max(state.selStart, state.selEnd));
    std::u16string piece(insert);
    // What the limit leaves once the selection is gone: with a limit of 5, four characters and two
    // selected, there is room for 3. The inner min avoids unsigned underflow when the text is
    // already longer than the limit.
    const std::size_t room = state.limit - std::min(state.limit, text.size() - (b - a));
    if (piece.size() > room) {
        // The part that fits is still inserted.
        piece.resize(room);
        if (byUser) NotifyParentCommand(hwnd, EN_MAXTEXT);
    }
    // Nothing changes, so no notification is sent, for example for Backspace at the start of the
    // text.
    if (a == b && piece.empty()) return;
    text.replace(a, b - a, piece);
    state.selStart = state.selEnd = a + piece.size();
    if (byUser) state.modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (Window* current = Find(hwnd)) ScrollToCaret(hwnd, *current, state);
    // Comes last because the parent's handlers may destroy the edit; the state is not touched
    // afterwards.
    Changed(hwnd);
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    EditState* state = StateOf<EditState>(hwnd);
    if (!window || !state) return;
    RECT client = ClientRectOf(*window);
    // Read-only and disabled edits both ask the parent for the static colours.
    const bool grey = (window->style & ES_READONLY) || (window->style & WS_DISABLED);
    HBRUSH brush = ControlColor(hwnd, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
    if (brush) FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    // Set after ControlColor so that it overrides a text colour chosen by the parent.
    if (window->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::u16string shown = window->text;
    if (window->style & ES_PASSWORD) shown.assign(shown.size(), u'*');
    RECT text = client;
    // This margin and the scroll offset must match OnPosFromChar, which computes 1 + width -
    // scrollX.
    InflateRect(&text, -1, 0);
    text.left -= state->scrollX;
    UINT align = DT_LEFT;
    if ((window->style & 3) == ES_CENTER) align = DT_CENTER;
    if ((window->style & 3) == ES_RIGHT) align = DT_RIGHT;
    const bool multiline = window->style & ES_MULTILINE;
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
              align | DT_NOPREFIX | (multiline ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
    SelectObject(dc, oldFont);
}

LRESULT OnNcCreate(Window& window, LPARAM lParam) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The first text is stored without notifications and without applying the limit. A name that
    // is an integer resource is not a string pointer and is ignored.
    if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) window.text = create->lpszName;
    return TRUE;
}

LRESULT OnSetText(HWND hwnd, Window& window, EditState& state, LPARAM lParam) {
    std::u16string& text = window.text;
    text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    // Text over the limit is cut without EN_MAXTEXT. Caret, modified flag and scroll are all reset
    // before the parent is told, so its handlers see the finished state.
    if (text.size() > state.limit) text.resize(state.limit);
    state.selStart = state.selEnd = 0;
    state.modified = false;
    state.scrollX = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    Changed(hwnd);
    return TRUE;
}

// A typed character, as the edit's styles let it through (digits only,
// upper or lower case, Enter only in a multi-line edit).
LRESULT OnChar(HWND hwnd, const Window& window, EditState& state, WPARAM wParam) {
    const WCHAR ch = static_cast<WCHAR>(wParam);
    if (window.style & ES_READONLY) return 0;
    if (ch == 0x08) {
        // With no selection, the character before the caret is selected and then removed: a caret
        // at 3 selects from 2 to 3.
        if (state.selStart == state.selEnd && state.selStart > 0) --state.selStart;
        ReplaceSelection(hwnd, state, u"", true);
        return 0;
    }
    if (ch == u'\r' && !(window.style & ES_MULTILINE)) return 0;
    // Drops the other control characters, such as those produced by Ctrl with a letter.
    if (ch < 0x20 && ch != u'\r' && ch != u'\t') return 0;
    if ((window.style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
        MessageBeep(0);
        return 0;
    }
    WCHAR typed = ch;
    // The case change covers the ASCII letters only, which lie 32 apart.
    if ((window.style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z') typed = static_cast<WCHAR>(ch - 32);
    if ((window.style & ES_LOWERCASE) && ch >= u'A' && ch <= u'Z') typed = static_cast<WCHAR>(ch + 32);
    if (typed == u'\r') {
        // A line break is stored as two characters; EM_GETLINECOUNT counts the second.
        ReplaceSelection(hwnd, state, u"\r\n", true);
    } else {
        ReplaceSelection(hwnd, state, std::u16string_view(&typed, 1), true);
    }
    return 0;
}

// Caret movement (with Shift, the selection grows) and Delete.
LRESULT OnKeyDown(HWND hwnd, const Window& window, EditState& state, WPARAM wParam) {
    const std::u16string& text = window.text;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    std::size_t caret = state.selEnd;
    switch (wParam) {
        case VK_LEFT:
            caret = caret > 0 ? caret - 1 : 0;
            break;
        case VK_RIGHT:
            caret = std::min(text.size(), caret + 1);
            break;
        case VK_HOME:
            caret = 0;
            break;
        case VK_END:
            caret = text.size();
            break;
        case VK_DELETE:
            if (window.style & ES_READONLY) return 0;
            // With no selection, Delete first selects the character after the caret. At the end of
            // the text there is none, and ReplaceSelection does nothing.
            if (state.selStart == state.selEnd && state.selEnd < text.size()) ++state.selEnd;
            ReplaceSelection(hwnd, state, u"", true);
            return 0;
        default:
            return 0;
    }
    state.selEnd = caret;
    // Without Shift the anchor follows the caret, which collapses the selection.
    if (!shift) state.selStart = caret;
    InvalidateRect(hwnd, nullptr, FALSE);
    ScrollToCaret(hwnd, window, state);
    return 0;
}

// The client position of a character (the one after the last: the end of
// the text), as it stands scrolled.
LRESULT OnPosFromChar(HWND hwnd, const Window& window, const EditState& state, WPARAM wParam) {
    if (wParam > window.text.size()) return -1;
    const int x = 1 + TextWidth(hwnd, window, wParam) - state.scrollX;
    // The x passes through a short so that a character scrolled out at the left keeps its sign: -5
    // is stored as 0xFFFB.
    return MAKELONG(static_cast<WORD>(static_cast<short>(x)), 0);
}

LRESULT OnSetFocus(HWND hwnd, const Window& window, EditState& state) {
    state.focused = true;
    // Gaining the focus selects the whole text with the caret at its end, so a long text scrolls
    // to its end.
    state.selStart = 0;
    state.selEnd = window.text.size();
    InvalidateRect(hwnd, nullptr, FALSE);
    ScrollToCaret(hwnd, window, state);
    NotifyParentCommand(hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, EditState& state) {
    state.focused = false;
    state.selStart = state.selEnd;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParentCommand(hwnd, EN_KILLFOCUS);
    return 0;
}

LRESULT OnGetSel(const EditState& state, WPARAM wParam, LPARAM lParam) {
    const DWORD a = static_cast<DWORD>(std::min(state.selStart, state.selEnd));
    const DWORD b = static_cast<DWORD>(std::max(state.selStart, state.selEnd));
    if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
    if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
    // The return value holds 16 bits for each position and is capped at 65535; the two pointers
    // receive the full values.
    return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
}

LRESULT OnSetSel(HWND hwnd, const Window& window, EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto n = static_cast<long long>(window.text.size());
    long long a = static_cast<long long>(static_cast<INT_PTR>(wParam));
    long long b = static_cast<long long>(lParam);
    // A negative start only drops the selection and leaves the caret alone. A negative end means
    // the end of the text, so 0 and -1 select everything. The view does not scroll here; that
    // takes EM_SCROLLCARET.
    if (a < 0) {
        state.selStart = state.selEnd;
        return 0;
    }
    if (b < 0 || b > n) b = n;
    a = std::min(a, n);
    state.selStart = static_cast<std::size_t>(a);
    state.selEnd = static_cast<std::size_t>(b);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnSetReadOnly(HWND hwnd, Window& window, WPARAM wParam) {
    // The style bit is the only record of this state; painting and key handling read it each time.
    if (wParam) window.style |= ES_READONLY; else window.style &= ~ES_READONLY;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = EnsureState<EditState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    switch (message) {
        case WM_NCCREATE:
            return OnNcCreate(*window, lParam);
        case WM_GETDLGCODE:
            // Arrows and characters stay with the edit, while Enter, Tab and Escape go to the
            // dialog manager. With ES_WANTRETURN the edit claims all keys, because
            // DLGC_WANTALLKEYS has the same value as DLGC_WANTMESSAGE.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   ((window->style & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
        case WM_SETTEXT:
            return OnSetText(hwnd, *window, *state, lParam);
        case WM_CHAR:
            return OnChar(hwnd, *window, *state, wParam);
        case WM_KEYDOWN:
            return OnKeyDown(hwnd, *window, *state, wParam);
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            return 0;
        case WM_SETFOCUS:
            return OnSetFocus(hwnd, *window, *state);
        case WM_KILLFOCUS:
            return OnKillFocus(hwnd, *state);
        case EM_SCROLLCARET:
            ScrollToCaret(hwnd, *window, *state);
            return TRUE;
        case EM_POSFROMCHAR:
            return OnPosFromChar(hwnd, *window, *state, wParam);
        case EM_GETSEL:
            return OnGetSel(*state, wParam, lParam);
        case EM_SETSEL:
            return OnSetSel(hwnd, *window, *state, wParam, lParam);
        case EM_REPLACESEL:
            // The program's own replacement works on a read-only edit too and does not set the
            // modified flag.
            ReplaceSelection(hwnd, *state, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", false);
            return 0;
        case EM_LIMITTEXT:
            // Zero lifts the limit to the largest value. Text already longer than a new limit is
            // not cut.
            state->limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(state->limit);
        case EM_SETREADONLY:
            return OnSetReadOnly(hwnd, *window, wParam);
        case EM_GETMODIFY:
            return state->modified;
        case EM_SETMODIFY:
            state->modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return 1 + std::count(window->text.begin(), window->text.end(), u'\n');
        case WM_CLEAR:
        case WM_CUT:
            if (!(window->style & ES_READONLY)) ReplaceSelection(hwnd, *state, u"", true);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased because Paint fills it itself, which avoids
            // flicker.
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user
