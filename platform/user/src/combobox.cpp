// Combo boxes: drop-down lists and drop-downs with an edit part; items,
// selection, item data, the selection field one line high with the rest of
// the created height kept for the dropped list, the dropped list as its own
// popup window that takes the mouse until it closes, the keyboard, and the
// notifications of a user's pick.
#include "classic_look.h"
#include "item_list.h"

#include "winerror.h"

#include <cstring>

namespace orvale::user {
namespace {

// Runs a combo box as two windows that work together. ComboBoxProc serves the combo, which holds
// the items, selection, focus flag and edit text; ComboListProc serves the popup, which keeps the
// hot row and a handle to its combo and reads the items from there. Drop opens and closes the
// popup and moves the mouse capture, while Pick and CancelDrop wrap it with the notices for a
// choice or a dismissal. Notifying the owner can end the combo or change its state, so Drop and
// Pick look the state up again afterwards instead of keeping old pointers.
struct ComboState : ControlState {
    ItemList list;
    bool dropped = false;
    bool focused = false;
    // The most UTF-16 units that typing may reach; OnChar checks it, while WM_SETTEXT stores its
    // text without looking at it.
    std::size_t limit = 30000;
    int fieldHeight = 0;   // the selection field: the combo's own height
    int dropHeight = 0;    // field and list together, as created or sized
    HWND popup = nullptr;  // the list shown while dropped
};

// The dropped list's own state: its combo and the row under the mouse.
struct ComboListState : ControlState {
    // Arrives as the create parameter in WM_NCCREATE and is null before that.
    HWND combo = nullptr;
    // The highlighted row, or -1 for none. The mouse moves it without touching the combo's
    // selection, which changes when the button is released on a row.
    int hot = -1;
};

// The low two style bits hold the combo's kind as a number, not as separate flags, so they are
// compared as a whole.
bool HasEdit(const Window& window) { return (window.style & 3) != CBS_DROPDOWNLIST; }

// One line of the combo's font with room for the border and the button.
int FieldHeightFor(HWND hwnd) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 21;
    HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    // A font 13 pixels high gives a field of 21, the same height used when nothing can be
    // measured.
    return measured ? metrics.tmHeight + 8 : 21;
}

void KeepFieldHeight(HWND hwnd, ComboState& state) {
    // Must be stored before SetWindowPos, which sends WM_WINDOWPOSCHANGING. If a font change takes
    // the field from 21 to 25 and the old 21 were still here, OnWindowPosChanging would take 25
    // for a new drop height and put the window back to 21.
    state.fieldHeight = FieldHeightFor(hwnd);
    Window* window = Find(hwnd);
    if (!window || window->rect.bottom - window->rect.top == state.fieldHeight) return;
    SetWindowPos(hwnd, nullptr, 0, 0, window->rect.right - window->rect.left, state.fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Row heights are used as divisors, and CB_SETITEMHEIGHT stores whatever it is given, so zero and
// negative heights become 1 here.
int ListRowHeight(const ComboState& state) { return std::max(1, state.list.itemHeight); }

void ShowSelection(HWND hwnd, ComboState& state) {
    Window* window = Find(hwnd);
    const int index = state.list.current;
    if (HasEdit(*window)) {
        // The edit part keeps its own copy of the text, which a new selection overwrites and a
        // missing one empties. Without an edit part a repaint is enough, since Paint reads the row
        // from the list.
        window->text = index >= 0 && state.list.hasStrings ? state.list.items[index].text : std::u16string();
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Places the list under the field, as tall as its rows but no taller than
// the height the combo was given (at least one row).
void PlaceList(HWND hwnd, ComboState& state) {
    Window* window = Find(hwnd);
    if (!window || !state.popup) return;
    RECT field;
    GetWindowRect(hwnd, &field);
    const int rows = std::max<int>(1, static_cast<int>(state.list.items.size()));
    // The extra 2 is the popup's border, a pixel above and below. With a drop height of 121, a
    // field of 21 and rows of 16 there is room for 100: three rows need 50 and get it, ten would
    // need 162 and are cut to 100.
    const int room = std::max(state.dropHeight - state.fieldHeight, ListRowHeight(state) + 2);
    const int height = std::min(rows * ListRowHeight(state) + 2, room);
    SetWindowPos(state.popup, HWND_TOP, field.left, field.bottom, field.right - field.left, height, SWP_NOACTIVATE);
}

void Drop(HWND hwnd, ComboState& state, bool open) {
    if (state.dropped == open) return;
    // Set before anything else runs, so a nested call asking for the same state returns at once.
    // On closing, ReleaseCapture makes the popup receive WM_CAPTURECHANGED, and its handler would
    // start a second, cancelling close if it still saw the list as dropped.
    state.dropped = open;
    // The owner hears of the drop before the list shows, so it can fill it.
    if (open) {
        NotifyParentCommand(hwnd, CBN_DROPDOWN);
        // While handling CBN_DROPDOWN the owner may destroy the combo or close the list again, so
        // `state` is not used past this point.
        ComboState* live = StateOf<ComboState>(hwnd);
        if (!live || !live->dropped || !live->popup) return;
        PlaceList(hwnd, *live);
        // The highlight starts on the selected row, which also scrolls that row into view through
        // ListTop.
        if (ComboListState* list = StateOf<ComboListState>(live->popup)) list->hot = live->list.current;
        ShowWindow(live->popup, SW_SHOWNA);
        SetCapture(live->popup);
        return;
    }
    if (state.popup) {
        if (GetCapture() == state.popup) ReleaseCapture();
        ShowWindow(state.popup, SW_HIDE);
    }
    NotifyParentCommand(hwnd, CBN_CLOSEUP);
}

// The user's choice of a row: the selection changes (CBN_SELCHANGE when it
// is another row), CBN_SELENDOK, and the list closes.
LRESULT Pick(HWND hwnd, int index) {
    ComboState* state = StateOf<ComboState>(hwnd);
    if (!state) return CB_ERR;
    // Compared before the new index is stored. ToggleDrop passes the current index, which may be
    // -1, and so closes the list without a CBN_SELCHANGE.
    const bool changed = state->list.current != index;
    state->list.current = index;
    ShowSelection(hwnd, *state);
    if (changed) NotifyParentCommand(hwnd, CBN_SELCHANGE);
    if (!IsWindow(hwnd)) return 0;
    NotifyParentCommand(hwnd, CBN_SELENDOK);
    if (!IsWindow(hwnd)) return 0;
    if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, false);
    // Read afresh, because the owner may have moved the selection or destroyed the combo during
    // the notifications.
    return StateOf<ComboState>(hwnd) ? StateOf<ComboState>(hwnd)->list.current : CB_ERR;
}

// The list closes without a choice: CBN_SELENDCANCEL, then CBN_CLOSEUP.
void CancelDrop(HWND hwnd) {
    // The selection is not rolled back: a row already reached with the arrow keys while the list
    // was open stays selected.
    NotifyParentCommand(hwnd, CBN_SELENDCANCEL);
    if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, false);
}

// Moves the selection as the keyboard does, with CBN_SELCHANGE.
void SelectByKey(HWND hwnd, ComboState& state, int index) {
    // Callers rely on this check instead of testing for themselves. An empty list, a letter
    // without a match (-1) and a move past either end all stop here without a notification.
    if (index < 0 || index >= static_cast<int>(state.list.items.size()) || index == state.list.current) return;
    state.list.current = index;
    ShowSelection(hwnd, state);
    if (state.popup) {
        // Keeps the highlight of the open list on the selected row, and since the top row is
        // derived from it, the list scrolls along.
        if (ComboListState* list = StateOf<ComboListState>(state.popup)) list->hot = index;
        InvalidateRect(state.popup, nullptr, TRUE);
    }
    // Comes last because the owner's handler may destroy the combo, after which `state` could not
    // be used.
    NotifyParentCommand(hwnd, CBN_SELCHANGE);
}

// The next row after the current one whose text starts with `ch`, ignoring case.
int NextStartingWith(const ItemList& list, WCHAR ch) {
    if (!list.hasStrings || list.items.empty()) return -1;
    const int n = static_cast<int>(list.items.size());
    const std::u16string key = UpperCase(std::u16string(1, ch));
    for (int step = 1; step <= n; ++step) {
        // Starts one past the current row and wraps, reaching the current row last. With five rows
        // and row 3 current the order is 4, 0, 1, 2, 3; with no selection it is 0 to 4. Pressing
        // the same letter again therefore steps through all the rows that start with it.
        const int i = ((list.current < 0 ? -1 : list.current) + step) % n;
        const std::u16string& text = list.items[i].text;
        if (!text.empty() && UpperCase(text.substr(0, 1)) == key) return i;
    }
    return -1;
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    ComboState* state = StateOf<ComboState>(hwnd);
    if (!window || !state) return;
    RECT client = ClientRectOf(*window);
    HBRUSH brush = ControlColor(hwnd, HasEdit(*window) ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, dc);
    if (brush) FillRect(dc, &client, brush);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    // The button is 16 pixels wide and sits inside the two-pixel sunken edge. In a client area 100
    // wide it spans 82 to 98 and the text 3 to 81. OnGetComboBoxInfo reports the same rectangles
    // and has to change together with these.
    RECT button{client.right - 18, client.top + 2, client.right - 2, client.bottom - 2};
    classic::PaintRaisedFace(dc, button);
    classic::PaintDropArrow(dc, button);
    RECT text{client.left + 3, client.top + 2, button.left - 1, client.bottom - 2};
    const int index = state->list.current;
    // The owner draws the text area alone, as the edge and the arrow are already painted. With no
    // selection it still gets the message, with all bits of the item index set and zero as item
    // data.
    if (state->list.ownerDraw && !HasEdit(*window)) {
        UINT itemState = ODS_COMBOBOXEDIT | (state->focused ? ODS_SELECTED | ODS_FOCUS : 0);
        if (window->style & WS_DISABLED) itemState |= ODS_DISABLED;
        DRAWITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(window->id), static_cast<UINT>(index), ODA_DRAWENTIRE,
                            itemState, hwnd, dc, text, index >= 0 ? state->list.items[index].data : 0};
        Send(window->parent, WM_DRAWITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&item));
        return;
    }
    const std::u16string shown = HasEdit(*window) ? window->text
                                 : index >= 0 ? state->list.items[index].text : std::u16string();
    // An edit part shows focus without the highlight; a plain drop-down list marks its whole text
    // area.
    const bool highlight = state->focused && !HasEdit(*window);
    classic::PaintHighlight(dc, text, highlight);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    classic::UseTransparentText(dc, classic::ItemTextColor(highlight, window->style & WS_DISABLED));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, classic::kRowTextFormat);
    SelectObject(dc, oldFont);
}

bool IsValidIndex(const ItemList& list, WPARAM index) {
    // The cast turns a WPARAM of -1 into a negative index, which is refused, and an empty list has
    // no valid index.
    return static_cast<int>(index) >= 0 && static_cast<int>(index) < static_cast<int>(list.items.size());
}

LRESULT OnCreate(HWND hwnd, Window& window, ComboState& state) {
    if (state.list.ownerDraw) state.list.MeasureFixed(hwnd);
    // The created height has to be taken before KeepFieldHeight shrinks the window to one line, or
    // the list would be left with no room of its own.
    state.dropHeight = window.rect.bottom - window.rect.top;
    // The combo is passed twice: as the popup's owner window, and as the create parameter from
    // which ComboListProc learns whose rows to show. The size of 10 by 10 is a placeholder until
    // PlaceList runs.
    state.popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", WS_POPUP | WS_BORDER, 0, 0, 10, 10, hwnd,
                                  nullptr, window.instance, hwnd);
    if (ComboState* s = StateOf<ComboState>(hwnd)) KeepFieldHeight(hwnd, *s);
    return 0;
}

LRESULT OnSetFont(HWND hwnd, Window& window, ComboState& state, WPARAM wParam, LPARAM lParam) {
    // Stored first, because KeepFieldHeight measures the combo's font to find the new field
    // height.
    window.font = reinterpret_cast<HFONT>(wParam);
    KeepFieldHeight(hwnd, state);
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnWindowPosChanging(ComboState& state, LPARAM lParam) {
    // A new height sizes the dropped list; the field keeps one line.
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Resizing a combo with a 21 pixel field to 200 records 200 for the field and list together
    // and leaves the window at 21. Until the field has been measured its height is 0 and sizes
    // pass through untouched, so the window is created at its full height.
    if (pos && !(pos->flags & SWP_NOSIZE) && state.fieldHeight > 0 && pos->cy != state.fieldHeight) {
        state.dropHeight = pos->cy;
        pos->cy = state.fieldHeight;
    }
    return 0;
}

LRESULT OnGetDlgCode(const Window& window, const ComboState& state, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | (HasEdit(window) ? DLGC_HASSETSEL : 0);
    // While the list is dropped, Enter and Escape close the list, not the dialog.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // The dialog passes the message it is asking about, or null for a general query, which gets
    // the basic codes alone. Both the key press and the character that follows it are claimed.
    if (state.dropped && msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == u'\r' || msg->wParam == 0x1B)) {
        code |= DLGC_WANTMESSAGE;
    }
    return code;
}

LRESULT OnGetComboBoxInfo(HWND hwnd, const Window& window, const ComboState& state, LPARAM lParam) {
    auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
    // The caller states the size of its structure, and nothing is written when it does not match.
    if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
    const RECT client = ClientRectOf(window);
    info->rcButton = RECT{client.right - 18, client.top + 2, client.right - 2, client.bottom - 2};
    info->rcItem = RECT{client.left + 3, client.top + 2, info->rcButton.left - 1, client.bottom - 2};
    info->stateButton = state.dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = hwnd;
    // The edit part is drawn by the combo itself.
    info->hwndItem = HasEdit(window) ? hwnd : nullptr;
    info->hwndList = state.popup;
    return TRUE;
}

LRESULT OnInsertString(HWND hwnd, ItemList& list, WPARAM wParam, LPARAM lParam) {
    const int count = static_cast<int>(list.items.size());
    // With three items, -1 and 10 both insert at position 3. A negative index becomes the count
    // here, so Insert does not get the -1 that CB_ADDSTRING passes.
    return list.Insert(hwnd, static_cast<int>(wParam) < 0 ? count : std::min<int>(static_cast<int>(wParam), count), lParam);
}

LRESULT OnDeleteString(HWND hwnd, ItemList& list, WPARAM wParam) {
    if (!list.Delete(hwnd, static_cast<int>(wParam))) return CB_ERR;
    InvalidateRect(hwnd, nullptr, TRUE);
    // The result is the number of items left, so 0 after the last one is deleted is success and
    // not an error.
    return static_cast<LRESULT>(list.items.size());
}

LRESULT OnResetContent(HWND hwnd, Window& window, ItemList& list) {
    list.Reset(hwnd);
    // The edit text is stored apart from the items and would outlive them.
    if (HasEdit(window)) window.text.clear();
    InvalidateRect(hwnd, nullptr, TRUE);
    return CB_OKAY;
}

LRESULT OnSetCurSel(HWND hwnd, ComboState& state, WPARAM wParam) {
    if (!IsValidIndex(state.list, wParam)) {
        // An index of -1 is how a program clears the selection, and that too returns CB_ERR.
        // Neither path sends CBN_SELCHANGE, which is kept for the user's own changes.
        state.list.current = -1;
        ShowSelection(hwnd, state);
        return CB_ERR;
    }
    state.list.current = static_cast<int>(wParam);
    ShowSelection(hwnd, state);
    return state.list.current;
}

LRESULT OnSetItemData(ItemList& list, WPARAM wParam, LPARAM lParam) {
    if (!IsValidIndex(list, wParam)) return CB_ERR;
    list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
    return CB_OKAY;
}

// CB_FINDSTRING, CB_FINDSTRINGEXACT and CB_SELECTSTRING.
LRESULT OnFindString(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    const int found = state.list.Find(text ? text : u"", static_cast<int>(wParam), message == CB_FINDSTRINGEXACT);
    // Of the three messages this one alone moves the selection, without notifying the owner; when
    // nothing matches, the old selection stays.
    if (message == CB_SELECTSTRING && found >= 0) {
        state.list.current = found;
        ShowSelection(hwnd, state);
    }
    return found;
}

LRESULT OnGetDroppedControlRect(HWND hwnd, const ComboState& state, LPARAM lParam) {
    if (lParam) {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        GetWindowRect(hwnd, rect);
        // Reports the room reserved for the list, open or closed, even where PlaceList would make
        // it shorter for a few rows. It covers at least the field and one row: 39 for a field of
        // 21 and rows of 16.
        rect->bottom = rect->top + std::max(state.dropHeight, state.fieldHeight + ListRowHeight(state) + 2);
    }
    return TRUE;
}

// A user's pick: open the list, click the item, the list closes.
LRESULT OnPickItem(HWND hwnd, const ItemList& list, WPARAM wParam) {
    if (!IsValidIndex(list, wParam)) return CB_ERR;
    // Moving the focus and dropping the list both run notification handlers, so the state is
    // looked up again after each.
    SetFocus(hwnd);
    if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, true);
    return IsWindow(hwnd) ? Pick(hwnd, static_cast<int>(wParam)) : CB_ERR;
}

LRESULT OnSetText(HWND hwnd, Window& window, ItemList& list, LPARAM lParam) {
    if (!HasEdit(window)) {
        // Without an edit part the text can only be that of an existing row: an exact match
        // becomes the selection, and anything else returns CB_ERR and changes nothing. With an
        // edit part the text is replaced and the selection left alone.
        const int found = list.Find(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", -1, true);
        if (found < 0) return CB_ERR;
        list.current = found;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    window.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// WM_GETTEXT and WM_GETTEXTLENGTH: the edit text, or the selected row's.
LRESULT OnGetText(const Window& window, const ItemList& list, UINT message, WPARAM wParam, LPARAM lParam) {
    std::u16string shown = window.text;
    if (!HasEdit(window)) shown = list.current >= 0 && list.hasStrings ? list.items[list.current].text : u"";
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
    // A buffer size of zero has to be refused before the subtraction below, which would wrap round
    // to a huge count.
    if (!wParam || !lParam) return 0;
    // The size in wParam includes the terminating null. A buffer of 4 receives "App" from "Apple",
    // and the result is 3.
    const std::size_t n = std::min<std::size_t>(wParam - 1, shown.size());
    std::memcpy(reinterpret_cast<LPWSTR>(lParam), shown.data(), n * sizeof(WCHAR));
    reinterpret_cast<LPWSTR>(lParam)[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT OnChar(HWND hwnd, Window& window, ComboState& state, WPARAM wParam) {
    const WCHAR ch = static_cast<WCHAR>(wParam);
    if (!HasEdit(window)) {
        // A letter picks the next row starting with it.
        if (ch >= 0x20) SelectByKey(hwnd, state, NextStartingWith(state.list, ch));
        return 0;
    }
    // Editing happens at the end of the text: Backspace takes off the last unit and typed
    // characters are appended. The selected index is not touched.
    if (ch == 0x08) {
        if (window.text.empty()) return 0;
        window.text.pop_back();
    } else if (ch >= 0x20) {
        if (window.text.size() >= state.limit) return 0;
        window.text.push_back(ch);
    } else {
        return 0;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParentCommand(hwnd, CBN_EDITUPDATE);
    // The handler of the first notice may have destroyed the combo, so neither `window` nor
    // `state` is used after it.
    if (IsWindow(hwnd)) NotifyParentCommand(hwnd, CBN_EDITCHANGE);
    return 0;
}

// The dropped list closes on the current row, or drops when closed.
void ToggleDrop(HWND hwnd, ComboState& state) {
    // Closing this way counts as accepting the current row, so the owner gets CBN_SELENDOK and
    // CBN_CLOSEUP and not the cancel notice.
    if (state.dropped) Pick(hwnd, state.list.current);
    else Drop(hwnd, state, true);
}

LRESULT OnKeyDown(HWND hwnd, ComboState& state, WPARAM wParam) {
    const int count = static_cast<int>(state.list.items.size());
    int index = state.list.current;
    // GetKeyState sets the top bit while a key is down, which makes the result negative.
    const bool alt = GetKeyState(VK_MENU) < 0;
    switch (wParam) {
        case VK_UP:
        case VK_DOWN:
            if (alt) {
                ToggleDrop(hwnd, state);
                return 0;
            }
            // From no selection (-1) either arrow leads to row 0. In an empty list Up gives 0 and
            // Down gives -1, and SelectByKey refuses both.
            index = wParam == VK_UP ? std::max(0, index - 1) : std::min(count - 1, index + 1);
            break;
        case VK_HOME: index = 0; break;
        case VK_END: index = count - 1; break;
        case VK_F4:
            ToggleDrop(hwnd, state);
            return 0;
        case VK_RETURN:
            if (state.dropped) Pick(hwnd, state.list.current);
            return 0;
        case VK_ESCAPE:
            if (state.dropped) CancelDrop(hwnd);
            return 0;
        default: return 0;
    }
    SelectByKey(hwnd, state, index);
    return 0;
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK: a press on the field opens or closes the list.
LRESULT OnButtonDown(HWND hwnd) {
    SetFocus(hwnd);
    // Looked up after SetFocus, whose focus notices may have destroyed the combo or changed
    // whether the list is dropped.
    if (ComboState* s = StateOf<ComboState>(hwnd)) {
        if (s->dropped) CancelDrop(hwnd);
        else Drop(hwnd, *s, true);
    }
    return 0;
}

LRESULT OnSetFocus(HWND hwnd, ComboState& state) {
    state.focused = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParentCommand(hwnd, CBN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, ComboState& state) {
    state.focused = false;
    // An open list is dismissed first, so the owner hears CBN_SELENDCANCEL and CBN_CLOSEUP before
    // CBN_KILLFOCUS. `state` is not used after this call.
    if (state.dropped) CancelDrop(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParentCommand(hwnd, CBN_KILLFOCUS);
    return 0;
}

LRESULT OnDestroy(HWND hwnd, ComboState& state) {
    HWND popup = state.popup;
    // The combo is marked closed and lets go of the popup before destroying it, so messages the
    // popup handles on its way out find nothing dropped and cannot start a cancel.
    state.dropped = false;
    state.popup = nullptr;
    if (popup) DestroyWindow(popup);
    if (ComboState* s = StateOf<ComboState>(hwnd)) s->list.Reset(hwnd);
    return 0;
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* state = EnsureState<ComboState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    ItemList& list = state->list;
    switch (message) {
        case WM_NCCREATE:
            // Has to happen before WM_CREATE, where OnCreate already asks whether the items are
            // owner-drawn.
            list.TakeStyle(reinterpret_cast<const CREATESTRUCTW*>(lParam),
                           {CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS, CBS_SORT, ODT_COMBOBOX});
            return TRUE;
        case WM_CREATE:
            return OnCreate(hwnd, *window, *state);
        case WM_SETFONT:
            return OnSetFont(hwnd, *window, *state, wParam, lParam);
        case WM_WINDOWPOSCHANGING:
            return OnWindowPosChanging(*state, lParam);
        case WM_GETDLGCODE:
            return OnGetDlgCode(*window, *state, lParam);
        case CB_GETCOMBOBOXINFO:
            return OnGetComboBoxInfo(hwnd, *window, *state, lParam);
        case CB_ADDSTRING:
            return list.Insert(hwnd, -1, lParam);
        case CB_INSERTSTRING:
            return OnInsertString(hwnd, list, wParam, lParam);
        case CB_DELETESTRING:
            return OnDeleteString(hwnd, list, wParam);
        case CB_RESETCONTENT:
            return OnResetContent(hwnd, *window, list);
        case CB_GETCOUNT:
            return static_cast<LRESULT>(list.items.size());
        case CB_GETCURSEL:
            return list.current;
        case CB_SETCURSEL:
            return OnSetCurSel(hwnd, *state, wParam);
        case CB_GETLBTEXT:
            return IsValidIndex(list, wParam) ? list.CopyText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam)) : CB_ERR;
        case CB_GETLBTEXTLEN:
            return IsValidIndex(list, wParam) ? static_cast<LRESULT>(list.TextLength(static_cast<int>(wParam))) : CB_ERR;
        case CB_GETITEMDATA:
            return IsValidIndex(list, wParam) ? static_cast<LRESULT>(list.items[wParam].data) : CB_ERR;
        case CB_SETITEMDATA:
            return OnSetItemData(list, wParam, lParam);
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING:
            return OnFindString(hwnd, *state, message, wParam, lParam);
        case CB_SHOWDROPDOWN:
            Drop(hwnd, *state, wParam != 0);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return state->dropped;
        case CB_SETITEMHEIGHT:
            list.itemHeight = static_cast<int>(lParam);
            return CB_OKAY;
        case CB_GETITEMHEIGHT:
            return list.itemHeight;
        case CB_LIMITTEXT:
            // Zero stands for no particular limit and is stored as a very large one, so OnChar
            // needs no special case.
            state->limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
            return TRUE;
        case CB_GETEDITSEL:
            return MAKELONG(0, static_cast<WORD>(window->text.size()));
        case CB_SETEDITSEL:
            return HasEdit(*window) ? TRUE : CB_ERR;
        case CB_GETDROPPEDCONTROLRECT:
            return OnGetDroppedControlRect(hwnd, *state, lParam);
        case orvale::platform::kPickItemMessage:
            return OnPickItem(hwnd, list, wParam);
        case WM_SETTEXT:
            return OnSetText(hwnd, *window, list, lParam);
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            return OnGetText(*window, list, message, wParam, lParam);
        case WM_CHAR:
            return OnChar(hwnd, *window, *state, wParam);
        case WM_KEYDOWN:
            return OnKeyDown(hwnd, *state, wParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return OnButtonDown(hwnd);
        case WM_SETFOCUS:
            return OnSetFocus(hwnd, *state);
        case WM_KILLFOCUS:
            return OnKillFocus(hwnd, *state);
        case WM_DESTROY:
            return OnDestroy(hwnd, *state);
        // Paint fills the client area itself, so a separate erase would just add flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The dropped list: the combo's rows under its field. It holds the mouse
// while shown: a click on a row picks it, a press anywhere else closes the
// list without a choice. It never takes the activation or the focus.
namespace {

// No scroll position is stored; the top row follows from the highlighted one, which is kept at or
// above the last visible row. With five visible rows, row 7 highlighted gives a top of 3, while
// row 2 gives 0.
int ListTop(const ComboListState& list, int visible) {
    const int hot = std::max(0, list.hot);
    return std::max(0, hot - visible + 1);
}

int VisibleRows(HWND popup, const ComboState& combo) {
    Window* window = Find(popup);
    // Counts whole rows: a client height of 98 with rows of 16 gives 6. The minimum of 1 covers a
    // popup lower than a single row.
    return window ? std::max(1, ClientRectOf(*window).bottom / ListRowHeight(combo)) : 1;
}

int RowAt(HWND popup, const ComboListState& list, const ComboState& combo, POINT point) {
    Window* window = Find(popup);
    if (!window) return -1;
    const RECT client = ClientRectOf(*window);
    // The captured mouse also reports points outside the popup, and these must not be turned into
    // rows.
    if (!PtInRect(&client, point)) return -1;
    // With a top row of 3 and rows of 16, a point at y 35 falls on row 3 + 2 = 5. Space below the
    // last item gives -1.
    const int row = ListTop(list, VisibleRows(popup, combo)) + point.y / ListRowHeight(combo);
    return row < static_cast<int>(combo.list.items.size()) ? row : -1;
}

void PaintList(HWND popup, HDC dc) {
    Window* window = Find(popup);
    ComboListState* list = StateOf<ComboListState>(popup);
    ComboState* combo = list ? StateOf<ComboState>(list->combo) : nullptr;
    Window* comboWindow = list ? Find(list->combo) : nullptr;
    if (!window || !combo || !comboWindow) return;
    const RECT client = ClientRectOf(*window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, FontOf(list->combo));
    const int height = ListRowHeight(*combo);
    const int n = static_cast<int>(combo->list.items.size());
    for (int i = ListTop(*list, VisibleRows(popup, *combo)), y = 0; i < n && y < client.bottom; ++i, y += height) {
        RECT row{0, y, client.right, y + height};
        const bool hot = i == list->hot;
        if (combo->list.ownerDraw) {
            DRAWITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(comboWindow->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                                hot ? static_cast<UINT>(ODS_SELECTED) : 0u, list->combo, dc, row,
                                combo->list.items[i].data};
            Send(comboWindow->parent, WM_DRAWITEM, static_cast<WPARAM>(comboWindow->id), reinterpret_cast<LPARAM>(&item));
            // The owner's drawing code may destroy either window, so both states are fetched again
            // before the next row. Leaving by break instead of return still puts the old font
            // back.
            if (!(list = StateOf<ComboListState>(popup)) || !(combo = StateOf<ComboState>(list->combo))) break;
            continue;
        }
        classic::PaintListRow(dc, row, combo->list.items[i].text, hot);
    }
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboListState* list = EnsureState<ComboListState>(hwnd);
    if (!list) return 0;
    // May be null, before WM_NCCREATE has stored the handle or once the combo is gone, so the
    // mouse cases test it first.
    ComboState* combo = StateOf<ComboState>(list->combo);
    // The signed macros matter because captured coordinates are negative to the left of the popup
    // and above it, which is where the field lies.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            list->combo = create ? static_cast<HWND>(create->lpCreateParams) : nullptr;
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_MOUSEMOVE:
            if (combo && combo->dropped) {
                const int row = RowAt(hwnd, *list, *combo, point);
                // Off the rows the last highlight stays, and moving within one row causes no
                // repaint.
                if (row >= 0 && row != list->hot) {
                    list->hot = row;
                    InvalidateRect(hwnd, nullptr, TRUE);
                }
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A press on a row does nothing yet; the choice is made on release, so the user can
            // still drag to another row.
            if (combo && combo->dropped && RowAt(hwnd, *list, *combo, point) < 0) {
                // A press outside the rows: on the field it toggles, elsewhere it dismisses.
                CancelDrop(list->combo);
            }
            return 0;
        case WM_LBUTTONUP:
            if (combo && combo->dropped) {
                // Drop gives the popup the capture during the press that opens the list, so the
                // release of that same click arrives here. It lies over the field, gives -1 and
                // leaves the list open.
                const int row = RowAt(hwnd, *list, *combo, point);
                if (row >= 0) Pick(list->combo, row);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture, so losing the mouse to another window
            // dismisses the list. When Drop itself releases the capture, `dropped` is already
            // false and nothing happens here.
            if (combo && combo->dropped && reinterpret_cast<HWND>(lParam) != hwnd) CancelDrop(list->combo);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, PaintList);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user

extern "C" BOOL WINAPI GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    using namespace orvale::user;
    if (!Require(combo)) return FALSE;
    // OnGetComboBoxInfo repeats the null and size checks, because CB_GETCOMBOBOXINFO can also be
    // sent directly; here a failure sets the last error as well.
    if (!IsClass(combo, u"COMBOBOX") || !info || info->cbSize != sizeof(COMBOBOXINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Send(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
}
