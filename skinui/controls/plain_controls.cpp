// The plain skinned controls: check box, bitmap bar and colour swatch.
#include "skinui/controls/plain_controls.h"

#include "skinui/skin_app.h"
#include "skinui/skin_colors.h"

using namespace orvale::skinui;

HBRUSH COrvCheckBox::CtlColor(CDC* dc, UINT ctlColor) {
    (void)ctlColor;
    // Without a live brush this returns null before the DC is touched, which leaves the colours to
    // the parent's own handling.
    if (m_pBackground == nullptr || m_pBackground->m_hObject == nullptr) return nullptr;
    dc->SetBkMode(TRANSPARENT);
    return *m_pBackground;
}

BOOL COrvBmpBar::LoadBarBitmap(LPCTSTR name) {
    m_bitmap.DeleteObject();
    return m_bitmap.LoadBitmap(name);
}

BOOL COrvBmpBar::CreateBarFont() {
    m_font.DeleteObject();
    return CreateSkinFont(m_font, 16, 600, u"MS Sans Serif");
}

void COrvBmpBar::PreSubclassWindow() {
    // The owner-draw type replaces the whole type field, since button types are values and not
    // bits that can be added to one another.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void COrvBmpBar::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect rect(item->rcItem);
    if (m_bitmap.m_hObject != nullptr) {
        CBrush pattern(&m_bitmap);
        dc->FillRect(&rect, &pattern);
    } else {
        dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    }
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    CFont* old = dc->SelectObject(m_font.m_hObject != nullptr ? &m_font : SkinApp().CaptionFont());
    dc->SetTextColor(kCaptionColor);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    // With baseline alignment y is the foot of the letters: a bar 28 high with its top at 0 gives
    // 28 / 2 + 6 = 20.
    dc->TextOut(rect.left + 12, rect.top + rect.Height() / 2 + 6, text);
    dc->SelectObject(old);
}

void COrvColorBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_color);
}

// OnPaint covers the whole client area, so erasing first would only flicker.
BOOL COrvColorBox::OnEraseBkgnd(CDC*) { return TRUE; }
