/*
 * Assembles the main window and its frame behaviour around the tab strip. The base OnInitDialog
 * runs DoDataExchange, which attaches the button and bar members, so the code that uses them comes
 * after it. The strip is created next, then its first page is shown, which makes that page load
 * from the working record. The record must therefore be filled in before the dialog opens. Later
 * clicks on the close and information buttons arrive through OnCmdMsg.
 */
#include "skinui/main_dialog.h"

#include "skinui/about_box.h"
#include "skinui/captions.h"
#include "skinui/resource_ids.h"
#include "skinui/skin_app.h"

using namespace orvale::skinui;

COrvUIMainDialog::COrvUIMainDialog(CWnd* parent) : CDialog(kMainDialog, parent) {}

void COrvUIMainDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kCloseButton, m_btnClose);
    DDX_Control(dx, kInfoButton, m_btnInfo);
    DDX_Control(dx, kTitleBar, m_titleBar);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
}

BOOL COrvUIMainDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_background.LoadBitmap(u"MAINBK");

    // Without a parent, or with an untitled one, the bar keeps the text of its template.
    if (m_pParentWnd != nullptr && m_pParentWnd->GetWindowTextLength() > 0) {
        // The size passed with this buffer counts the terminator, so a longer title is cut to 255
        // characters.
        WCHAR title[256] = {};
        ::GetWindowTextW(m_pParentWnd->m_hWnd, title, 256);
        m_titleBar.SetWindowText(title);
    }
    m_titleBar.LoadBarBitmap(u"BARTOP");
    m_titleBar.CreateBarFont();
    m_titleBar.ShowWindow(SW_SHOW);

    m_pTabDialog = std::make_unique<COrvTabDialog>(this);
    if (!m_pTabDialog->Create(this)) {
        // Dropping the object makes GetTabDialog return null instead of a strip without a window.
        m_pTabDialog.reset();
        return FALSE;
    }
    m_pTabDialog->SetWindowPos(nullptr, 6, 29, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pTabDialog->ShowWindow(SW_SHOW);

    m_pTabDialog->MarkSelected(0);
    // The pages are placed before the first is shown, so it does not appear elsewhere and jump.
    // The position is relative to the strip, itself at (6, 29): without a border on the strip, the
    // pages start at (6, 66) in this dialog.
    m_pTabDialog->PlacePages(0, 37);
    m_pTabDialog->ShowFirstPage(0);

    m_btnOK.LoadAllBitmaps(u"BTIDLE", u"BTHOT", u"BTDOWN", u"BTDIS");
    m_btnCancel.LoadAllBitmaps(u"BTIDLE", u"BTHOT", u"BTDOWN", u"BTDIS");
    m_btnInfo.LoadAllBitmaps(u"BTINFOIDLE", u"BTINFOHOT", u"BTINFODN", u"BTINFODIS");
    m_btnClose.LoadAllBitmaps(u"BTXIDLE", u"BTXHOT", u"BTXDN", u"BTXDIS");
    for (COrvHoverBmpButton* button : {&m_btnOK, &m_btnCancel, &m_btnInfo, &m_btnClose}) button->SizeToContent();

    const LONG language = WorkingRecord().Language;
    // SetWindowText receives a bare pointer, so the caption functions must return zero-terminated
    // text.
    m_btnOK.SetWindowText(OkCaption(language).data());
    m_btnCancel.SetWindowText(CancelCaption(language).data());
    return TRUE;
}

// Returning TRUE ends the routing of the two skin buttons. OK and Cancel fall through to CDialog,
// whose handlers close the dialog. The close button gives the caller the same IDCANCEL as Cancel.
BOOL COrvUIMainDialog::OnCmdMsg(UINT id, int code) {
    if (code == BN_CLICKED && id == kCloseButton) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (code == BN_CLICKED && id == kInfoButton) {
        ShowAboutBox();
        return TRUE;
    }
    return CDialog::OnCmdMsg(id, code);
}

void COrvUIMainDialog::ShowAboutBox() {
    auto about = std::make_unique<COrvAboutBox>(this);
    about->DoModal();
    about->DestroyWindow();
    about.reset();
}

BOOL COrvUIMainDialog::OnEraseBkgnd(CDC* dc) {
    CRect area;
    dc->GetClipBox(&area);
    if (m_background.m_hObject != nullptr) {
        // A pattern brush tiles from the brush origin of the DC, not from the corner of the area,
        // so a partial repaint lines up with what is already on screen.
        CBrush pattern(&m_background);
        dc->FillRect(&area, &pattern);
    } else {
        dc->FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    }
    // TRUE tells Windows the background is done and keeps the class brush from painting over it.
    return TRUE;
}

void COrvUIMainDialog::OnLButtonDown(UINT flags, CPoint point) {
    CRect bar;
    m_titleBar.GetClientRect(&bar);
    // The rectangle is in the bar's own coordinates and the point in the dialog's, so the test
    // relies on the bar starting at the dialog's top left corner.
    if (bar.PtInRect(point)) SendMessage(WM_SYSCOMMAND, kMoveByCaption, 0);
    CDialog::OnLButtonDown(flags, point);
}
