// CBitmapButton: four bitmaps by state, drawn through a memory device context.
#include "afxext.h"

// Frees the old bitmaps first, so it can be called again. Loading goes on after a failure, and a
// null optional name is no failure; FALSE can therefore leave some bitmaps loaded.
BOOL CBitmapButton::LoadBitmaps(LPCTSTR normal, LPCTSTR selected, LPCTSTR focus, LPCTSTR disabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    BOOL all = m_bitmap.LoadBitmap(normal);
    if (selected != nullptr && !m_bitmapSel.LoadBitmap(selected)) all = FALSE;
    if (focus != nullptr && !m_bitmapFocus.LoadBitmap(focus)) all = FALSE;
    if (disabled != nullptr && !m_bitmapDisabled.LoadBitmap(disabled)) all = FALSE;
    return all;
}

BOOL CBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled) {
    // An id of 0 stands for no bitmap, except for the normal one, which is passed on regardless.
    return LoadBitmaps(MAKEINTRESOURCEW(normal), selected ? MAKEINTRESOURCEW(selected) : nullptr,
                       focus ? MAKEINTRESOURCEW(focus) : nullptr, disabled ? MAKEINTRESOURCEW(disabled) : nullptr);
}

void CBitmapButton::SizeToContent() {
    const CSize size = m_bitmap.GetSize();
    // Without a normal bitmap the button keeps its size instead of collapsing to nothing.
    if (size.cx == 0 || size.cy == 0) return;
    SetWindowPos(nullptr, -1, -1, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CBitmap* bitmap = &m_bitmap;
    const UINT state = item->itemState;
    // A state without a loaded bitmap falls through to the next test: a selected, focused button
    // with just a focus bitmap shows that one.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject) bitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject) bitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject) bitmap = &m_bitmapDisabled;
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect rect(item->rcItem);
    if (bitmap->m_hObject == nullptr) {
        dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    // Copies pixel for pixel without stretching, so the button should have the bitmap's size, as
    // SizeToContent arranges.
    dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    // The member bitmap must leave the memory context before that is destroyed, since a bitmap can
    // be selected into one context at a time.
    memory.SelectObject(old);
}
