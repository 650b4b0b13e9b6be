/*
 * Turns clicks and a held press into single steps of a linked slider. A press starts a timer whose
 * ticks call MoveSlider until the release stops it, and the reflected BN_CLICKED makes a step of
 * its own through the same method.
 */
#include "skinui/controls/spin_bmp_button.h"

void COrvSpinBmpButton::LinkSlider(CSliderCtrl* slider, Direction direction) {
    m_pSlider = slider;
    m_direction = direction;
}

void COrvSpinBmpButton::MoveSlider() {
    if (m_pSlider == nullptr || m_pSlider->m_hWnd == nullptr) return;
    m_pSlider->SetPos(m_pSlider->GetPos() + m_direction);
    // Read back because the slider clamps: at a maximum of 100, asking for 101 reports 100.
    const int position = m_pSlider->GetPos();
    const bool vertical = (m_pSlider->GetStyle() & TBS_VERT) != 0;
    if (CWnd* parent = m_pSlider->GetParent())
        parent->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                            reinterpret_cast<LPARAM>(m_pSlider->m_hWnd));
    m_pSlider->Invalidate(FALSE);
}

BOOL COrvSpinBmpButton::OnCommandReflect(UINT code) {
    if (code == BN_CLICKED) MoveSlider();
    return FALSE;  // the page hears of the click too
}

void COrvSpinBmpButton::OnLButtonDown(UINT flags, CPoint point) {
    m_nRepeat = 0;
    SetTimer(kRepeatTimer, kFirstRepeat, nullptr);
    COrvHoverBmpButton::OnLButtonDown(flags, point);
}

void COrvSpinBmpButton::OnLButtonUp(UINT flags, CPoint point) {
    KillTimer(kRepeatTimer);
    m_nRepeat = 0;
    COrvHoverBmpButton::OnLButtonUp(flags, point);
}

void COrvSpinBmpButton::OnTimer(UINT_PTR id) {
    if (id != kRepeatTimer) {
        COrvHoverBmpButton::OnTimer(id);
        return;
    }
    // Ticks 1 and 2 come 300 ms apart; from the second on, setting the same timer id again
    // shortens the period to 50 ms.
    if (++m_nRepeat >= 2) SetTimer(kRepeatTimer, kNextRepeat, nullptr);
    MoveSlider();
}
