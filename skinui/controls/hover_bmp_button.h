// COrvHoverBmpButton: a push button drawn from bitmaps, with a hot picture
// while the mouse rests on it (hover time 1 ms), a pressed and a disabled
// picture, its caption in the caption font, white, and a selected mark that
// keeps it hot (the tab strip's current tab).
#pragma once

#include "afxext.h"
#include "skinui/controls/button_bmp_set.h"

class COrvHoverBmpButton : public CBitmapButton {
public:
    // The button's own set, used for drawing (the class library's four
    // bitmaps, loaded with LoadBitmaps, give its size).
    BOOL LoadHoverBitmaps(LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled);
    // Both at once: LoadBitmaps(idle, down, hot, disabled) and the hover set.
    BOOL LoadAllBitmaps(LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled);

    void SetSelectedMark(BOOL selected);
    BOOL GetSelectedMark() const { return m_nSelected; }
    BOOL IsHovering() const { return m_bHover; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newFocus) override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    COrvButtonBmpSet m_hoverSet;
    BOOL m_bTracking = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_nSelected = FALSE;
};
