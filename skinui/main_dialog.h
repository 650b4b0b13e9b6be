// COrvUIMainDialog: the borderless, bitmap-skinned main dialog (resource
// 1030): the title bar (dragged to move the dialog), the information and
// close buttons, the tab strip with the pages, OK and Cancel, on the tiled
// "MAINBK" background.
#pragma once

#include "skinui/controls/hover_bmp_button.h"
#include "skinui/controls/plain_controls.h"
#include "skinui/tab_dialog.h"

#include <memory>

class COrvUIMainDialog : public CDialog {
public:
    explicit COrvUIMainDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    COrvTabDialog* GetTabDialog() const { return m_pTabDialog.get(); }

    static constexpr UINT kMoveByCaption = 0xF012;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCmdMsg(UINT id, int code) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void ShowAboutBox();

    COrvHoverBmpButton m_btnClose;
    COrvHoverBmpButton m_btnInfo;
    COrvBmpBar m_titleBar;
    COrvHoverBmpButton m_btnOK;
    COrvHoverBmpButton m_btnCancel;
    std::unique_ptr<COrvTabDialog> m_pTabDialog;
    CBitmap m_background;
};
