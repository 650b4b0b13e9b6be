// The common controls: trackbar, header, list view and progress bar.
#include "afxcmn.h"

int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }

// Reads the limits with two separate messages, since the trackbar has none that returns both.
void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    // The minimum is set without a repaint, so the caller's redraw flag takes effect once, after
    // both limits are in place.
    SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minimum); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum); }
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
// TRUE makes the trackbar repaint with its thumb at the new position; without it the stored
// position and the picture would differ.
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
// The result is the previous page size, which a caller can keep to restore it later.
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
// Takes effect on trackbars created with automatic ticks. A frequency of 5 on a range of 0 to 20
// puts a tick at every fifth position.
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
void CSliderCtrl::ClearTics(BOOL redraw) { SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(redraw)); }
void CSliderCtrl::GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CSliderCtrl::GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CHeaderCtrl::GetItem(int index, HDITEMW* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

int CHeaderCtrl::OrderToIndex(int order) const { return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(order))); }
// Does nothing by default, so an owner-drawn header item stays unpainted unless a derived class
// overrides this.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Takes the draw request that the parent window received and hands it to the header's own
// DrawItem. Returning TRUE marks the message as handled, even when DrawItem is the empty default;
// other messages go on to CWnd.
BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // The caller may pass no result pointer, so it is tested before the write.
        if (result != nullptr) *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Prefers the object that permanently owns the header window, and otherwise makes or reuses a
// temporary wrapper in the module state. That wrapper belongs to the map and dies in
// ReleaseTemporaries, so callers must neither delete nor keep it.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    CWnd* permanent = CWnd::FromHandlePermanent(header);
    if (auto* control = dynamic_cast<CHeaderCtrl*>(permanent)) return control;
    // A header owned by an object of another class yields null, as a second wrapper would give one
    // window two objects. A list view without a header ends here too.
    if (permanent != nullptr || header == nullptr) return nullptr;
    // A header no object owns: a temporary wrapper of the header's own class.
    auto& slot = AfxGetModuleState()->temporaryWindows[header];
    // The slot may already hold a plain window wrapper from an earlier lookup, which cannot serve
    // as a CHeaderCtrl and is replaced.
    if (!slot || dynamic_cast<CHeaderCtrl*>(slot.get()) == nullptr) {
        // The handle is cleared first so that destroying the old wrapper leaves the header window
        // alone. Pointers to that old wrapper become invalid.
        if (slot) slot->m_hWnd = nullptr;
        slot = std::make_unique<CHeaderCtrl>();
        slot->m_hWnd = header;
    }
    // The static cast holds because the block above leaves nothing but a CHeaderCtrl in the slot.
    return static_cast<CHeaderCtrl*>(slot.get());
}

// The mask tells the control which fields to read, and -1 for width or subItem leaves that field
// out. A width of 80 with subItem -1 sends format, text and width. The result is the new column's
// index, or -1 on failure.
int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem) {
    LVCOLUMNW info{};
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    // The structure also serves for reading text back, so its pointer is not const; an insertion
    // does not write through it.
    info.pszText = const_cast<LPWSTR>(heading);
    if (width != -1) info.mask |= LVCF_WIDTH, info.cx = width;
    if (subItem != -1) info.mask |= LVCF_SUBITEM, info.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
int CListCtrl::GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
BOOL CListCtrl::SetColumnWidth(int column, int width) { return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width)); }

BOOL CListCtrl::GetColumn(int column, LVCOLUMNW* info) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

// Fills in just the text and position, then uses the other overload. In a sorted list view the
// returned index can differ from the one asked for.
int CListCtrl::InsertItem(int item, LPCTSTR text) {
    LVITEMW info{};
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&info);
}

int CListCtrl::InsertItem(const LVITEMW* item) { return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item))); }

// The row travels in wParam and the column in the structure. This message needs no mask, unlike
// the general item messages.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
    LVITEMW info{};
    info.iSubItem = subItem;
    info.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

// Returns at most 1023 characters, as the last place in the buffer is kept for the terminator;
// longer text is cut. The buffer starts zeroed, so a failed request gives an empty string.
CString CListCtrl::GetItemText(int item, int subItem) const {
    WCHAR buffer[1024] = {};
    LVITEMW info{};
    info.iSubItem = subItem;
    info.pszText = buffer;
    info.cchTextMax = 1024;
    SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
    return CString(buffer);
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMW info{};
    // Limits the update to the data value, so text, image and state stay as they were.
    info.mask = LVIF_PARAM;
    info.iItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&info)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMW info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    // Failure also returns 0, so a caller cannot tell it from an item whose stored value is 0.
    if (!SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info))) return 0;
    return static_cast<DWORD_PTR>(info.lParam);
}

BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
    // The rectangle is input and output: left carries the code for the wanted part of the item and
    // is then overwritten with the real edge. Any earlier content is lost.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const {
    // Here too the request travels in the rectangle, with the column number in top and the wanted
    // area in left. Both must be set before sending.
    rect.top = subItem;
    rect.left = area;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)));
}

// The search starts after the given item, so -1 includes the first one. To walk all matches, pass
// each result back in until -1 comes out.
int CListCtrl::GetNextItem(int item, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(flags, 0)));
}

int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
int CListCtrl::SetSelectionMark(int item) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, item)); }

// Bits outside the mask keep their values. A state of 0 with the selection bit in the mask
// deselects the item; an item of -1 applies the change to all items.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMW info{};
    info.state = state;
    info.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask)); }
BOOL CListCtrl::EnsureVisible(int item, BOOL partialOk) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk)); }
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
// The zero wParam means no mask, so the new value replaces all extended styles. To add one,
// combine it with those already set; the previous set is returned.
DWORD CListCtrl::SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style))); }
BOOL CListCtrl::SetBkColor(COLORREF color) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color))); }
BOOL CListCtrl::SetTextColor(COLORREF color) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color))); }
// Marks the rows from first to last, both included, for repainting; the drawing itself comes with
// a later paint message.
BOOL CListCtrl::RedrawItems(int first, int last) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last)); }

// The point is in the list view's client coordinates. The result is -1 when no item is hit, and
// the flags then tell where the point lies.
int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    const int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags != nullptr) *flags = info.flags;
    return item;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Hands draw and measure requests to the virtual methods above, whose defaults leave the
// structures untouched. Both share the tail that reports the message as handled; anything else
// goes to CWnd.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    } else if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    } else {
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
    if (result != nullptr) *result = TRUE;
    return TRUE;
}

// Both limits are packed into 16-bit halves of one parameter, so larger values need SetRange32.
void CProgressCtrl::SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE range{};
    // The flag just selects which limit the message returns. That return value is ignored, as the
    // structure receives both limits.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
// Returns the previous position, not the new one. A position outside the range is brought to the
// nearest limit.
int CProgressCtrl::SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
int CProgressCtrl::OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
// Advances by the amount given to SetStep. Passing the upper limit starts again from the lower
// one, unlike OffsetPos, which stops at the limit.
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
