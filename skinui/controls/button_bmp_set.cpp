/*
 * Loads a button's four pictures from resources and paints one of them at its own size, without
 * stretching, or a plain face colour in its place.
 */
#include "skinui/controls/button_bmp_set.h"

BOOL COrvButtonBmpSet::Load(LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled) {
    m_idle.DeleteObject();
    m_hot.DeleteObject();
    m_down.DeleteObject();
    m_disabled.DeleteObject();
    BOOL all = m_idle.LoadBitmap(idle);
    // The load stands left of && so that it runs even after an earlier picture failed.
    all = m_hot.LoadBitmap(hot) && all;
    all = m_down.LoadBitmap(down) && all;
    all = m_disabled.LoadBitmap(disabled) && all;
    return all;
}

namespace orvale::skinui {

void DrawBitmapOrFace(CDC& dc, CBitmap* bitmap, const CRect& rect) {
    if (bitmap == nullptr || bitmap->m_hObject == nullptr) {
        dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* old = source.SelectObject(bitmap);
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &source, 0, 0, SRCCOPY);
    source.SelectObject(old);
}

}  // namespace orvale::skinui
