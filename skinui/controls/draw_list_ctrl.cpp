/*
 * Draws two kinds of list rows and the header above them. A new row's block comes from
 * AllocateRowBlock and goes to AppendRow, which stores it as the row's item data; DrawItem reads
 * it back as a ColorMapEntry or a JobRecord, and OnNotifyReflect frees it when the row goes. A
 * block must therefore be of the type its list casts to. PreSubclassWindow of either list calls
 * SubclassHeader, which takes over the header window and loads the bar picture.
 */
#include "skinui/controls/draw_list_ctrl.h"

#include "skinui/controls/button_bmp_set.h"
#include "skinui/skin_app.h"
#include "skinui/skin_colors.h"

using namespace orvale::skinui;

namespace {

COLORREF LightenedBy20(COLORREF c) {
    auto up = [](int v) { return v <= 235 ? v + 20 : v; };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

void StretchBitmap(CDC& dc, CBitmap& bitmap, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (bitmap.m_hObject == nullptr) {
        dc.FillSolidRect(x, y, width, height, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    const CSize size = bitmap.GetSize();
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* old = source.SelectObject(&bitmap);
    dc.StretchBlt(x, y, width, height, &source, 0, 0, size.cx, size.cy, SRCCOPY);
    source.SelectObject(old);
}

}  // namespace

// --- Header ----------------------------------------------------------------------------------

void COrvDrawHeaderCtrl::PreSubclassWindow() {
    m_start.LoadBitmap(u"LISTHEADERSTART");
    m_span.LoadBitmap(u"LISTHEADERSPAN");
    m_end.LoadBitmap(u"LISTHEADEREND");
    CHeaderCtrl::PreSubclassWindow();
}

BOOL COrvDrawHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void COrvDrawHeaderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    StretchBitmap(dc, m_span, 2, 0, client.Width() - 2, client.Height());
    CFont* oldFont = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        CRect column;
        GetItemRect(index, &column);
        // Cleared for each column, so a failed GetItem shows an empty caption instead of the
        // previous one.
        WCHAR text[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = 256;
        GetItem(index, &item);
        // The order is the column's place on screen, not its index, so the start piece stays at
        // the left when columns are rearranged. A column from 100 to 180 gets its edges at 100 to
        // 102 and 178 to 180, with the text between.
        StretchBitmap(dc, item.iOrder == 0 ? m_start : m_span, column.left, 0, 2, client.Height());
        StretchBitmap(dc, m_end, column.right - 2, 0, 2, client.Height());
        CRect inner = column;
        inner.DeflateRect(2, 2);
        dc.DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (oldFont != nullptr) dc.SelectObject(oldFont);
}

// --- Shared list behaviour -----------------------------------------------------------------------

COrvOwnerDrawList::COrvOwnerDrawList()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_crBack(kPageColor),
      m_crSelectedText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crSelectedBack(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crBarEmpty(::GetSysColor(COLOR_BTNFACE)) {
    CreateSkinFont(m_headerFont, 15, 700, u"Arial");
    CreateSkinFont(m_itemFont, 15, 700, u"Arial");
    m_backBrush.CreateSolidBrush(kPageColor);
}

void COrvOwnerDrawList::SubclassHeader() {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // Subclassing happens once; a list without a header gives null here, and the m_hWnd test below
    // keeps SetFont off it.
    if (header != nullptr && m_header.m_hWnd == nullptr) m_header.SubclassWindow(header);
    m_header.SetHeaderFont(&m_headerFont);
    if (m_header.m_hWnd != nullptr) m_header.SetFont(&m_headerFont, FALSE);
    m_percentBar.DeleteObject();
    m_percentBar.LoadBitmap(u"LISTPERCENTBAR");
}

void COrvOwnerDrawList::RecomputeRowHeight() {
    CRect window;
    GetWindowRect(&window);
    WINDOWPOS position{m_hWnd, nullptr, 0, 0, window.Width(), window.Height(),
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER};
    // Nothing moves: the list view asks for its row height again when it handles this message,
    // which leads to MeasureItem.
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

// LPTR gives fixed memory, whose handle is also its pointer. OnNotifyReflect and AppendRow release
// blocks with LocalFree, so one from new or malloc must not be put in its place.
void* COrvOwnerDrawList::AllocateRowBlock(SIZE_T size) { return ::LocalAlloc(LPTR, size); }

int COrvOwnerDrawList::AppendRow(LPCTSTR text, void* block) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = GetItemCount();
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = reinterpret_cast<LPARAM>(block);
    const int index = InsertItem(&item);
    // No row exists after a failed insertion, so no LVN_DELETEITEM will come to free the block.
    // The caller must not touch it after -1.
    if (index < 0 && block != nullptr) ::LocalFree(block);
    return index;
}

void COrvOwnerDrawList::MeasureItem(LPMEASUREITEMSTRUCT item) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_itemFont);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    CRect client;
    GetClientRect(&client);
    item->itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
    item->itemWidth = static_cast<UINT>(client.Width() + m_nMeasureExtra);
}

BOOL COrvOwnerDrawList::OnNotifyReflect(NMHDR* header, LRESULT* result) {
    (void)result;
    // The row's block is released here, while the notification still carries its lParam; a row
    // added with a null block has nothing to free.
    if (header->code == static_cast<UINT>(LVN_DELETEITEM)) {
        const auto* row = reinterpret_cast<const NMLISTVIEW*>(header);
        if (row->lParam != 0) ::LocalFree(reinterpret_cast<HLOCAL>(row->lParam));
        return FALSE;  // the page may still want to hear of it
    }
    if (header->code == static_cast<UINT>(NM_SETFOCUS)) {
        const int selected = GetNextItem(-1, LVNI_SELECTED);
        // The selected row regains the focus mark that OnKillFocus takes away, so its focus
        // rectangle goes and returns with the list's focus.
        if (selected >= 0) SetItemState(selected, LVIS_FOCUSED, LVIS_FOCUSED);
        return FALSE;
    }
    return FALSE;
}

HBRUSH COrvOwnerDrawList::CtlColor(CDC* dc, UINT ctlColor) {
    (void)ctlColor;
    dc->SetBkColor(m_crBack);
    return m_backBrush;
}

void COrvOwnerDrawList::OnKillFocus(CWnd* newFocus) {
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) SetItemState(selected, 0, LVIS_FOCUSED);
    CListCtrl::OnKillFocus(newFocus);
}

void COrvOwnerDrawList::DrawPercentBar(CDC& dc, CRect cell, int percent) {
    cell.DeflateRect(1, 2);
    dc.DrawEdge(&cell, EDGE_SUNKEN, BF_RECT);
    CRect inner = cell;
    inner.DeflateRect(2, 2);
    // Only the bar is limited; the text keeps the given value, so 130 fills the bar and reads
    // 130%.
    const int clamped = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    // A cell 106 wide starting at 0 leaves an inner width of 100 from 3, so 25 percent splits at
    // 28. Both parts share the split, with no gap or overlap.
    const int split = inner.left + inner.Width() * clamped / 100;
    const CRect filled(inner.left, inner.top, split, inner.bottom);
    const CRect empty(split, inner.top, inner.right, inner.bottom);
    if (!filled.IsRectEmpty()) {
        if (m_percentBar.m_hObject != nullptr) {
            CBrush pattern(&m_percentBar);
            // Aligns the pattern with the bar's corner; otherwise it would start from the DC's
            // origin and shift from cell to cell.
            dc.SetBrushOrg(inner.left, inner.top);
            dc.FillRect(&filled, &pattern);
        } else {
            dc.FillSolidRect(&filled, RGB(64, 128, 255));
        }
    }
    if (!empty.IsRectEmpty()) dc.FillSolidRect(&empty, m_crBarEmpty);
    CString text;
    text.Format(u"%d%%", percent);
    DrawCentredText(dc, cell, text, m_crText);
}

void COrvOwnerDrawList::DrawCentredText(CDC& dc, const CRect& cell, const CString& text, COLORREF color) {
    CRect box = cell;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// --- Colour-map list ---------------------------------------------------------------------------------

void COrvDrawListCtrl::PreSubclassWindow() {
    // Must come first: the header can be disabled below only once m_header has its window.
    SubclassHeader();
    ModifyStyle(0, LVS_NOSORTHEADER | LVS_NOSCROLL);
    // A disabled header takes no mouse input, so the user cannot drag the column widths.
    if (m_header.m_hWnd != nullptr) m_header.EnableWindow(FALSE);
    COrvOwnerDrawList::PreSubclassWindow();
}

void COrvDrawListCtrl::DrawSwatch(CDC& dc, const CRect& cell, COLORREF color) {
    const int centre = (cell.left + cell.right) / 2;
    CRect swatch(centre - 8, cell.top + 1, centre + 8, cell.bottom - 1);
    auto ring = [&](const CRect& r, COLORREF c) {
        CPen pen(PS_SOLID, 1, c);
        CBrush brush(c);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.RoundRect(&r, CPoint(2, 2));
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    };
    ring(swatch, color);
    // Rings go from dark to light: for (200, 100, 0) the first shade is (100, 50, 0) plus 20 per
    // channel, (120, 70, 20). Further rings add 20 to each channel until it passes 235.
    COLORREF shade = LightenedBy20(RGB(GetRValue(color) / 2, GetGValue(color) / 2, GetBValue(color) / 2));
    CRect inner = swatch;
    inner.DeflateRect(2, 2);
    while (!inner.IsRectEmpty()) {
        ring(inner, shade);
        // Shrinks in height alone, which ends the loop: 14 high gives 7 rings, the last 2 high.
        inner.DeflateRect(0, 1);
        shade = LightenedBy20(shade);
    }
}

void COrvDrawListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect row(item->rcItem);
    // A disabled map shows no selection and greys its numbers, so that it
    // does not look as if it could be edited.
    const bool disabled = !IsWindowEnabled();
    const bool selected = !disabled && (item->itemState & ODS_SELECTED) != 0;
    const COLORREF numbers = disabled ? ::GetSysColor(COLOR_GRAYTEXT) : selected ? m_crSelectedText : m_crText;
    dc->FillSolidRect(&row, selected ? m_crSelectedBack : m_crBack);
    CFont* oldFont = dc->SelectObject(&m_itemFont);
    // This is the block passed to AppendRow. With null the loop is skipped, and the row is left
    // with its background and, if focused, the focus rectangle.
    const auto* entry = reinterpret_cast<const ColorMapEntry*>(item->itemData);
    int x = row.left;
    for (int column = 0; column < 5 && entry != nullptr; ++column) {
        const int width = GetColumnWidth(column);
        const CRect cell(x, row.top, x + width, row.bottom);
        x += width;
        CString text;
        switch (column) {
            case 0:
                DrawSwatch(*dc, cell, RGB(entry->Red, entry->Green, entry->Blue));
                break;
            case 1:
                DrawPercentBar(*dc, cell, entry->Speed);
                break;
            case 2:
                DrawPercentBar(*dc, cell, entry->Power);
                break;
            case 3:
                text.Format(u"%d", static_cast<int>(entry->Frequency));
                DrawCentredText(*dc, cell, text, numbers);
                break;
            default:
                text.Format(u"%lld", static_cast<long long>(entry->Focus) * 10);  // any stored step, without overflow
                DrawCentredText(*dc, cell, text, numbers);
                break;
        }
    }
    dc->SelectObject(oldFont);
    // Drawn last, since it inverts the pixels beneath and later drawing would break it up.
    if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&row);
}

// --- Settings-file list ------------------------------------------------------------------------------

void COrvFileListCtrl::PreSubclassWindow() {
    SubclassHeader();
    m_nMeasureExtra = 255;
    COrvOwnerDrawList::PreSubclassWindow();
}

void COrvFileListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect row(item->rcItem);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    // A disabled list shows its rows, the selected one too, in grey.
    const bool enabled = IsWindowEnabled() != FALSE;
    const COLORREF text = !enabled ? ::GetSysColor(COLOR_GRAYTEXT) : selected ? m_crSelectedText : m_crText;
    // A selected row in a disabled list gets the button-face colour, so the selection can still be
    // told apart.
    const COLORREF back = !selected ? m_crBack : enabled ? m_crSelectedBack : ::GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(&row, back);
    CFont* oldFont = dc->SelectObject(&m_itemFont);
    const auto* record = reinterpret_cast<const JobRecord*>(item->itemData);
    const int columns = m_header.m_hWnd != nullptr ? m_header.GetItemCount() : 1;
    int x = row.left;
    for (int column = 0; column < columns; ++column) {
        const int width = GetColumnWidth(column);
        const CRect cell(x, row.top, x + width, row.bottom);
        x += width;
        if (column == 0) {
            CRect box = cell;
            box.left += 4;
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(text);
            // The title is the list's own item text, not part of the record, so a row without a
            // record still shows it.
            dc->DrawText(GetItemText(static_cast<int>(item->itemID), 0), &box,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            continue;
        }
        if (record == nullptr || !m_cells) continue;
        // The source runs for each such cell at every paint, so a slow one delays the drawing of
        // the whole list.
        const FileListCell content = m_cells(*record, column);
        if (content.kind == FileListCell::Kind::Bar) DrawPercentBar(*dc, cell, content.percent);
        else DrawCentredText(*dc, cell, content.text, text);
    }
    dc->SelectObject(oldFont);
    if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&row);
}
