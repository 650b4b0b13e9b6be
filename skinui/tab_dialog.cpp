/*
 * Runs the tab strip: it creates the pages, files each tab's page and button under one index and
 * swaps pages when a button is clicked. OnInitDialog must have filled the maps before MarkSelected
 * or ShowFirstPage has an effect. Pages do not talk to each other here; hiding one and showing the
 * next passes the settings on through the working record. m_nCurrent remembers which page has to
 * be hidden.
 */
#include "skinui/tab_dialog.h"

#include "skinui/captions.h"
#include "skinui/resource_ids.h"
#include "skinui/skin_app.h"

using namespace orvale::skinui;

COrvTabDialog::COrvTabDialog(CWnd* parent) : CDialog(kTabDialog, parent) {
    // The bucket count has to be set while a map is still empty.
    m_pages.InitHashTable(17);
    m_buttons.InitHashTable(17);
}

BOOL COrvTabDialog::Create(CWnd* parent) { return CDialog::Create(kTabDialog, parent); }

// An index without an entry gives null, which the callers test for.
COrvPageDialog* COrvTabDialog::GetPage(int index) const {
    COrvPageDialog* page = nullptr;
    return m_pages.Lookup(index, page) ? page : nullptr;
}

COrvHoverBmpButton* COrvTabDialog::GetTabButton(int index) const {
    COrvHoverBmpButton* button = nullptr;
    return m_buttons.Lookup(index, button) ? button : nullptr;
}

void COrvTabDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kAdvancedTab, m_btnAdvanced);
    DDX_Control(dx, kColorMapTab, m_btnColorMap);
    DDX_Control(dx, kGeneralTab, m_btnGeneral);
    DDX_Control(dx, kTabBar, m_tabBar);
}

BOOL COrvTabDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tabBar.LoadBarBitmap(u"BARBK");
    m_tabBar.CreateBarFont();
    m_tabBar.ShowWindow(SW_SHOW);

    for (COrvHoverBmpButton* button : {&m_btnGeneral, &m_btnColorMap, &m_btnAdvanced}) {
        button->LoadAllBitmaps(u"BARBTIDLE", u"BARBTHOT", u"BARBTDOWN", u"BARBTDIS");
        button->SizeToContent();
    }
    const LONG language = WorkingRecord().Language;
    m_btnGeneral.SetWindowText(TabCaptionText(language, TabCaption::General).data());
    m_btnColorMap.SetWindowText(TabCaptionText(language, TabCaption::ColorMapping).data());
    m_btnAdvanced.SetWindowText(TabCaptionText(language, TabCaption::Advanced).data());

    m_pGeneral = std::make_unique<COrvGeneralDialog>();
    m_pAdvanced = std::make_unique<COrvAdvancedDialog>();
    m_pColorMap = std::make_unique<COrvColorMapDialog>();
    m_pLoad = std::make_unique<COrvLoadDialog>();
    m_pGeneral->Create(kGeneralPage, this);
    m_pAdvanced->Create(kAdvancedPage, this);
    m_pColorMap->Create(kColorMapPage, this);
    m_pLoad->Create(kLoadPage, this);

    // The maps borrow plain pointers; the members own the pages and buttons. The loops run from 0
    // to m_nTabs - 1, so a new tab needs an entry in both maps under the next index and a higher
    // count.
    m_pages.SetAt(0, m_pGeneral.get());
    m_buttons.SetAt(0, &m_btnGeneral);
    m_pages.SetAt(1, m_pColorMap.get());
    m_buttons.SetAt(1, &m_btnColorMap);
    m_pages.SetAt(2, m_pAdvanced.get());
    m_buttons.SetAt(2, &m_btnAdvanced);
    m_nTabs = 3;
    return TRUE;
}

void COrvTabDialog::MarkSelected(int index) {
    for (int i = 0; i < m_nTabs; ++i)
        if (COrvHoverBmpButton* button = GetTabButton(i)) button->SetSelectedMark(i == index);
}

void COrvTabDialog::PlacePages(int x, int y) {
    // The list comes from the members rather than from m_pages, so that the Load page is moved as
    // well.
    for (CDialog* page : {static_cast<CDialog*>(m_pGeneral.get()), static_cast<CDialog*>(m_pAdvanced.get()),
                          static_cast<CDialog*>(m_pColorMap.get()), static_cast<CDialog*>(m_pLoad.get())})
        if (page != nullptr && page->m_hWnd != nullptr) page->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void COrvTabDialog::ShowFirstPage(int index) {
    // The current index changes only when there is a window to show, so it does not point at a
    // page that failed to be created.
    if (COrvPageDialog* page = GetPage(index); page != nullptr && page->m_hWnd != nullptr) {
        page->ShowWindow(SW_SHOW);
        m_nCurrent = index;
    }
}

BOOL COrvTabDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The high word is the notification code, and 0 is BN_CLICKED. Other notifications go to the
    // base.
    if (HIWORD(wParam) != 0) return CDialog::OnCommand(wParam, lParam);
    const HWND sender = reinterpret_cast<HWND>(lParam);
    for (int index = 0; index < m_nTabs; ++index) {
        COrvHoverBmpButton* button = GetTabButton(index);
        COrvPageDialog* page = GetPage(index);
        if (button == nullptr || page == nullptr) continue;
        // The button is recognised by its window handle, so the control numbers need not follow
        // the tab order.
        if (button->m_hWnd == sender) {
            if (!page->IsWindowVisible()) {
                // The old page must be hidden first. Hiding stores its controls into the working
                // record, and showing the new page loads from that record; the other way round,
                // the new page would show values from before the last edits. Clicking the tab of
                // the visible page skips both steps.
                if (COrvPageDialog* current = GetPage(m_nCurrent)) current->ShowWindow(SW_HIDE);
                page->ShowWindow(SW_SHOW);
                m_nCurrent = index;
            }
            button->SetSelectedMark(TRUE);
        } else {
            button->SetSelectedMark(FALSE);
            // This only marks the button for repainting; it is drawn with the next WM_PAINT.
            button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        }
    }
    return TRUE;
}
