// The plain skinned controls: a check box over its page's colour, a bar of
// tiled bitmap with a caption, and a colour swatch.
#pragma once

#include "afxwin.h"

// COrvCheckBox: a check box drawn transparent over its page's background
// brush.
class COrvCheckBox : public CButton {
public:
    void SetBackgroundBrush(CBrush* brush) { m_pBackground = brush; }

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

    CBrush* m_pBackground = nullptr;
};

// COrvBmpBar: a bar filled with its tiled bitmap and its text in its own
// font, white, from x = 12 on a baseline at half height + 6.
class COrvBmpBar : public CButton {
public:
    BOOL LoadBarBitmap(LPCTSTR name);
    // The bar's own 16 px, weight 600 "MS Sans Serif" font.
    BOOL CreateBarFont();
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;

    CBitmap m_bitmap;
    CFont m_font;
};

// COrvColorBox: a static filled with one colour.
class COrvColorBox : public CStatic {
public:
    void SetColor(COLORREF color) { m_color = color; }
    COLORREF GetColor() const { return m_color; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    COLORREF m_color = RGB(0, 0, 0);
};
