/*
 * Draws a button from its own picture set, composing picture and caption off screen and copying
 * the result in one step, which avoids flicker. The mouse handlers keep m_bHover up to date by way
 * of TrackMouseEvent, and DrawItem combines it with the item state and m_nSelected to choose the
 * picture.
 */
#include "skinui/controls/hover_bmp_button.h"

#include "skinui/skin_app.h"
#include "skinui/skin_colors.h"

#include <algorithm>

using namespace orvale::skinui;

namespace {

// Pixels a caption keeps free of the button's edges.
constexpr int kCaptionMargin = 6;

}  // namespace

BOOL COrvHoverBmpButton::LoadHoverBitmaps(LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled) {
    return m_hoverSet.Load(idle, hot, down, disabled);
}

BOOL COrvHoverBmpButton::LoadAllBitmaps(LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled) {
    // LoadBitmaps takes the pressed picture second and the hot one third, the reverse of
    // LoadHoverBitmaps. Both calls run before the results are joined, so one failure does not skip
    // the other.
    const BOOL library = LoadBitmaps(idle, down, hot, disabled);
    const BOOL own = LoadHoverBitmaps(idle, hot, down, disabled);
    return library && own;
}

void COrvHoverBmpButton::SetSelectedMark(BOOL selected) {
    m_nSelected = selected;
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void COrvHoverBmpButton::PreSubclassWindow() {
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CBitmapButton::PreSubclassWindow();
}

void COrvHoverBmpButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* target = CDC::FromHandle(item->hDC);
    const CRect rect(0, 0, item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top);
    CDC memory;
    memory.CreateCompatibleDC(target);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(target, rect.Width(), rect.Height());
    CBitmap* oldCanvas = memory.SelectObject(&canvas);

    const UINT state = item->itemState;
    CPoint caption(rect.Width() / 2, rect.Height() / 2 + 4);
    CBitmap* picture = &m_hoverSet.m_idle;
    if (state & ODS_DISABLED) {
        picture = &m_hoverSet.m_disabled;
    } else if (state & ODS_SELECTED) {
        picture = &m_hoverSet.m_down;
        caption.Offset(1, 1);
    } else {
        const bool hasHot = m_hoverSet.m_hot.m_hObject != nullptr;
        // A selected mark asks for the hot picture even when it is missing, which draws the face
        // colour; hover or focus alone then stays with the idle picture.
        if ((m_bHover && hasHot) || m_nSelected || ((state & ODS_FOCUS) && hasHot)) picture = &m_hoverSet.m_hot;
    }
    DrawBitmapOrFace(memory, picture, rect);

    CString text;
    GetWindowText(text);
    if (!text.IsEmpty()) {
        CFont* captionFont = SkinApp().CaptionFont();
        CFont* oldFont = memory.SelectObject(captionFont);
        // A caption wider than the button is drawn narrower, not clipped.
        CFont narrowed;
        const CSize extent = memory.GetTextExtent(text);
        const int room = rect.Width() - kCaptionMargin;
        if (captionFont != nullptr && room > 0 && extent.cx > room) {
            LOGFONTW font{};
            TEXTMETRICW metrics{};
            captionFont->GetLogFont(&font);
            memory.GetTextMetrics(&metrics);
            // Scales the average character width: 8, with room for 94 and a caption 120 wide,
            // gives 8 * 94 / 120 = 6. It is at least 1, because 0 would ask for the font's default
            // width.
            font.lfWidth = std::max<LONG>(1, metrics.tmAveCharWidth * room / extent.cx);
            if (narrowed.CreateFontIndirect(&font)) memory.SelectObject(&narrowed);
        }
        memory.SetTextColor(kCaptionColor);
        memory.SetBkMode(TRANSPARENT);
        memory.SetTextAlign(TA_CENTER | TA_BASELINE);
        memory.TextOut(caption.x, caption.y, text);
        // Takes narrowed out of the DC before it is destroyed at the end of this block.
        memory.SelectObject(oldFont);
    }
    target->BitBlt(item->rcItem.left, item->rcItem.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldCanvas);
}

void COrvHoverBmpButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&track);
    }
    CBitmapButton::OnMouseMove(flags, point);
}

void COrvHoverBmpButton::OnMouseHover(UINT flags, CPoint point) {
    (void)flags, (void)point;
    m_bHover = TRUE;
    Invalidate(FALSE);
}

void COrvHoverBmpButton::OnMouseLeave() {
    // The leave ends the tracking request, so the next move must make a new one.
    m_bTracking = FALSE;
    m_bHover = FALSE;
    Invalidate(FALSE);
}

void COrvHoverBmpButton::OnLButtonDblClk(UINT flags, CPoint point) {
    // The second press of a fast pair arrives as a double click; sent on as a plain press, it
    // works the button again.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void COrvHoverBmpButton::OnKillFocus(CWnd* newFocus) {
    // Gives up the mouse if the button loses focus while held down.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CBitmapButton::OnKillFocus(newFocus);
}

BOOL COrvHoverBmpButton::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return TRUE;
}
