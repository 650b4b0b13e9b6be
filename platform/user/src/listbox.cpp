// List boxes: strings or item data, owner-drawn fixed rows (WM_MEASUREITEM
// with a default from the font, WM_DRAWITEM for the entire item, its
// selection and its focus, WM_DELETEITEM), single selection with
// LBN_SELCHANGE, and with WS_VSCROLL a vertical bar, the mouse wheel and the
// selection kept in view.
#include "classic_look.h"
#include "item_list.h"

namespace orvale::user {
namespace {

constexpr int kWheelLines = 3;

enum class BarPress { None, Thumb };

struct ListBoxState : ControlState {
    ItemList list;
    bool focused = false;
    bool measured = false;
    BarPress press = BarPress::None;
    int grab = 0;
};

int Count(const ItemList& list) { return static_cast<int>(list.items.size()); }

int FontRowHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    if (!dc) return 16;
    HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    TEXTMETRICW metrics{};
    const bool known = GetTextMetricsW(dc, &metrics) != FALSE;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return known && metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

// Owner-drawn fixed rows are as high as the owner says, by default as high
// as the font's text.
void EnsureMeasured(HWND hwnd, ListBoxState& state) {
    if (state.measured || !state.list.ownerDraw) return;
    state.measured = true;
    state.list.itemHeight = FontRowHeight(hwnd);
    state.list.MeasureFixed(hwnd);
}

int VisibleRows(const Window& window, const ItemList& list) {
    return std::max(1, ClientRectOf(window).bottom / std::max(1, list.itemHeight));
}

bool ShowsBar(const Window& window, const ItemList& list) {
    return (window.style & WS_VSCROLL) && Count(list) > VisibleRows(window, list);
}

int BarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The rows end where the bar begins.
int RowRight(const Window& window, const ItemList& list) {
    const int right = ClientRectOf(window).right;
    return ShowsBar(window, list) ? std::max(0, right - BarWidth()) : right;
}

void ClampTop(const Window& window, ItemList& list) {
    list.top = std::clamp(list.top, 0, std::max(0, Count(list) - VisibleRows(window, list)));
}

// The window's vertical scroll information follows the rows.
void SyncBar(HWND hwnd, const Window& window, ItemList& list) {
    ClampTop(window, list);
    if (!(window.style & WS_VSCROLL)) return;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, std::max(0, Count(list) - 1),
                    static_cast<UINT>(VisibleRows(window, list)), list.top, list.top};
    SetScrollInfo(hwnd, SB_VERT, &info, FALSE);
}

void EnsureVisible(HWND hwnd, const Window& window, ItemList& list, int index) {
    if (index < 0) return;
    const int visible = VisibleRows(window, list);
    if (index < list.top) list.top = index;
    else if (index >= list.top + visible) list.top = index - visible + 1;
    SyncBar(hwnd, window, list);
}

// The caret: the selected item, else the first; -1 in an empty list.
int Caret(const ItemList& list) { return list.current >= 0 ? list.current : (Count(list) > 0 ? 0 : -1); }

RECT RowRect(const Window& window, const ItemList& list, int index) {
    const int y = ((index < 0 ? list.top : index) - list.top) * list.itemHeight;
    return RECT{0, y, RowRight(window, list), y + list.itemHeight};
}

UINT ItemState(const Window& window, const ListBoxState& state, int index, bool withFocus) {
    UINT itemState = index >= 0 && index == state.list.current ? ODS_SELECTED : 0;
    if (withFocus && state.focused && index == Caret(state.list)) itemState |= ODS_FOCUS;
    if (window.style & WS_DISABLED) itemState |= ODS_DISABLED;
    return itemState;
}

void SendDrawItem(HWND hwnd, const Window& window, const ListBoxState& state, HDC dc, int index, UINT action,
                  bool withFocus) {
    const ULONG_PTR data = index >= 0 && index < Count(state.list) ? state.list.items[index].data : 0;
    DRAWITEMSTRUCT item{ODT_LISTBOX, static_cast<UINT>(window.id), static_cast<UINT>(index), action,
                        ItemState(window, state, index, withFocus), hwnd, dc, RowRect(window, state.list, index), data};
    Send(window.parent, WM_DRAWITEM, static_cast<WPARAM>(window.id), reinterpret_cast<LPARAM>(&item));
}

// One drawing request at once, outside a paint (a selection or focus change).
void DrawNow(HWND hwnd, ListBoxState& state, int index, UINT action, bool withFocus) {
    Window* window = Find(hwnd);
    if (!window || !state.list.ownerDraw) return;
    EnsureMeasured(hwnd, state);
    if (index >= 0 && (index < state.list.top || index >= state.list.top + VisibleRows(*window, state.list))) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    SendDrawItem(hwnd, *window, state, dc, index, action, withFocus);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
}

// Moves the selection: the focus leaves the old caret, both items are
// redrawn for their selection, the focus comes to the new one.
void ChangeSelection(HWND hwnd, ListBoxState& state, int index) {
    ItemList& list = state.list;
    const int old = list.current;
    if (old == index) return;
    if (state.focused && Caret(list) >= 0) DrawNow(hwnd, state, Caret(list), ODA_FOCUS, false);
    list.current = -1;
    if (old >= 0) DrawNow(hwnd, state, old, ODA_SELECT, false);
    list.current = index;
    if (Window* window = Find(hwnd)) EnsureVisible(hwnd, *window, list, index);
    if (index >= 0) DrawNow(hwnd, state, index, ODA_SELECT, false);
    if (state.focused) DrawNow(hwnd, state, Caret(list), ODA_FOCUS, true);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SelectByUser(HWND hwnd, ListBoxState& state, int index) {
    if (index < 0 || index >= Count(state.list)) return;
    const bool changed = state.list.current != index;
    ChangeSelection(hwnd, state, index);
    if (changed && (Find(hwnd)->style & LBS_NOTIFY)) NotifyParentCommand(hwnd, LBN_SELCHANGE);
}

struct BarGeometry {
    RECT up, down, channel, thumb;
};

BarGeometry BarOf(const Window& window, const ItemList& list) {
    const RECT client = ClientRectOf(window);
    const int left = RowRight(window, list);
    const int arrow = std::min(BarWidth(), client.bottom / 2);
    BarGeometry g{};
    g.up = RECT{left, 0, client.right, arrow};
    g.down = RECT{left, client.bottom - arrow, client.right, client.bottom};
    g.channel = RECT{left, arrow, client.right, client.bottom - arrow};
    const int track = std::max(0, static_cast<int>(g.channel.bottom - g.channel.top));
    const int count = std::max(1, Count(list));
    const int visible = VisibleRows(window, list);
    const int size = std::min(track, std::max(8, track * visible / count));
    const int range = std::max(1, count - visible);
    const int at = g.channel.top + (track - size) * list.top / range;
    g.thumb = RECT{left, at, client.right, at + size};
    return g;
}

void PaintBar(HDC dc, const Window& window, const ItemList& list) {
    const BarGeometry g = BarOf(window, list);
    classic::PaintScrollChannel(dc, g.channel);
    classic::PaintRaisedFace(dc, g.up);
    classic::PaintRaisedFace(dc, g.down);
    const bool disabled = (window.style & WS_DISABLED) != 0;
    classic::PaintScrollArrow(dc, g.up, classic::ArrowDirection::Up, disabled);
    classic::PaintScrollArrow(dc, g.down, classic::ArrowDirection::Down, disabled);
    if (g.thumb.bottom > g.thumb.top) classic::PaintRaisedFace(dc, g.thumb);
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
    const ItemList& list = state->list;
    const int n = Count(list);
    const int right = RowRight(*window, list);
    for (int i = list.top, y = 0; i < n && y < client.bottom; ++i, y += list.itemHeight) {
        if (list.ownerDraw) {
            SendDrawItem(hwnd, *window, *state, dc, i, ODA_DRAWENTIRE, true);
            continue;
        }
        classic::PaintListRow(dc, RECT{0, y, right, y + list.itemHeight}, list.items[i].text, i == list.current);
    }
    // The focus of an owner-drawn list is asked for on its own, also in an
    // empty list (item -1).
    const int caret = Caret(list);
    if (list.ownerDraw && state->focused && (caret < 0 || (caret >= list.top && caret < list.top + VisibleRows(*window, list)))) {
        SendDrawItem(hwnd, *window, *state, dc, caret, ODA_FOCUS, true);
    }
    if (ShowsBar(*window, list)) PaintBar(dc, *window, list);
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

LRESULT OnSetCurSel(HWND hwnd, ListBoxState& state, WPARAM wParam) {
    if (static_cast<int>(wParam) == -1) {
        ChangeSelection(hwnd, state, -1);
        return LB_ERR;
    }
    if (!IsValidIndex(state.list, wParam)) return LB_ERR;
    ChangeSelection(hwnd, state, static_cast<int>(wParam));
    return state.list.current;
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
    *reinterpret_cast<RECT*>(lParam) = RowRect(window, state.list, static_cast<int>(wParam));
    return 1;
}

LRESULT OnSetTopIndex(HWND hwnd, const Window& window, ItemList& list, WPARAM wParam) {
    if (!IsValidIndex(list, wParam)) return LB_ERR;
    list.top = static_cast<int>(wParam);
    SyncBar(hwnd, window, list);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// A press on the bar: the arrows move a row, the channel a page, the thumb
// is dragged.
void OnBarDown(HWND hwnd, const Window& window, ListBoxState& state, POINT at) {
    const BarGeometry g = BarOf(window, state.list);
    int request = -1;
    if (PtInRect(&g.up, at)) request = SB_LINEUP;
    else if (PtInRect(&g.down, at)) request = SB_LINEDOWN;
    else if (PtInRect(&g.thumb, at)) {
        state.press = BarPress::Thumb;
        state.grab = at.y - g.thumb.top;
        SetCapture(hwnd);
        return;
    } else {
        request = at.y < g.thumb.top ? SB_PAGEUP : SB_PAGEDOWN;
    }
    Send(hwnd, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    Send(hwnd, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void OnBarDrag(HWND hwnd, const Window& window, ListBoxState& state, int y) {
    const BarGeometry g = BarOf(window, state.list);
    const int room = std::max(1, static_cast<int>((g.channel.bottom - g.channel.top) - (g.thumb.bottom - g.thumb.top)));
    const int range = std::max(0, Count(state.list) - VisibleRows(window, state.list));
    const int offset = std::clamp(y - state.grab - static_cast<int>(g.channel.top), 0, room);
    const int top = (offset * range + room / 2) / room;
    Send(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, top), 0);
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK.
LRESULT OnButtonDown(HWND hwnd, const Window& window, ListBoxState& state, UINT message, LPARAM lParam) {
    SetFocus(hwnd);
    EnsureMeasured(hwnd, state);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (ShowsBar(window, state.list) && at.x >= RowRight(window, state.list)) {
        OnBarDown(hwnd, window, state, at);
        return 0;
    }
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
    const int count = Count(list);
    const int visible = VisibleRows(window, list);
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
    SyncBar(hwnd, window, list);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnMouseWheel(HWND hwnd, const Window& window, ItemList& list, WPARAM wParam) {
    const int delta = static_cast<SHORT>(HIWORD(wParam));
    list.top -= delta * kWheelLines / WHEEL_DELTA;
    SyncBar(hwnd, window, list);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocusChange(HWND hwnd, const Window& window, ListBoxState& state, bool focused) {
    state.focused = true;
    DrawNow(hwnd, state, Caret(state.list), ODA_FOCUS, focused);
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
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING: {
            InvalidateRect(hwnd, nullptr, TRUE);
            const LRESULT index = list.Insert(hwnd, -1, lParam);
            EnsureMeasured(hwnd, *state);
            SyncBar(hwnd, *window, list);
            return index;
        }
        case LB_INSERTSTRING: {
            const LRESULT index = OnInsertString(hwnd, list, wParam, lParam);
            EnsureMeasured(hwnd, *state);
            SyncBar(hwnd, *window, list);
            return index;
        }
        case LB_DELETESTRING: {
            const LRESULT left = OnDeleteString(hwnd, list, wParam);
            SyncBar(hwnd, *window, list);
            return left;
        }
        case LB_RESETCONTENT:
            list.Reset(hwnd);
            SyncBar(hwnd, *window, list);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(list.items.size());
        case LB_GETCURSEL:
            return list.current;
        case LB_SETCURSEL:
            return OnSetCurSel(hwnd, *state, wParam);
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
            return OnSetTopIndex(hwnd, *window, list, wParam);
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
        case WM_MOUSEWHEEL:
            return OnMouseWheel(hwnd, *window, list, wParam);
        case WM_MOUSEMOVE:
            if (state->press == BarPress::Thumb) OnBarDrag(hwnd, *window, *state, GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (state->press == BarPress::Thumb) {
                state->press = BarPress::None;
                if (GetCapture() == hwnd) ReleaseCapture();
                Send(hwnd, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            }
            return 0;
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
