/*
 * Carries out the load and store calls of a page and paints its background. m_bShown pairs them: a
 * repeated show does not load over edits in progress, and a page that was hidden before its
 * destruction is not stored twice.
 */
#include "skinui/page_dialog.h"

#include "skinui/skin_colors.h"

using namespace orvale::skinui;

void COrvPageDialog::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (status != 0) return;  // an owner minimised or closing, not the tab strip
    if (show && !m_bShown) {
        m_bShown = TRUE;
        LoadPage();
    } else if (!show && m_bShown) {
        StorePage();
        m_bShown = FALSE;
    }
}

void COrvPageDialog::OnDestroy() {
    // The child controls still exist during WM_DESTROY, so StorePage can read them here.
    if (m_bShown) {
        StorePage();
        m_bShown = FALSE;
    }
    CDialog::OnDestroy();
}

BOOL COrvPageDialog::OnEraseBkgnd(CDC* dc) {
    CRect area;
    dc->GetClipBox(&area);
    dc->FillSolidRect(&area, kPageColor);
    return TRUE;
}

HBRUSH COrvPageDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
    HBRUSH reflected = CDialog::OnCtlColor(dc, control, ctlColor);
    // A control with its own permanent CWnd object may have chosen its brush by reflection, and
    // that choice wins. The page colour below serves the plain template controls.
    if (control != nullptr && control->m_hWnd != m_hWnd && CWnd::FromHandlePermanent(control->m_hWnd) != nullptr &&
        reflected != nullptr)
        return reflected;
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_BTN) {
        // The brush is made on first use and kept as a member, because Windows goes on using the
        // returned handle after this call.
        if (m_pageBrush.m_hObject == nullptr) m_pageBrush.CreateSolidBrush(kPageColor);
        dc->SetBkColor(kPageColor);
        return m_pageBrush;
    }
    return reflected;
}
