// List boxes: strings or item data, owner-drawn fixed rows (WM_MEASUREITEM,
// WM_DRAWITEM, WM_DELETEITEM), single selection with LBN_SELCHANGE.
#include "classic_look.h"
#include "item_list.h"

namespace orvale::user {
namespace {

struct ListBoxState : ControlState {
    ItemList list;
    bool focused = false;
    bool measured = false;
};

void EnsureMeasured(HWND hwnd, ListBoxState& state) {
    if (state.measured || !state.list.ownerDraw) return;
    state.measured = true;
    state.list.MeasureFixed(hwnd);
}

void SelectByUser(HWND hwnd, ListBoxState& state, int index) {
    if (index < 0 || index >= static_cast<int>(state.list.items.size())) return;
    const bool changed = state.list.current != index;
    state.list.current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (changed && (Find(hwnd)->style & LBS_NOTIFY)) NotifyParentCommand(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    ListBoxState* state = StateOf<ListBoxState>(hwnd);
    if (!window || !state) return;
    EnsureMeasured(hwnd, *state);
    RECT client = ClientRectOf(*window);
    HBRUSH brush = ControlColor(hwnd, WM_CTLCOLORLISTBOX, dc);
    if (brush) FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    const int n = static_cast<int>(state->list.items.size());
    for (int i = state->list.top, y = 0; i < n && y < client.bottom; ++i, y += state->list.itemHeight) {
        RECT row{0, y, client.right, y + state->list.itemHeight};
        const bool selected = i == state->list.current;
        if (state->list.ownerDraw) {
            UINT itemState = selected ? ODS_SELECTED : 0;
            if (state->focused && selected) itemState |= ODS_FOCUS;
            if (window->style & WS_DISABLED) itemState |= ODS_DISABLED;
            DRAWITEMSTRUCT item{ODT_LISTBOX, static_cast<UINT>(window->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                                itemState, hwnd, dc, row, state->list.items[i].data};
            Send(window->parent, WM_DRAWITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&item));
            continue;
        }
        classic::PaintListRow(dc, row, state->list.items[i].text, selected);
    }
    SelectObject(dc, oldFont);
}

bool IsValidIndex(const ItemList& list, WPARAM index) {
    return static_cast<int>(index) >= 0 && static_cast<int>(index) < static_cast<int>(list.items.size());
}

LRESULT OnInsertString(HWND hwnd, ItemList& list, WPARAM wParam, LPARAM lParam) {
    const int count = static_cast<int>(list.items.size());
    InvalidateRect(hwnd, nullptr, TRUE);
    return list.Insert(hwnd, static_cast<int>(wParam) < 0 ? count : std::min<int>(static_cast<int>(wParam), count), lParam);
}

LRESULT OnDeleteString(HWND hwnd, ItemList& list, WPARAM wParam) {
    if (!list.Delete(hwnd, static_cast<int>(wParam))) return LB_ERR;
    InvalidateRect(hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(list.items.size());
}

LRESULT OnSetCurSel(HWND hwnd, ItemList& list, WPARAM wParam) {
    if (static_cast<int>(wParam) == -1) {
        list.current = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_ERR;
    }
    if (!IsValidIndex(list, wParam)) return LB_ERR;
    list.current = static_cast<int>(wParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return list.current;
}

LRESULT OnSetSel(HWND hwnd, ItemList& list, WPARAM wParam, LPARAM lParam) {
    if (static_cast<int>(lParam) == -1 && !wParam) list.current = -1;
    else if (IsValidIndex(list, static_cast<WPARAM>(lParam)) && wParam) list.current = static_cast<int>(lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetSelItems(const ItemList& list, WPARAM wParam, LPARAM lParam) {
    if (lParam && wParam > 0 && list.current >= 0) {
        *reinterpret_cast<int*>(lParam) = list.current;
        return 1;
    }
    return 0;
}

LRESULT OnSetItemData(ItemList& list, WPARAM wParam, LPARAM lParam) {
    if (!IsValidIndex(list, wParam)) return LB_ERR;
    list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
    return 0;
}

// LB_FINDSTRING, LB_FINDSTRINGEXACT and LB_SELECTSTRING.
LRESULT OnFindString(HWND hwnd, ItemList& list, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    const int found = list.hasStrings ? list.Find(text ? text : u"", static_cast<int>(wParam), message == LB_FINDSTRINGEXACT)
                                      : list.Find(std::u16string_view(text, 0), static_cast<int>(wParam), true);
    if (message == LB_SELECTSTRING && found >= 0) {
        list.current = found;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return found;
}

LRESULT OnSetItemHeight(HWND hwnd, ListBoxState& state, LPARAM lParam) {
    if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
    state.list.itemHeight = LOWORD(lParam);
    state.measured = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetItemRect(HWND hwnd, const Window& window, ListBoxState& state, WPARAM wParam, LPARAM lParam) {
    if (!IsValidIndex(state.list, wParam) || !lParam) return LB_ERR;
    EnsureMeasured(hwnd, state);
    const int y = (static_cast<int>(wParam) - state.list.top) * state.list.itemHeight;
    *reinterpret_cast<RECT*>(lParam) = RECT{0, y, ClientRectOf(window).right, y + state.list.itemHeight};
    return 1;
}

LRESULT OnSetTopIndex(HWND hwnd, ItemList& list, WPARAM wParam) {
    if (!IsValidIndex(list, wParam)) return LB_ERR;
    list.top = static_cast<int>(wParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK.
LRESULT OnButtonDown(HWND hwnd, const Window& window, ListBoxState& state, UINT message, LPARAM lParam) {
    SetFocus(hwnd);
    EnsureMeasured(hwnd, state);
    const int index = state.list.top + GET_Y_LPARAM(lParam) / std::max(1, state.list.itemHeight);
    if (index < static_cast<int>(state.list.items.size())) {
        SelectByUser(hwnd, state, index);
        if (message == WM_LBUTTONDBLCLK && (window.style & LBS_NOTIFY)) NotifyParentCommand(hwnd, LBN_DBLCLK);
    }
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, ListBoxState& state, WPARAM wParam) {
    const int count = static_cast<int>(state.list.items.size());
    int index = state.list.current;
    switch (wParam) {
        case VK_UP: index = std::max(0, index - 1); break;
        case VK_DOWN: index = std::min(count - 1, index + 1); break;
        case VK_HOME: index = 0; break;
        case VK_END: index = count - 1; break;
        default: return 0;
    }
    SelectByUser(hwnd, state, index);
    return 0;
}

LRESULT OnVScroll(HWND hwnd, const Window& window, ItemList& list, WPARAM wParam) {
    const int count = static_cast<int>(list.items.size());
    const int visible = std::max(1, ClientRectOf(window).bottom / std::max(1, list.itemHeight));
    int top = list.top;
    switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= visible; break;
        case SB_PAGEDOWN: top += visible; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = HIWORD(wParam); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = count - visible; break;
        default: break;
    }
    list.top = std::clamp(top, 0, std::max(0, count - visible));
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocusChange(HWND hwnd, const Window& window, ListBoxState& state, bool focused) {
    state.focused = focused;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (window.style & LBS_NOTIFY) NotifyParentCommand(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxState* state = EnsureState<ListBoxState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    ItemList& list = state->list;
    switch (message) {
        case WM_NCCREATE:
            list.TakeStyle(reinterpret_cast<const CREATESTRUCTW*>(lParam),
                           {LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS, LBS_SORT, ODT_LISTBOX});
            return TRUE;
        case WM_CREATE:
            EnsureMeasured(hwnd, *state);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING:
            InvalidateRect(hwnd, nullptr, TRUE);
            return list.Insert(hwnd, -1, lParam);
        case LB_INSERTSTRING:
            return OnInsertString(hwnd, list, wParam, lParam);
        case LB_DELETESTRING:
            return OnDeleteString(hwnd, list, wParam);
        case LB_RESETCONTENT:
            list.Reset(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(list.items.size());
        case LB_GETCURSEL:
            return list.current;
        case LB_SETCURSEL:
            return OnSetCurSel(hwnd, list, wParam);
        case LB_GETSEL:
            return IsValidIndex(list, wParam) ? (static_cast<int>(wParam) == list.current) : LB_ERR;
        case LB_SETSEL:
            return OnSetSel(hwnd, list, wParam, lParam);
        case LB_GETSELCOUNT:
            return list.current >= 0 ? 1 : 0;
        case LB_GETSELITEMS:
            return OnGetSelItems(list, wParam, lParam);
        case LB_GETTEXT:
            return list.CopyText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
        case LB_GETTEXTLEN:
            return IsValidIndex(list, wParam) ? static_cast<LRESULT>(list.TextLength(static_cast<int>(wParam))) : LB_ERR;
        case LB_GETITEMDATA:
            return IsValidIndex(list, wParam) ? static_cast<LRESULT>(list.items[wParam].data) : LB_ERR;
        case LB_SETITEMDATA:
            return OnSetItemData(list, wParam, lParam);
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING:
            return OnFindString(hwnd, list, message, wParam, lParam);
        case LB_GETITEMHEIGHT:
            EnsureMeasured(hwnd, *state);
            return list.itemHeight;
        case LB_SETITEMHEIGHT:
            return OnSetItemHeight(hwnd, *state, lParam);
        case LB_GETITEMRECT:
            return OnGetItemRect(hwnd, *window, *state, wParam, lParam);
        case LB_GETTOPINDEX:
            return list.top;
        case LB_SETTOPINDEX:
            return OnSetTopIndex(hwnd, list, wParam);
        case LB_GETCARETINDEX:
            return list.current;
        case LB_SETCARETINDEX:
            return 0;
        case orvale::platform::kPickItemMessage:
            SetFocus(hwnd);
            SelectByUser(hwnd, *state, static_cast<int>(wParam));
            return list.current;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return OnButtonDown(hwnd, *window, *state, message, lParam);
        case WM_KEYDOWN:
            return OnKeyDown(hwnd, *state, wParam);
        case WM_VSCROLL:
            return OnVScroll(hwnd, *window, list, wParam);
        case WM_SETFOCUS:
            return OnFocusChange(hwnd, *window, *state, true);
        case WM_KILLFOCUS:
            return OnFocusChange(hwnd, *window, *state, false);
        case WM_DESTROY:
            list.Reset(hwnd);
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
