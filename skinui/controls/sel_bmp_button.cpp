/*
 * Draws an owner-drawn button from picture sets filed by index, and moves a linked control one
 * step per click. AddBmpSet fills a map for lookup and a vector that owns the sets; m_nCurrent
 * picks the set that DrawItem paints. Clicks, FollowSlider and SelectSet change that index, and an
 * index without a set yields no picture. At most one link is live: linking a list drops the
 * slider, and the reverse.
 */
#include "skinui/controls/sel_bmp_button.h"

using namespace orvale::skinui;

COrvSelBmpButton::COrvSelBmpButton() { m_sets.InitHashTable(17); }

BOOL COrvSelBmpButton::AddBmpSet(int index, LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled) {
    auto set = std::make_unique<COrvButtonBmpSet>();
    const BOOL loaded = set->Load(idle, hot, down, disabled);
    COrvButtonBmpSet* previous = nullptr;
    // A set already under this index is freed and replaced without raising the count, so m_nSets
    // counts distinct indices; a set whose loading failed is filed all the same.
    if (m_sets.Lookup(index, previous)) {
        std::erase_if(m_ownedSets, [&](const auto& owned) { return owned.get() == previous; });
    } else {
        ++m_nSets;
    }
    m_sets.SetAt(index, set.get());
    m_ownedSets.push_back(std::move(set));
    m_nCurrent = index;
    return loaded;
}

void COrvSelBmpButton::SelectSet(int index) { m_nCurrent = index; }

void COrvSelBmpButton::LinkList(CComboBox* list) {
    m_pList = list;
    m_pSlider = nullptr;
}

void COrvSelBmpButton::LinkSlider(CSliderCtrl* slider) {
    m_pSlider = slider;
    m_pList = nullptr;
}

void COrvSelBmpButton::FollowSlider() {
    if (m_nSets == 0 || m_pSlider == nullptr || m_pSlider->m_hWnd == nullptr) return;
    COrvButtonBmpSet* set = nullptr;
    const int position = m_pSlider->GetPos();
    if (!m_sets.Lookup(position, set)) return;
    m_nCurrent = position;
    Invalidate(FALSE);
}

void COrvSelBmpButton::PreSubclassWindow() {
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void COrvSelBmpButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* target = CDC::FromHandle(item->hDC);
    const CRect rect(0, 0, item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top);
    CDC memory;
    memory.CreateCompatibleDC(target);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(target, rect.Width(), rect.Height());
    CBitmap* oldCanvas = memory.SelectObject(&canvas);
    COrvButtonBmpSet* set = nullptr;
    CBitmap* picture = nullptr;
    if (m_sets.Lookup(m_nCurrent, set)) {
        const UINT state = item->itemState;
        if (state & ODS_DISABLED) picture = &set->m_disabled;
        else if (state & ODS_SELECTED) picture = &set->m_down;
        else if ((m_bHover || (state & ODS_FOCUS)) && set->m_hot.m_hObject != nullptr) picture = &set->m_hot;
        else picture = &set->m_idle;
    }
    DrawBitmapOrFace(memory, picture, rect);
    target->BitBlt(item->rcItem.left, item->rcItem.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldCanvas);
}

void COrvSelBmpButton::OnLButtonUp(UINT flags, CPoint point) {
    // Read before the base call, which clears the pushed state; a release outside the button
    // therefore steps nothing.
    const bool wasPressed = (GetState() & BST_PUSHED) != 0;
    CButton::OnLButtonUp(flags, point);
    if (!wasPressed || m_nSets == 0 || m_hWnd == nullptr) return;
    int next = -1;
    if (m_pList != nullptr && m_pList->m_hWnd != nullptr) {
        next = m_pList->GetCurSel() + 1;
        // The list wraps at the number of sets, not of its items: with 3 sets, 2 goes to 3 and so
        // to 0, and no selection (-1) goes to 0.
        if (next >= m_nSets) next = 0;
        m_pList->SetCurSel(next);
        m_pList->Invalidate();
    } else if (m_pSlider != nullptr && m_pSlider->m_hWnd != nullptr) {
        next = m_pSlider->GetPos() - 1;
        // With a range of 0 to 6, position 0 gives -1 and wraps to 6.
        if (next < m_pSlider->GetRangeMin()) next = m_pSlider->GetRangeMax();
        m_pSlider->SetPos(next);
        m_pSlider->Invalidate();
    } else {
        return;
    }
    COrvButtonBmpSet* set = nullptr;
    if (m_sets.Lookup(next, set)) m_nCurrent = next;
    Invalidate(FALSE);
}

void COrvSelBmpButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bTracking) {
        // One request lasts until the mouse leaves, when OnMouseLeave clears the flag so that the
        // next move asks again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&track);
    }
    CButton::OnMouseMove(flags, point);
}

void COrvSelBmpButton::OnMouseHover(UINT, CPoint) {
    m_bHover = TRUE;
    Invalidate(FALSE);
}

void COrvSelBmpButton::OnMouseLeave() {
    m_bTracking = FALSE;
    m_bHover = FALSE;
    Invalidate(FALSE);
}

void COrvSelBmpButton::OnLButtonDblClk(UINT flags, CPoint point) {
    // The second press of a quick pair arrives as a double click; resent as a press, it counts as
    // a click of its own.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void COrvSelBmpButton::OnKillFocus(CWnd* newFocus) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CButton::OnKillFocus(newFocus);
}

BOOL COrvSelBmpButton::OnEraseBkgnd(CDC*) { return TRUE; }
