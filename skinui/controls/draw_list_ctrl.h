// The owner-drawn list views of the pages and their header:
// COrvDrawHeaderCtrl paints the header from the "LISTHEADER*" bitmaps;
// COrvDrawListCtrl draws colour-map rows (swatch, speed and power bars,
// frequency, focus) from the 24-byte entry each row owns; COrvFileListCtrl
// draws settings-file rows (title, then the cells its page describes) from
// the 2860-byte record each row owns. Row blocks come from LocalAlloc and
// are freed by the list when their row is deleted.
#pragma once

#include "afxcmn.h"
#include "common/record.h"

using orvale::common::ColorMapEntry;
using orvale::common::JobRecord;

#include <functional>

class COrvDrawHeaderCtrl : public CHeaderCtrl {
public:
    void SetHeaderFont(CFont* font) { m_pFont = font; }

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    CFont* m_pFont = nullptr;
    CBitmap m_start;
    CBitmap m_span;
    CBitmap m_end;
};

// What the rows and header of both lists share.
class COrvOwnerDrawList : public CListCtrl {
public:
    COrvOwnerDrawList();

    // Makes the list measure its rows again (after a font or language change).
    void RecomputeRowHeight();
    // A zeroed block for a new row's data; null when memory runs out.
    static void* AllocateRowBlock(SIZE_T size);
    // Appends a row with its text and its block (the list owns the block from
    // here on, also when the insertion fails); the row's index or -1.
    int AppendRow(LPCTSTR text, void* block);

    COrvDrawHeaderCtrl m_header;
    CFont m_headerFont;  // Arial 15 px bold
    CFont m_itemFont;    // Arial 15 px bold
    COLORREF m_crText;
    COLORREF m_crBack;
    COLORREF m_crSelectedText;
    COLORREF m_crSelectedBack;
    COLORREF m_crBarEmpty;

protected:
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    BOOL OnNotifyReflect(NMHDR* header, LRESULT* result) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
    void OnKillFocus(CWnd* newFocus) override;
    void SubclassHeader();
    // A sunken bar in `cell` filled to `percent` with "LISTPERCENTBAR" and
    // the value as "%d%%" over it.
    void DrawPercentBar(CDC& dc, CRect cell, int percent);
    void DrawCentredText(CDC& dc, const CRect& cell, const CString& text, COLORREF color);

    CBrush m_backBrush;
    CBitmap m_percentBar;
    int m_nMeasureExtra = 0;  // added to the client width in the row measure
};

class COrvDrawListCtrl : public COrvOwnerDrawList {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    void DrawSwatch(CDC& dc, const CRect& cell, COLORREF color);
};

// One cell of a settings-file row, as the Advanced page describes it.
struct FileListCell {
    enum class Kind { Text, Bar } kind = Kind::Text;
    CString text;     // Text
    int percent = 0;  // Bar
};

class COrvFileListCtrl : public COrvOwnerDrawList {
public:
    // The content of column `column` (1 and up) of a row holding `record`.
    using CellSource = std::function<FileListCell(const JobRecord& record, int column)>;
    void SetCellSource(CellSource source) { m_cells = std::move(source); }
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;

    CellSource m_cells;
};
