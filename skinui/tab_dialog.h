// COrvTabDialog: the tab strip (resource 1028), a child of the main dialog:
// the tab bar with three tab buttons, and the four pages it creates and
// owns. Tab index 0 is General (button 1030), 1 Color Mapping (1032), 2
// Advanced (1031); the Load page is created but never entered in the maps.
#pragma once

#include "afxtempl.h"
#include "skinui/advanced_page.h"
#include "skinui/color_page.h"
#include "skinui/controls/hover_bmp_button.h"
#include "skinui/controls/plain_controls.h"
#include "skinui/general_page.h"
#include "skinui/load_page.h"

#include <memory>

class COrvTabDialog : public CDialog {
public:
    explicit COrvTabDialog(CWnd* parent = nullptr);

    BOOL Create(CWnd* parent);
    int GetTabCount() const { return m_nTabs; }
    int GetCurrentTab() const { return m_nCurrent; }
    COrvPageDialog* GetPage(int index) const;
    COrvHoverBmpButton* GetTabButton(int index) const;
    // Marks the button of `index` selected (the others not).
    void MarkSelected(int index);
    // Places every page at (x, y) in the strip, keeping size and Z order.
    void PlacePages(int x, int y);
    // Shows the page of `index` and makes it current.
    void ShowFirstPage(int index);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    COrvHoverBmpButton m_btnGeneral;
    COrvHoverBmpButton m_btnColorMap;
    COrvHoverBmpButton m_btnAdvanced;
    COrvBmpBar m_tabBar;
    std::unique_ptr<COrvGeneralDialog> m_pGeneral;
    std::unique_ptr<COrvAdvancedDialog> m_pAdvanced;
    std::unique_ptr<COrvColorMapDialog> m_pColorMap;
    std::unique_ptr<COrvLoadDialog> m_pLoad;
    CMap<int, int, COrvPageDialog*, COrvPageDialog*> m_pages;
    CMap<int, int, COrvHoverBmpButton*, COrvHoverBmpButton*> m_buttons;
    int m_nTabs = 0;
    int m_nCurrent = 0;
};
