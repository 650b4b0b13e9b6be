// The common controls of the class library: trackbar (CSliderCtrl), list
// view (CListCtrl), header (CHeaderCtrl) and progress bar (CProgressCtrl).
#pragma once

#include "afxwin.h"

// Declares typed wrappers for four common controls; none adds a data member, so an object holds
// only its CWnd state and needs an attached window before its calls can reach a control. Settings
// and queries go from the object to the control, while owner drawing comes back through the
// OnChildNotify overrides of the header and the list, whose virtual DrawItem a derived class
// replaces. The slider and the progress bar add no such override.
class CSliderCtrl : public CWnd {
public:
    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& minimum, int& maximum) const;
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    int GetPos() const;
    void SetPos(int position);
    int SetPageSize(int size);
    int GetPageSize() const;
    int SetLineSize(int size);
    int GetLineSize() const;
    void SetTicFreq(int frequency);
    void ClearTics(BOOL redraw = FALSE);
    void GetChannelRect(LPRECT rect) const;
    void GetThumbRect(LPRECT rect) const;
};

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const;
    BOOL GetItemRect(int index, LPRECT rect) const;
    BOOL GetItem(int index, HDITEMW* item) const;
    // Order is the place on screen and index the item's identity; with items shown as 2, 0, 1,
    // order 0 gives index 2.
    int OrderToIndex(int order) const;
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CListCtrl : public CWnd {
public:
    CHeaderCtrl* GetHeaderCtrl() const;
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    BOOL GetColumn(int column, LVCOLUMNW* info) const;
    int InsertItem(int item, LPCTSTR text);
    int InsertItem(const LVITEMW* item);
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;
    // The search starts after `item`, so -1 includes the first item; a result of -1 means no
    // further match.
    int GetNextItem(int item, int flags) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int item);
    // Only bits set in `mask` change: state 0 with mask LVIS_SELECTED deselects the item and
    // leaves its focus alone.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    BOOL EnsureVisible(int item, BOOL partialOk);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    DWORD SetExtendedStyle(DWORD style);
    BOOL SetBkColor(COLORREF color);
    BOOL SetTextColor(COLORREF color);
    BOOL RedrawItems(int first, int last);
    int HitTest(CPoint point, UINT* flags = nullptr) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CProgressCtrl : public CWnd {
public:
    // Bounds are 16-bit, so 40000 would arrive as -25536; wider ranges need SetRange32.
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int GetPos() const;
    int SetPos(int position);
    int OffsetPos(int delta);
    // Advances by the SetStep amount; passing the upper bound wraps round to the lower one.
    int SetStep(int step);
    int StepIt();
};
