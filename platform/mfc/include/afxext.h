// CBitmapButton: an owner-drawn button showing one of four bitmaps (normal,
// selected, focused, disabled) by its state, sized to its normal bitmap.
#pragma once

#include "afxwin.h"

class CBitmapButton : public CButton {
public:
    // Loads the bitmaps from the current resource module; the first is
    // required, the others may be null. FALSE when one named fails to load.
    BOOL LoadBitmaps(LPCTSTR normal, LPCTSTR selected = nullptr, LPCTSTR focus = nullptr, LPCTSTR disabled = nullptr);
    BOOL LoadBitmaps(UINT normal, UINT selected = 0, UINT focus = 0, UINT disabled = 0);
    // Resizes the button to its normal bitmap.
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
