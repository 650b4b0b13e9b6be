// The page protocol every tab page follows: shown, it loads its controls
// from the working record; hidden, it stores them into the working record;
// destroyed while shown, it stores them too. A page keeps whether it is
// shown. Pages are child dialogs on the page colour.
#pragma once

#include "afxwin.h"

class COrvPageDialog : public CDialog {
public:
    explicit COrvPageDialog(UINT templateId) : CDialog(templateId) {}

    BOOL IsShown() const { return m_bShown; }

protected:
    // The page's own load and store; a page without controls has nothing to move.
    virtual void LoadPage() {}
    virtual void StorePage() {}

    void OnShowWindow(BOOL show, UINT status) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

    CBrush m_pageBrush;
    BOOL m_bShown = FALSE;
};
