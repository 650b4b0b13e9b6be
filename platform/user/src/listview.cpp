// List views in report view: columns (through the embedded header), items
// with sub-item texts, data and states, single selection, owner-drawn fixed
// rows, background and text colours, and the LVN_* notifications.
#include "classic_look.h"
#include "window_manager.h"

#include <algorithm>
#include <cstring>

namespace orvale::user {
namespace {

struct Row {
    std::vector<std::u16string> texts;
    LPARAM data = 0;
    UINT state = 0;
};

struct ListViewState : ControlState {
    std::vector<Row> rows;
    HWND header = nullptr;
    int rowHeight = 0;
    int top = 0;
    int left = 0;  // pixels the columns are scrolled to the left
    int selectionMark = -1;
    COLORREF background = 0xFFFFFFFF;
    COLORREF text = 0xFF000000;
    COLORREF textBackground = 0xFF000000;
    DWORD extended = 0;
    bool focused = false;
};

// The header's own visibility counts, not its ancestors': a list in a
// dialog not shown yet still lays its rows out below the header.
int HeaderHeight(const Window&, const ListViewState& s) {
    const Window* header = s.header ? Find(s.header) : nullptr;
    return header && (header->style & WS_VISIBLE) ? header->rect.bottom - header->rect.top : 0;
}

int RowHeight(HWND hwnd, ListViewState& s) {
    if (s.rowHeight > 0) return s.rowHeight;
    Window* w = Find(hwnd);
    s.rowHeight = 17;
    if (w->style & LVS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT measure{ODT_LISTVIEW, static_cast<UINT>(w->id), 0, static_cast<UINT>(ClientRectOf(*w).right),
                                  static_cast<UINT>(s.rowHeight), 0};
        Send(w->parent, WM_MEASUREITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&measure));
        if (measure.itemHeight > 0) s.rowHeight = static_cast<int>(measure.itemHeight);
    }
    return s.rowHeight;
}

// The columns' total width (the right edge of the rightmost header item).
int ColumnsWidth(const ListViewState& s) {
    int width = 0;
    const int columns = s.header ? static_cast<int>(Send(s.header, HDM_GETITEMCOUNT)) : 0;
    for (int i = 0; i < columns; ++i) {
        RECT r;
        Send(s.header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        width = std::max<int>(width, r.right);
    }
    return width;
}

// A row spans the columns (at least the client width), moved left by the
// horizontal scroll position.
RECT RowRect(HWND hwnd, ListViewState& s, int index) {
    Window* w = Find(hwnd);
    const int y = HeaderHeight(*w, s) + (index - s.top) * RowHeight(hwnd, s);
    const int width = std::max<int>(ColumnsWidth(s), ClientRectOf(*w).right + s.left);
    return RECT{-s.left, y, width - s.left, y + RowHeight(hwnd, s)};
}

// The header sits over the columns and moves with them.
void PlaceHeader(HWND hwnd, const ListViewState& s) {
    const Window* w = Find(hwnd);
    if (!w || !s.header) return;
    const int width = std::max<int>(ColumnsWidth(s), ClientRectOf(*w).right + s.left);
    SetWindowPos(s.header, nullptr, -s.left, 0, width, 20, SWP_NOZORDER);
}

LRESULT Notify(HWND hwnd, UINT code, int item, int subItem = 0, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
               LPARAM data = 0) {
    NMLISTVIEW notify{};
    notify.iItem = item;
    notify.iSubItem = subItem;
    notify.uNewState = newState;
    notify.uOldState = oldState;
    notify.uChanged = changed;
    notify.lParam = data;
    return NotifyParent(hwnd, notify.hdr, code);
}

// Changes one row's state with LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED.
bool ChangeState(HWND hwnd, ListViewState& s, int index, UINT state, UINT mask) {
    Row& row = s.rows[index];
    const UINT next = (row.state & ~mask) | (state & mask);
    if (next == row.state) return true;
    const UINT old = row.state;
    if (Notify(hwnd, LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE, row.data)) return false;
    ListViewState* live = StateOf<ListViewState>(hwnd);
    if (!live || index >= static_cast<int>(live->rows.size())) return false;
    live->rows[index].state = next;
    if ((next & LVIS_SELECTED) && !(old & LVIS_SELECTED)) live->selectionMark = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, LVN_ITEMCHANGED, index, 0, next, old, LVIF_STATE, live->rows[index].data);
    return true;
}

void SetStates(HWND hwnd, ListViewState& s, int index, UINT state, UINT mask) {
    Window* w = Find(hwnd);
    const bool single = w->style & LVS_SINGLESEL;
    if (index < 0) {
        for (int i = 0; i < static_cast<int>(s.rows.size()) && StateOf<ListViewState>(hwnd); ++i)
            ChangeState(hwnd, *StateOf<ListViewState>(hwnd), i, state, mask);
        return;
    }
    // One selected row at a time in single selection; one focused row always.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single) {
        for (int i = 0; i < static_cast<int>(s.rows.size()); ++i)
            if (i != index && (s.rows[i].state & LVIS_SELECTED)) ChangeState(hwnd, s, i, 0, LVIS_SELECTED);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        for (int i = 0; i < static_cast<int>(s.rows.size()); ++i)
            if (i != index && (s.rows[i].state & LVIS_FOCUSED)) ChangeState(hwnd, s, i, 0, LVIS_FOCUSED);
    }
    if (index < static_cast<int>(s.rows.size())) ChangeState(hwnd, s, index, state, mask);
}

int CopyText(const std::u16string& text, LVITEMW& item) {
    if (!item.pszText || item.cchTextMax <= 0) return 0;
    const std::size_t n = std::min<std::size_t>(item.cchTextMax - 1, text.size());
    std::memcpy(item.pszText, text.data(), n * sizeof(WCHAR));
    item.pszText[n] = 0;
    return static_cast<int>(n);
}

void Paint(HWND hwnd, HDC dc) {
    Window* w = Find(hwnd);
    ListViewState* s = StateOf<ListViewState>(hwnd);
    if (!w || !s) return;
    RECT client = ClientRectOf(*w);
    const COLORREF background = s->background == 0xFFFFFFFF ? GetSysColor(COLOR_WINDOW) : s->background;
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    const int columns = s->header ? static_cast<int>(Send(s->header, HDM_GETITEMCOUNT)) : 0;
    for (int i = s->top; i < static_cast<int>(s->rows.size()); ++i) {
        RECT row = RowRect(hwnd, *s, i);
        if (row.top >= client.bottom) break;
        const Row& r = s->rows[i];
        const bool selected = (r.state & LVIS_SELECTED) && (s->focused || (w->style & LVS_SHOWSELALWAYS));
        if (w->style & LVS_OWNERDRAWFIXED) {
            UINT itemState = 0;
            if (r.state & LVIS_SELECTED) itemState |= ODS_SELECTED;
            if ((r.state & LVIS_FOCUSED) && s->focused) itemState |= ODS_FOCUS;
            if (w->style & WS_DISABLED) itemState |= ODS_DISABLED;
            DRAWITEMSTRUCT item{ODT_LISTVIEW, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE, itemState,
                                hwnd, dc, row, static_cast<ULONG_PTR>(r.data)};
            Send(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
            if (!(s = StateOf<ListViewState>(hwnd))) return;
            continue;
        }
        classic::PaintHighlight(dc, row, selected);
        classic::UseTransparentText(dc, selected || s->text == 0xFF000000 ? classic::ItemTextColor(selected) : s->text);
        for (int c = 0; c < columns; ++c) {
            RECT cell;
            Send(s->header, HDM_GETITEMRECT, c, reinterpret_cast<LPARAM>(&cell));
            cell.top = row.top;
            cell.bottom = row.bottom;
            OffsetRect(&cell, -s->left, 0);
            InflateRect(&cell, -2, 0);
            const std::u16string text = c < static_cast<int>(r.texts.size()) ? r.texts[c] : std::u16string();
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    }
    SelectObject(dc, oldFont);
}

bool IsValidRow(const ListViewState& s, int index) { return index >= 0 && index < static_cast<int>(s.rows.size()); }

LRESULT OnCreate(HWND hwnd, const Window& w, ListViewState& s) {
    const RECT client = ClientRectOf(w);
    const DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_BUTTONS |
                              (((w.style & LVS_TYPEMASK) == LVS_REPORT && !(w.style & LVS_NOCOLUMNHEADER)) ? WS_VISIBLE : 0);
    s.header = CreateWindowExW(0, WC_HEADERW, u"", headerStyle, 0, 0, client.right, 20, hwnd, nullptr, w.instance, nullptr);
    return 0;
}

LRESULT OnSetFont(Window& w, ListViewState& s, WPARAM wParam, LPARAM lParam) {
    w.font = reinterpret_cast<HFONT>(wParam);
    if (s.header) Send(s.header, WM_SETFONT, wParam, lParam);
    s.rowHeight = 0;
    return 0;
}

// LVM_INSERTCOLUMNW and LVM_SETCOLUMNW: the column becomes a header item.
LRESULT OnSetColumn(HWND hwnd, const ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
    if (!column || !s.header) return -1;
    HDITEMW item{};
    if (column->mask & LVCF_WIDTH) { item.mask |= HDI_WIDTH; item.cxy = column->cx; }
    if (column->mask & LVCF_TEXT) { item.mask |= HDI_TEXT; item.pszText = column->pszText; }
    if (column->mask & LVCF_FMT) {
        item.mask |= HDI_FORMAT;
        item.fmt = HDF_STRING | ((column->fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER
                                 : (column->fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT : HDF_LEFT);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return Send(s.header, message == LVM_INSERTCOLUMNW ? HDM_INSERTITEMW : HDM_SETITEMW, wParam,
                reinterpret_cast<LPARAM>(&item));
}

LRESULT OnGetColumn(const ListViewState& s, WPARAM wParam, LPARAM lParam) {
    auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
    if (!column || !s.header) return FALSE;
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_FORMAT | ((column->mask & LVCF_TEXT) ? HDI_TEXT : 0);
    item.pszText = column->pszText;
    item.cchTextMax = column->cchTextMax;
    if (!Send(s.header, HDM_GETITEMW, wParam, reinterpret_cast<LPARAM>(&item))) return FALSE;
    if (column->mask & LVCF_WIDTH) column->cx = item.cxy;
    if (column->mask & LVCF_FMT) column->fmt = (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? LVCFMT_CENTER
                                               : (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? LVCFMT_RIGHT : LVCFMT_LEFT;
    if (column->mask & LVCF_SUBITEM) column->iSubItem = static_cast<int>(wParam);
    return TRUE;
}

LRESULT OnGetColumnWidth(const ListViewState& s, WPARAM wParam) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    return s.header && Send(s.header, HDM_GETITEMW, wParam, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
}

LRESULT OnSetColumnWidth(HWND hwnd, const ListViewState& s, WPARAM wParam, LPARAM lParam) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = static_cast<SHORT>(LOWORD(lParam));
    InvalidateRect(hwnd, nullptr, TRUE);
    return s.header ? Send(s.header, HDM_SETITEMW, wParam, reinterpret_cast<LPARAM>(&item)) : FALSE;
}

LRESULT OnInsertItem(HWND hwnd, ListViewState& s, LPARAM lParam) {
    auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    if (!item || item->iSubItem != 0) return -1;
    Row row;
    row.texts.push_back((item->mask & LVIF_TEXT) && item->pszText ? item->pszText : u"");
    if (item->mask & LVIF_PARAM) row.data = item->lParam;
    const UINT state = (item->mask & LVIF_STATE) ? (item->state & item->stateMask) : 0;
    const int index = std::clamp(item->iItem, 0, static_cast<int>(s.rows.size()));
    s.rows.insert(s.rows.begin() + index, std::move(row));
    if (s.selectionMark >= index) ++s.selectionMark;
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, LVN_INSERTITEM, index);
    if (state && StateOf<ListViewState>(hwnd)) SetStates(hwnd, *StateOf<ListViewState>(hwnd), index, state, state);
    return index;
}

// LVM_SETITEMW and LVM_SETITEMTEXTW.
LRESULT OnSetItem(HWND hwnd, ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    const int index = message == LVM_SETITEMTEXTW ? static_cast<int>(wParam) : (item ? item->iItem : -1);
    if (!item || !IsValidRow(s, index) || item->iSubItem < 0) return FALSE;
    Row& row = s.rows[index];
    if (message == LVM_SETITEMTEXTW || (item->mask & LVIF_TEXT)) {
        if (static_cast<int>(row.texts.size()) <= item->iSubItem) row.texts.resize(item->iSubItem + 1);
        row.texts[item->iSubItem] = item->pszText ? item->pszText : u"";
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (message == LVM_SETITEMW && item->iSubItem == 0) {
        if (item->mask & LVIF_PARAM) {
            const LPARAM old = row.data;
            row.data = item->lParam;
            if (old != item->lParam) Notify(hwnd, LVN_ITEMCHANGED, index, 0, 0, 0, LVIF_PARAM, item->lParam);
        }
        if ((item->mask & LVIF_STATE) && StateOf<ListViewState>(hwnd))
            SetStates(hwnd, *StateOf<ListViewState>(hwnd), index, item->state, item->stateMask);
    }
    return TRUE;
}

// LVM_GETITEMW and LVM_GETITEMTEXTW.
LRESULT OnGetItem(const ListViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    const int index = message == LVM_GETITEMTEXTW ? static_cast<int>(wParam) : (item ? item->iItem : -1);
    if (!item || !IsValidRow(s, index)) return message == LVM_GETITEMTEXTW ? 0 : FALSE;
    const Row& row = s.rows[index];
    const std::u16string text = item->iSubItem >= 0 && item->iSubItem < static_cast<int>(row.texts.size())
                                    ? row.texts[item->iSubItem] : std::u16string();
    if (message == LVM_GETITEMTEXTW) return CopyText(text, *item);
    if (item->mask & LVIF_TEXT) CopyText(text, *item);
    if (item->mask & LVIF_PARAM) item->lParam = row.data;
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
    return TRUE;
}

LRESULT OnSetItemState(HWND hwnd, ListViewState& s, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    if (!item) return FALSE;
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    if (index != -1 && !IsValidRow(s, index)) return FALSE;
    SetStates(hwnd, s, index, item->state, item->stateMask);
    return TRUE;
}

LRESULT OnGetNextItem(const ListViewState& s, WPARAM wParam, LPARAM lParam) {
    const UINT flags = static_cast<UINT>(LOWORD(lParam));
    for (int i = static_cast<int>(static_cast<INT_PTR>(wParam)) + 1; i < static_cast<int>(s.rows.size()); ++i) {
        if (((flags & LVNI_SELECTED) ? (s.rows[i].state & LVIS_SELECTED) != 0 : true) &&
            ((flags & LVNI_FOCUSED) ? (s.rows[i].state & LVIS_FOCUSED) != 0 : true)) {
            return i;
        }
    }
    return -1;
}

LRESULT OnDeleteItem(HWND hwnd, ListViewState* s, WPARAM wParam) {
    const int index = static_cast<int>(wParam);
    if (!IsValidRow(*s, index)) return FALSE;
    Notify(hwnd, LVN_DELETEITEM, index, 0, 0, 0, 0, s->rows[index].data);
    if (!(s = StateOf<ListViewState>(hwnd)) || index >= static_cast<int>(s->rows.size())) return FALSE;
    s->rows.erase(s->rows.begin() + index);
    if (s->selectionMark == index) s->selectionMark = -1;
    else if (s->selectionMark > index) --s->selectionMark;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT OnDeleteAllItems(HWND hwnd, ListViewState* s) {
    // An owner that answers LVN_DELETEALLITEMS with TRUE gets no per-row notifications.
    const bool quiet = !s->rows.empty() && Notify(hwnd, LVN_DELETEALLITEMS, -1) != 0;
    for (int i = 0; !quiet && (s = StateOf<ListViewState>(hwnd)) && i < static_cast<int>(s->rows.size()); ++i) {
        Notify(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s->rows[i].data);
    }
    if ((s = StateOf<ListViewState>(hwnd))) {
        s->rows.clear();
        s->top = 0;
        s->selectionMark = -1;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT OnGetItemRect(HWND hwnd, ListViewState& s, WPARAM wParam, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect || !IsValidRow(s, static_cast<int>(wParam))) return FALSE;
    *rect = RowRect(hwnd, s, static_cast<int>(wParam));
    return TRUE;
}

LRESULT OnGetSubItemRect(HWND hwnd, ListViewState& s, WPARAM wParam, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect || !IsValidRow(s, static_cast<int>(wParam)) || !s.header) return FALSE;
    const RECT row = RowRect(hwnd, s, static_cast<int>(wParam));
    RECT cell{};
    if (!Send(s.header, HDM_GETITEMRECT, rect->top, reinterpret_cast<LPARAM>(&cell))) return FALSE;
    *rect = RECT{cell.left - s.left, row.top, cell.right - s.left, row.bottom};
    return TRUE;
}

// LVM_HITTEST and LVM_SUBITEMHITTEST.
LRESULT OnHitTest(HWND hwnd, ListViewState& s, LPARAM lParam) {
    auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
    if (!hit) return -1;
    hit->iItem = -1;
    hit->flags = LVHT_NOWHERE;
    for (int i = s.top; i < static_cast<int>(s.rows.size()); ++i) {
        RECT row = RowRect(hwnd, s, i);
        if (PtInRect(&row, hit->pt)) {
            hit->iItem = i;
            hit->flags = LVHT_ONITEMLABEL;
            break;
        }
    }
    // The column under the point, counted on the scrolled columns.
    hit->iSubItem = 0;
    const int columns = s.header ? static_cast<int>(Send(s.header, HDM_GETITEMCOUNT)) : 0;
    for (int c = 0; hit->iItem >= 0 && c < columns; ++c) {
        RECT cell{};
        Send(s.header, HDM_GETITEMRECT, c, reinterpret_cast<LPARAM>(&cell));
        if (hit->pt.x + s.left >= cell.left && hit->pt.x + s.left < cell.right) hit->iSubItem = c;
    }
    return hit->iItem;
}

int CountPerPage(HWND hwnd, const Window& w, ListViewState& s) {
    return std::max(1, (ClientRectOf(w).bottom - HeaderHeight(w, s)) / RowHeight(hwnd, s));
}

// The vertical bar a report list shows while it has more rows than fit
// (none with LVS_NOSCROLL): range over the rows, a page of the visible ones.
// The farthest the columns scroll (not at all with LVS_NOSCROLL).
int MaxLeft(const Window& w, const ListViewState& s) {
    if (w.style & LVS_NOSCROLL) return 0;
    return std::max(0, ColumnsWidth(s) - static_cast<int>(ClientRectOf(w).right));
}

// The bars a report list wants with its current bars: one shown changes the
// room the other has, so the choice is settled over a few rounds.
DWORD WantedBars(HWND hwnd, Window& w, ListViewState& s) {
    if (w.style & LVS_NOSCROLL) return 0;
    const DWORD shown = w.style & (WS_VSCROLL | WS_HSCROLL);
    DWORD bars = shown;
    for (int round = 0; round < 3; ++round) {
        w.style = (w.style & ~(WS_VSCROLL | WS_HSCROLL)) | bars;
        DWORD next = 0;
        if (static_cast<int>(s.rows.size()) > CountPerPage(hwnd, w, s)) next |= WS_VSCROLL;
        if (ColumnsWidth(s) > ClientRectOf(w).right) next |= WS_HSCROLL;
        if (next == bars) break;
        bars = next;
    }
    w.style = (w.style & ~(WS_VSCROLL | WS_HSCROLL)) | shown;
    return bars;
}

// The bars a report list shows (none with LVS_NOSCROLL): the vertical one
// while it has more rows than fit, a page of the visible ones; the
// horizontal one while its columns are wider than the client area, a page
// of the client width.
void UpdateScrollBar(HWND hwnd, ListViewState& s) {
    Window* w = Find(hwnd);
    if (!w) return;
    const DWORD wanted = WantedBars(hwnd, *w, s);
    if (wanted != (w->style & (WS_VSCROLL | WS_HSCROLL))) {
        w->style = (w->style & ~(WS_VSCROLL | WS_HSCROLL)) | wanted;
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    const int count = static_cast<int>(s.rows.size());
    const int visible = CountPerPage(hwnd, *w, s);
    s.top = std::clamp(s.top, 0, std::max(0, count - visible));
    const int width = ColumnsWidth(s);
    const int clientWidth = ClientRectOf(*w).right;
    s.left = std::clamp(s.left, 0, MaxLeft(*w, s));
    PlaceHeader(hwnd, s);
    if (wanted & WS_VSCROLL) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1),
                        static_cast<UINT>(visible), s.top, 0};
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    if (wanted & WS_HSCROLL) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, width - 1),
                        static_cast<UINT>(std::max(0, clientWidth)), s.left, 0};
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

void ScrollTo(HWND hwnd, ListViewState& s, int top) {
    if (top == s.top) return;
    s.top = top;
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ScrollLeftTo(HWND hwnd, ListViewState& s, int left) {
    const Window* w = Find(hwnd);
    if (!w) return;
    left = std::clamp(left, 0, MaxLeft(*w, s));
    if (left == s.left) return;
    s.left = left;
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Sideways requests: an arrow moves a small step, the track a client width.
constexpr int kLineStep = 16;

LRESULT OnHScroll(HWND hwnd, const Window& w, ListViewState& s, WPARAM wParam) {
    const int page = std::max(1, static_cast<int>(ClientRectOf(w).right));
    int left = s.left;
    switch (LOWORD(wParam)) {
        case SB_LINELEFT: left -= kLineStep; break;
        case SB_LINERIGHT: left += kLineStep; break;
        case SB_PAGELEFT: left -= page; break;
        case SB_PAGERIGHT: left += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: left = static_cast<short>(HIWORD(wParam)); break;
        case SB_LEFT: left = 0; break;
        case SB_RIGHT: left = MaxLeft(w, s); break;
        default: return 0;
    }
    ScrollLeftTo(hwnd, s, left);
    return 0;
}

// LVM_SCROLL: dx pixels sideways, dy pixels down (whole rows).
LRESULT OnScroll(HWND hwnd, const Window& w, ListViewState& s, WPARAM wParam, LPARAM lParam) {
    const int dx = static_cast<int>(static_cast<INT_PTR>(wParam));
    const int dy = static_cast<int>(lParam);
    if (dx != 0) ScrollLeftTo(hwnd, s, s.left + dx);
    ListViewState* now = StateOf<ListViewState>(hwnd);
    if (dy != 0 && now) {
        const int rows = dy / RowHeight(hwnd, *now);
        const int count = static_cast<int>(now->rows.size());
        ScrollTo(hwnd, *now, std::clamp(now->top + rows, 0, std::max(0, count - CountPerPage(hwnd, w, *now))));
    }
    return TRUE;
}

LRESULT OnEnsureVisible(HWND hwnd, const Window& w, ListViewState& s, WPARAM wParam) {
    const int index = static_cast<int>(wParam);
    if (!IsValidRow(s, index)) return FALSE;
    const int visible = CountPerPage(hwnd, w, s);
    int top = s.top;
    if (index < top) top = index;
    if (index >= top + visible) top = index - visible + 1;
    ScrollTo(hwnd, s, top);
    return TRUE;
}

LRESULT OnVScroll(HWND hwnd, const Window& w, ListViewState& s, WPARAM wParam) {
    const int count = static_cast<int>(s.rows.size());
    const int visible = CountPerPage(hwnd, w, s);
    int top = s.top;
    switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= visible; break;
        case SB_PAGEDOWN: top += visible; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = count; break;
        default: return 0;
    }
    ScrollTo(hwnd, s, std::clamp(top, 0, std::max(0, count - visible)));
    return 0;
}

// Three rows for each notch of the wheel.
LRESULT OnMouseWheel(HWND hwnd, const Window& w, ListViewState& s, WPARAM wParam) {
    const int notches = static_cast<short>(HIWORD(wParam)) / 120;
    const int count = static_cast<int>(s.rows.size());
    ScrollTo(hwnd, s, std::clamp(s.top - 3 * notches, 0, std::max(0, count - CountPerPage(hwnd, w, s))));
    return 0;
}

// The result of a change of rows or size, after the bar followed it.
LRESULT WithScrollBar(HWND hwnd, LRESULT result) {
    if (ListViewState* s = StateOf<ListViewState>(hwnd)) UpdateScrollBar(hwnd, *s);
    return result;
}

// A press on the list's own bar (right of the client area): the arrows move
// a row, the track beside the thumb a page.
// A press on the list's own horizontal bar (below the client area): the
// arrows move a step, the track beside the thumb a client width.
bool PressOnHorizontalBar(HWND hwnd, ListViewState& s, POINT point) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_HSCROLL)) return false;
    const RECT client = ClientRectOf(*w);
    if (point.y < client.bottom || point.x >= client.right) return false;
    const int width = client.right;
    int request = -1;
    if (point.x < 16) {
        request = SB_LINELEFT;
    } else if (point.x >= width - 16) {
        request = SB_LINERIGHT;
    } else {
        const int total = std::max(1, ColumnsWidth(s));
        const int track = std::max(1, width - 32);
        const int thumbLeft = 16 + track * s.left / total;
        request = point.x < thumbLeft ? SB_PAGELEFT : SB_PAGERIGHT;
    }
    OnHScroll(hwnd, *w, s, MAKEWPARAM(request, 0));
    return true;
}

bool PressOnScrollBar(HWND hwnd, ListViewState& s, POINT point) {
    if (PressOnHorizontalBar(hwnd, s, point)) return true;
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_VSCROLL)) return false;
    const RECT client = ClientRectOf(*w);
    if (point.x < client.right || point.y >= client.bottom) return false;
    const int height = client.bottom;
    int request = -1;
    if (point.y < 16) {
        request = SB_LINEUP;
    } else if (point.y >= height - 16) {
        request = SB_LINEDOWN;
    } else {
        const int count = std::max(1, static_cast<int>(s.rows.size()));
        const int track = std::max(1, height - 32);
        const int thumbTop = 16 + track * s.top / count;
        request = point.y < thumbTop ? SB_PAGEUP : SB_PAGEDOWN;
    }
    OnVScroll(hwnd, *w, s, MAKEWPARAM(request, 0));
    return true;
}

LRESULT OnSetExtendedStyle(ListViewState& s, WPARAM wParam, LPARAM lParam) {
    const DWORD old = s.extended;
    const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
    s.extended = (s.extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
    return old;
}

LRESULT OnSetSelectionMark(ListViewState& s, LPARAM lParam) {
    const int old = s.selectionMark;
    s.selectionMark = static_cast<int>(lParam);
    return old;
}

void SelectAndFocus(HWND hwnd, ListViewState& s, int index) {
    SetStates(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

LRESULT OnPickItem(HWND hwnd, const ListViewState& s, WPARAM wParam) {
    const int index = static_cast<int>(wParam);
    if (!IsValidRow(s, index)) return -1;
    SetFocus(hwnd);
    if (ListViewState* now = StateOf<ListViewState>(hwnd)) SelectAndFocus(hwnd, *now, index);
    NMHDR click{};
    NotifyParent(hwnd, click, NM_CLICK);
    return index;
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK.
LRESULT OnButtonDown(HWND hwnd, UINT message, LPARAM lParam) {
    if (ListViewState* bar = StateOf<ListViewState>(hwnd);
        bar && PressOnScrollBar(hwnd, *bar, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
        return 0;
    SetFocus(hwnd);
    ListViewState* s = StateOf<ListViewState>(hwnd);
    if (!s) return 0;
    LVHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0, 0};
    OnHitTest(hwnd, *s, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem >= 0) SelectAndFocus(hwnd, *s, hit.iItem);
    NMHDR click{};
    NotifyParent(hwnd, click, message == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK);
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, ListViewState& s, WPARAM wParam) {
    const int count = static_cast<int>(s.rows.size());
    int index = -1;
    for (int i = 0; i < count; ++i) if (s.rows[i].state & LVIS_FOCUSED) index = i;
    int next = index;
    Window* w = Find(hwnd);
    const int page = w ? std::max(1, CountPerPage(hwnd, *w, s) - 1) : 1;
    switch (wParam) {
        case VK_UP: next = std::max(0, index - 1); break;
        case VK_DOWN: next = std::min(count - 1, index + 1); break;
        case VK_PRIOR: next = std::max(0, index - page); break;
        case VK_NEXT: next = std::min(count - 1, index + page); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        default: break;
    }
    if (next != index && next >= 0) SelectAndFocus(hwnd, s, next);
    // The row the keys reach comes into view.
    if (next >= 0 && w) {
        if (ListViewState* now = StateOf<ListViewState>(hwnd)) OnEnsureVisible(hwnd, *w, *now, static_cast<WPARAM>(next));
    }
    return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocusChange(HWND hwnd, ListViewState& s, bool focused) {
    s.focused = focused;
    InvalidateRect(hwnd, nullptr, TRUE);
    NMHDR focus{};
    NotifyParent(hwnd, focus, focused ? NM_SETFOCUS : NM_KILLFOCUS);
    return 0;
}

LRESULT OnWindowPosChanged(HWND hwnd, const Window& w, ListViewState& s, WPARAM wParam, LPARAM lParam) {
    // Owner-drawn rows are measured again whenever the list's window
    // position is reported, so an owner can change the row height.
    s.rowHeight = 0;
    if (w.style & LVS_OWNERDRAWFIXED) RowHeight(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return DefWindowProcW(hwnd, WM_WINDOWPOSCHANGED, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewState* s = EnsureState<ListViewState>(hwnd);
    Window* w = Find(hwnd);
    if (!s || !w) return 0;
    switch (message) {
        case WM_CREATE:
            return OnCreate(hwnd, *w, *s);
        case WM_SETFONT:
            return OnSetFont(*w, *s, wParam, lParam);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(s->header);
        case LVM_INSERTCOLUMNW:
        case LVM_SETCOLUMNW:
            return WithScrollBar(hwnd, OnSetColumn(hwnd, *s, message, wParam, lParam));
        case LVM_GETCOLUMNW:
            return OnGetColumn(*s, wParam, lParam);
        case LVM_DELETECOLUMN:
            InvalidateRect(hwnd, nullptr, TRUE);
            return WithScrollBar(hwnd, s->header ? Send(s->header, HDM_DELETEITEM, wParam, 0) : FALSE);
        case LVM_GETCOLUMNWIDTH:
            return OnGetColumnWidth(*s, wParam);
        case LVM_SETCOLUMNWIDTH:
            return WithScrollBar(hwnd, OnSetColumnWidth(hwnd, *s, wParam, lParam));
        case LVM_INSERTITEMW:
            return WithScrollBar(hwnd, OnInsertItem(hwnd, *s, lParam));
        case LVM_SETITEMW:
        case LVM_SETITEMTEXTW:
            return OnSetItem(hwnd, *s, message, wParam, lParam);
        case LVM_GETITEMW:
        case LVM_GETITEMTEXTW:
            return OnGetItem(*s, message, wParam, lParam);
        case LVM_SETITEMSTATE:
            return OnSetItemState(hwnd, *s, wParam, lParam);
        case LVM_GETITEMSTATE:
            return IsValidRow(*s, static_cast<int>(wParam)) ? (s->rows[wParam].state & static_cast<UINT>(lParam)) : 0;
        case LVM_GETNEXTITEM:
            return OnGetNextItem(*s, wParam, lParam);
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
        case LVM_GETITEMCOUNT:
            return static_cast<LRESULT>(s->rows.size());
        case LVM_DELETEITEM:
            return WithScrollBar(hwnd, OnDeleteItem(hwnd, s, wParam));
        case LVM_DELETEALLITEMS:
            return WithScrollBar(hwnd, OnDeleteAllItems(hwnd, s));
        case LVM_GETITEMRECT:
            return OnGetItemRect(hwnd, *s, wParam, lParam);
        case LVM_GETSUBITEMRECT:
            return OnGetSubItemRect(hwnd, *s, wParam, lParam);
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST:
            return OnHitTest(hwnd, *s, lParam);
        case LVM_ENSUREVISIBLE:
            return OnEnsureVisible(hwnd, *w, *s, wParam);
        case LVM_GETTOPINDEX:
            return s->top;
        case LVM_GETCOUNTPERPAGE:
            return CountPerPage(hwnd, *w, *s);
        case LVM_REDRAWITEMS:
        case LVM_UPDATE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_SETBKCOLOR:
            s->background = static_cast<COLORREF>(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETBKCOLOR:
            return s->background == 0xFFFFFFFF ? GetSysColor(COLOR_WINDOW) : s->background;
        case LVM_SETTEXTCOLOR:
            s->text = static_cast<COLORREF>(lParam);
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return s->text == 0xFF000000 ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
        case LVM_SETTEXTBKCOLOR:
            s->textBackground = static_cast<COLORREF>(lParam);
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return s->textBackground;
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            return OnSetExtendedStyle(*s, wParam, lParam);
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return s->extended;
        case LVM_GETSELECTIONMARK:
            return s->selectionMark;
        case LVM_SETSELECTIONMARK:
            return OnSetSelectionMark(*s, lParam);
        case orvale::platform::kPickItemMessage:
            return OnPickItem(hwnd, *s, wParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return OnButtonDown(hwnd, message, lParam);
        case WM_KEYDOWN:
            return OnKeyDown(hwnd, *s, wParam);
        case WM_VSCROLL:
            return OnVScroll(hwnd, *w, *s, wParam);
        case WM_HSCROLL:
            return OnHScroll(hwnd, *w, *s, wParam);
        case LVM_SCROLL:
            return OnScroll(hwnd, *w, *s, wParam, lParam);
        case WM_MOUSEWHEEL:
            return OnMouseWheel(hwnd, *w, *s, wParam);
        case WM_SETFOCUS:
            return OnFocusChange(hwnd, *s, true);
        case WM_KILLFOCUS:
            return OnFocusChange(hwnd, *s, false);
        case WM_WINDOWPOSCHANGED:
            return WithScrollBar(hwnd, OnWindowPosChanged(hwnd, *w, *s, wParam, lParam));
        case WM_SIZE:
            PlaceHeader(hwnd, *s);
            return 0;
        case WM_NOTIFY:
            // The header's notifications go on to the list's parent; a
            // column resized there changes the room the columns need.
            return WithScrollBar(hwnd, w->style & WS_CHILD ? Send(w->parent, WM_NOTIFY, wParam, lParam) : 0);
        case WM_DESTROY:
            OnDeleteAllItems(hwnd, s);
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
