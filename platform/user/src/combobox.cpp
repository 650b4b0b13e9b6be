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

struct ComboState : ControlState {
    ItemList list;
    bool dropped = false;
    bool focused = false;
    std::size_t limit = 30000;
    int fieldHeight = 0;   // the selection field: the combo's own height
    int dropHeight = 0;    // field and list together, as created or sized
    HWND popup = nullptr;  // the list shown while dropped
};

// The dropped list's own state: its combo and the row under the mouse.
struct ComboListState : ControlState {
    HWND combo = nullptr;
    int hot = -1;
};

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
    return measured ? metrics.tmHeight + 8 : 21;
}

void KeepFieldHeight(HWND hwnd, ComboState& state) {
    state.fieldHeight = FieldHeightFor(hwnd);
    Window* window = Find(hwnd);
    if (!window || window->rect.bottom - window->rect.top == state.fieldHeight) return;
    SetWindowPos(hwnd, nullptr, 0, 0, window->rect.right - window->rect.left, state.fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ListRowHeight(const ComboState& state) { return std::max(1, state.list.itemHeight); }

void ShowSelection(HWND hwnd, ComboState& state) {
    Window* window = Find(hwnd);
    const int index = state.list.current;
    if (HasEdit(*window)) {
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
    const int room = std::max(state.dropHeight - state.fieldHeight, ListRowHeight(state) + 2);
    const int height = std::min(rows * ListRowHeight(state) + 2, room);
    SetWindowPos(state.popup, HWND_TOP, field.left, field.bottom, field.right - field.left, height, SWP_NOACTIVATE);
}

void Drop(HWND hwnd, ComboState& state, bool open) {
    if (state.dropped == open) return;
    state.dropped = open;
    // The owner hears of the drop before the list shows, so it can fill it.
    if (open) {
        NotifyParentCommand(hwnd, CBN_DROPDOWN);
        ComboState* live = StateOf<ComboState>(hwnd);
        if (!live || !live->dropped || !live->popup) return;
        PlaceList(hwnd, *live);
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
    const bool changed = state->list.current != index;
    state->list.current = index;
    ShowSelection(hwnd, *state);
    if (changed) NotifyParentCommand(hwnd, CBN_SELCHANGE);
    if (!IsWindow(hwnd)) return 0;
    NotifyParentCommand(hwnd, CBN_SELENDOK);
    if (!IsWindow(hwnd)) return 0;
    if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, false);
    return StateOf<ComboState>(hwnd) ? StateOf<ComboState>(hwnd)->list.current : CB_ERR;
}

// The list closes without a choice: CBN_SELENDCANCEL, then CBN_CLOSEUP.
void CancelDrop(HWND hwnd) {
    NotifyParentCommand(hwnd, CBN_SELENDCANCEL);
    if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, false);
}

// Moves the selection as the keyboard does, with CBN_SELCHANGE.
void SelectByKey(HWND hwnd, ComboState& state, int index) {
    if (index < 0 || index >= static_cast<int>(state.list.items.size()) || index == state.list.current) return;
    state.list.current = index;
    ShowSelection(hwnd, state);
    if (state.popup) {
        if (ComboListState* list = StateOf<ComboListState>(state.popup)) list->hot = index;
        InvalidateRect(state.popup, nullptr, TRUE);
    }
    NotifyParentCommand(hwnd, CBN_SELCHANGE);
}

// The next row after the current one whose text starts with `ch`, ignoring case.
int NextStartingWith(const ItemList& list, WCHAR ch) {
    if (!list.hasStrings || list.items.empty()) return -1;
    const int n = static_cast<int>(list.items.size());
    const std::u16string key = UpperCase(std::u16string(1, ch));
    for (int step = 1; step <= n; ++step) {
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
    RECT button{client.right - 18, client.top + 2, client.right - 2, client.bottom - 2};
    classic::PaintRaisedFace(dc, button);
    classic::PaintDropArrow(dc, button);
    RECT text{client.left + 3, client.top + 2, button.left - 1, client.bottom - 2};
    const int index = state->list.current;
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
    const bool highlight = state->focused && !HasEdit(*window);
    classic::PaintHighlight(dc, text, highlight);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    classic::UseTransparentText(dc, classic::ItemTextColor(highlight, window->style & WS_DISABLED));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, classic::kRowTextFormat);
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* state = EnsureState<ComboState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    ItemList& list = state->list;
    const int count = static_cast<int>(list.items.size());
    auto valid = [&](WPARAM index) { return static_cast<int>(index) >= 0 && static_cast<int>(index) < count; };
    switch (message) {
        case WM_NCCREATE:
            list.TakeStyle(reinterpret_cast<const CREATESTRUCTW*>(lParam),
                           {CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS, CBS_SORT, ODT_COMBOBOX});
            return TRUE;
        case WM_CREATE: {
            if (list.ownerDraw) list.MeasureFixed(hwnd);
            state->dropHeight = window->rect.bottom - window->rect.top;
            state->popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", WS_POPUP | WS_BORDER, 0, 0, 10, 10, hwnd,
                                           nullptr, window->instance, hwnd);
            if (ComboState* s = StateOf<ComboState>(hwnd)) KeepFieldHeight(hwnd, *s);
            return 0;
        }
        case WM_SETFONT:
            window->font = reinterpret_cast<HFONT>(wParam);
            KeepFieldHeight(hwnd, *state);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_WINDOWPOSCHANGING: {
            // A new height sizes the dropped list; the field keeps one line.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (pos && !(pos->flags & SWP_NOSIZE) && state->fieldHeight > 0 && pos->cy != state->fieldHeight) {
                state->dropHeight = pos->cy;
                pos->cy = state->fieldHeight;
            }
            return 0;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | (HasEdit(*window) ? DLGC_HASSETSEL : 0);
            // While the list is dropped, Enter and Escape close the list, not the dialog.
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (state->dropped && msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
                (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == u'\r' || msg->wParam == 0x1B)) {
                code |= DLGC_WANTMESSAGE;
            }
            return code;
        }
        case CB_GETCOMBOBOXINFO: {
            auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
            if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
            const RECT client = ClientRectOf(*window);
            info->rcButton = RECT{client.right - 18, client.top + 2, client.right - 2, client.bottom - 2};
            info->rcItem = RECT{client.left + 3, client.top + 2, info->rcButton.left - 1, client.bottom - 2};
            info->stateButton = state->dropped ? STATE_SYSTEM_PRESSED : 0;
            info->hwndCombo = hwnd;
            // The edit part is drawn by the combo itself.
            info->hwndItem = HasEdit(*window) ? hwnd : nullptr;
            info->hwndList = state->popup;
            return TRUE;
        }
        case CB_ADDSTRING:
            return list.Insert(hwnd, -1, lParam);
        case CB_INSERTSTRING:
            return list.Insert(hwnd, static_cast<int>(wParam) < 0 ? count : std::min<int>(static_cast<int>(wParam), count), lParam);
        case CB_DELETESTRING:
            if (!list.Delete(hwnd, static_cast<int>(wParam))) return CB_ERR;
            InvalidateRect(hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(list.items.size());
        case CB_RESETCONTENT:
            list.Reset(hwnd);
            if (HasEdit(*window)) window->text.clear();
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        case CB_GETCOUNT:
            return count;
        case CB_GETCURSEL:
            return list.current;
        case CB_SETCURSEL:
            if (!valid(wParam)) {
                list.current = -1;
                ShowSelection(hwnd, *state);
                return CB_ERR;
            }
            list.current = static_cast<int>(wParam);
            ShowSelection(hwnd, *state);
            return list.current;
        case CB_GETLBTEXT:
            return valid(wParam) ? list.CopyText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam)) : CB_ERR;
        case CB_GETLBTEXTLEN:
            return valid(wParam) ? static_cast<LRESULT>(list.TextLength(static_cast<int>(wParam))) : CB_ERR;
        case CB_GETITEMDATA:
            return valid(wParam) ? static_cast<LRESULT>(list.items[wParam].data) : CB_ERR;
        case CB_SETITEMDATA:
            if (!valid(wParam)) return CB_ERR;
            list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
            return CB_OKAY;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            const auto* text = reinterpret_cast<LPCWSTR>(lParam);
            const int found = list.Find(text ? text : u"", static_cast<int>(wParam), message == CB_FINDSTRINGEXACT);
            if (message == CB_SELECTSTRING && found >= 0) {
                list.current = found;
                ShowSelection(hwnd, *state);
            }
            return found;
        }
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
            state->limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
            return TRUE;
        case CB_GETEDITSEL:
            return MAKELONG(0, static_cast<WORD>(window->text.size()));
        case CB_SETEDITSEL:
            return HasEdit(*window) ? TRUE : CB_ERR;
        case CB_GETDROPPEDCONTROLRECT:
            if (lParam) {
                auto* rect = reinterpret_cast<RECT*>(lParam);
                GetWindowRect(hwnd, rect);
                rect->bottom = rect->top + std::max(state->dropHeight, state->fieldHeight + ListRowHeight(*state) + 2);
            }
            return TRUE;
        case orvale::platform::kPickItemMessage: {
            // A user's pick: open the list, click the item, the list closes.
            if (!valid(wParam)) return CB_ERR;
            SetFocus(hwnd);
            if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, true);
            return IsWindow(hwnd) ? Pick(hwnd, static_cast<int>(wParam)) : CB_ERR;
        }
        case WM_SETTEXT:
            if (!HasEdit(*window)) {
                const int found = list.Find(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", -1, true);
                if (found < 0) return CB_ERR;
                list.current = found;
                InvalidateRect(hwnd, nullptr, TRUE);
                return TRUE;
            }
            window->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            std::u16string shown = window->text;
            if (!HasEdit(*window)) shown = list.current >= 0 && list.hasStrings ? list.items[list.current].text : u"";
            if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
            if (!wParam || !lParam) return 0;
            const std::size_t n = std::min<std::size_t>(wParam - 1, shown.size());
            std::memcpy(reinterpret_cast<LPWSTR>(lParam), shown.data(), n * sizeof(WCHAR));
            reinterpret_cast<LPWSTR>(lParam)[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_CHAR: {
            const WCHAR ch = static_cast<WCHAR>(wParam);
            if (!HasEdit(*window)) {
                // A letter picks the next row starting with it.
                if (ch >= 0x20) SelectByKey(hwnd, *state, NextStartingWith(list, ch));
                return 0;
            }
            if (ch == 0x08) {
                if (window->text.empty()) return 0;
                window->text.pop_back();
            } else if (ch >= 0x20) {
                if (window->text.size() >= state->limit) return 0;
                window->text.push_back(ch);
            } else {
                return 0;
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParentCommand(hwnd, CBN_EDITUPDATE);
            if (IsWindow(hwnd)) NotifyParentCommand(hwnd, CBN_EDITCHANGE);
            return 0;
        }
        case WM_KEYDOWN: {
            int index = list.current;
            const bool alt = GetKeyState(VK_MENU) < 0;
            switch (wParam) {
                case VK_UP:
                case VK_DOWN:
                    if (alt) {
                        if (state->dropped) Pick(hwnd, list.current);
                        else Drop(hwnd, *state, true);
                        return 0;
                    }
                    index = wParam == VK_UP ? std::max(0, index - 1) : std::min(count - 1, index + 1);
                    break;
                case VK_HOME: index = 0; break;
                case VK_END: index = count - 1; break;
                case VK_F4:
                    if (state->dropped) Pick(hwnd, list.current);
                    else Drop(hwnd, *state, true);
                    return 0;
                case VK_RETURN:
                    if (state->dropped) Pick(hwnd, list.current);
                    return 0;
                case VK_ESCAPE:
                    if (state->dropped) CancelDrop(hwnd);
                    return 0;
                default: return 0;
            }
            SelectByKey(hwnd, *state, index);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(hwnd);
            if (ComboState* s = StateOf<ComboState>(hwnd)) {
                if (s->dropped) CancelDrop(hwnd);
                else Drop(hwnd, *s, true);
            }
            return 0;
        case WM_SETFOCUS:
            state->focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParentCommand(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state->focused = false;
            if (state->dropped) CancelDrop(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParentCommand(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_DESTROY: {
            HWND popup = state->popup;
            state->dropped = false;
            state->popup = nullptr;
            if (popup) DestroyWindow(popup);
            if (ComboState* s = StateOf<ComboState>(hwnd)) s->list.Reset(hwnd);
            return 0;
        }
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

int ListTop(const ComboListState& list, int visible) {
    const int hot = std::max(0, list.hot);
    return std::max(0, hot - visible + 1);
}

int VisibleRows(HWND popup, const ComboState& combo) {
    Window* window = Find(popup);
    return window ? std::max(1, ClientRectOf(*window).bottom / ListRowHeight(combo)) : 1;
}

int RowAt(HWND popup, const ComboListState& list, const ComboState& combo, POINT point) {
    Window* window = Find(popup);
    if (!window) return -1;
    const RECT client = ClientRectOf(*window);
    if (!PtInRect(&client, point)) return -1;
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
    ComboState* combo = StateOf<ComboState>(list->combo);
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
                if (row >= 0 && row != list->hot) {
                    list->hot = row;
                    InvalidateRect(hwnd, nullptr, TRUE);
                }
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (combo && combo->dropped && RowAt(hwnd, *list, *combo, point) < 0) {
                // A press outside the rows: on the field it toggles, elsewhere it dismisses.
                CancelDrop(list->combo);
            }
            return 0;
        case WM_LBUTTONUP:
            if (combo && combo->dropped) {
                const int row = RowAt(hwnd, *list, *combo, point);
                if (row >= 0) Pick(list->combo, row);
            }
            return 0;
        case WM_CAPTURECHANGED:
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
    if (!IsClass(combo, u"COMBOBOX") || !info || info->cbSize != sizeof(COMBOBOXINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Send(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
}
