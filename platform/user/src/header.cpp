// Header controls: columns with width, text, format and data, owner-drawn
// columns, and clicks reported as HDN_ITEMCLICK.
#include "window_manager.h"

#include <cstring>

namespace orvale::user {
namespace {

// Runs a header control as a window procedure over a per-window list of columns, where a column's
// place in the vector is both its index and its place on screen. Callers insert, change, read and
// delete columns by message; a change invalidates the window, and Paint redraws from the stored
// state. Painting, hit testing and HDM_GETITEMRECT share ItemRect, so drawn and clicked areas
// agree. Clicks and owner-drawn columns are handed to the parent.
struct Column {
    int width = 50;
    std::u16string text;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
};

struct HeaderState : ControlState {
    std::vector<Column> columns;
};

// Lays columns out left to right by adding up the widths before index: with three columns of 50,
// index 2 spans 100 to 150. The index must already be in range.
RECT ItemRect(const HeaderState& s, int index, const RECT& client) {
    int x = 0;
    for (int i = 0; i < index; ++i) x += s.columns[i].width;
    return RECT{x, 0, x + s.columns[index].width, client.bottom};
}

// Copies only the fields named in the mask, so HDM_SETITEMW leaves the others alone and an insert
// keeps their defaults. A null text pointer also keeps the old text.
void Store(Column& column, const HDITEMW& item) {
    if (item.mask & HDI_WIDTH) column.width = item.cxy;
    if ((item.mask & HDI_TEXT) && item.pszText) column.text = item.pszText;
    if (item.mask & HDI_FORMAT) column.format = item.fmt;
    if (item.mask & HDI_LPARAM) column.data = item.lParam;
}

void Paint(HWND hwnd, HDC dc) {
    Window* w = Find(hwnd);
    HeaderState* s = StateOf<HeaderState>(hwnd);
    if (!w || !s) return;
    RECT client = ClientRectOf(*w);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < static_cast<int>(s->columns.size()); ++i) {
        RECT r = ItemRect(*s, i, client);
        const Column& c = s->columns[i];
        if (c.format & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT item{ODT_HEADER, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE, 0, hwnd, dc, r,
                                static_cast<ULONG_PTR>(c.data)};
            // The parent draws this column alone; it gets the column's rectangle and data value,
            // and the default edge and text are skipped.
            Send(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
            continue;
        }
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        RECT text = r;
        InflateRect(&text, -4, 0);
        const UINT align = (c.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                           : (c.format & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
        DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &text,
                  align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HeaderState* s = EnsureState<HeaderState>(hwnd);
    Window* w = Find(hwnd);
    if (!s || !w) return 0;
    const int count = static_cast<int>(s->columns.size());
    switch (message) {
        case HDM_GETITEMCOUNT:
            return count;
        case HDM_INSERTITEMW: {
            auto* item = reinterpret_cast<const HDITEMW*>(lParam);
            if (!item) return -1;
            Column column;
            Store(column, *item);
            // Out-of-range positions are clamped: with 3 columns, 10 appends at 3 and a negative
            // value inserts at 0.
            const int index = std::clamp(static_cast<int>(wParam), 0, count);
            s->columns.insert(s->columns.begin() + index, std::move(column));
            InvalidateRect(hwnd, nullptr, TRUE);
            return index;
        }
        case HDM_DELETEITEM:
            if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
            s->columns.erase(s->columns.begin() + static_cast<int>(wParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case HDM_SETITEMW:
        case HDM_GETITEMW: {
            auto* item = reinterpret_cast<HDITEMW*>(lParam);
            if (!item || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
            Column& column = s->columns[wParam];
            if (message == HDM_SETITEMW) {
                Store(column, *item);
                InvalidateRect(hwnd, nullptr, TRUE);
                return TRUE;
            }
            if (item->mask & HDI_WIDTH) item->cxy = column.width;
            if (item->mask & HDI_FORMAT) item->fmt = column.format;
            if (item->mask & HDI_LPARAM) item->lParam = column.data;
            if (item->mask & HDI_ORDER) item->iOrder = static_cast<int>(wParam);
            if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
                // One place is kept for the terminator, so a buffer of 5 takes 4 characters of a
                // longer text. The check for a positive size matters, because 0 minus 1 would turn
                // into a huge unsigned count.
                const std::size_t n = std::min<std::size_t>(item->cchTextMax - 1, column.text.size());
                std::memcpy(item->pszText, column.text.data(), n * sizeof(WCHAR));
                item->pszText[n] = 0;
            }
            return TRUE;
        }
        case HDM_GETITEMRECT:
            if (!lParam || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(*s, static_cast<int>(wParam), ClientRectOf(*w));
            return TRUE;
        case HDM_ORDERTOINDEX:
            return static_cast<LRESULT>(wParam);
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            const int height = (w->style & HDS_HIDDEN) ? 0 : 20;
            *layout->pwpos = WINDOWPOS{hwnd, nullptr, layout->prc->left, layout->prc->top,
                                       layout->prc->right - layout->prc->left, height, 0};
            // Takes the header's strip off the caller's rectangle: a top of 0 becomes 20, or stays
            // 0 when hidden. The position is only filled in; no window moves here.
            layout->prc->top += height;
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            if (!(w->style & HDS_BUTTONS)) return 0;
            const RECT client = ClientRectOf(*w);
            for (int i = 0; i < count; ++i) {
                RECT r = ItemRect(*s, i, client);
                // PtInRect leaves out the right edge, so with widths of 50 a click at x = 50
                // belongs to the second column.
                if (PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                    NMHEADERW notify{};
                    notify.iItem = i;
                    NotifyParent(hwnd, notify.hdr, HDN_ITEMCLICKW);
                    // The scan must end here, as the parent's handler may have changed the columns
                    // while count still holds the old number.
                    break;
                }
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // Reports the erase as done, since Paint fills the whole client area itself.
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user
