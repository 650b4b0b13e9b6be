// COrvSelBmpButton: a picture button showing one of its bitmap sets; a click
// steps a linked drop-down list forward (wrapping to its first item) or a
// linked slider back (wrapping to its last position) and shows the set of
// the new index.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "skinui/controls/button_bmp_set.h"

#include <memory>
#include <vector>

class COrvSelBmpButton : public CButton {
public:
    COrvSelBmpButton();

    // Loads a set under `index`; it becomes the current set.
    BOOL AddBmpSet(int index, LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled);
    int GetSetCount() const { return m_nSets; }
    int GetCurrentSet() const { return m_nCurrent; }
    // Makes the set of `index` current (no repaint; the page repaints).
    void SelectSet(int index);

    void LinkList(CComboBox* list);
    void LinkSlider(CSliderCtrl* slider);
    // Shows the set of the linked slider's position; nothing without sets,
    // slider or a set under that index.
    void FollowSlider();

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newFocus) override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    CMap<int, int, COrvButtonBmpSet*, COrvButtonBmpSet*> m_sets;
    std::vector<std::unique_ptr<COrvButtonBmpSet>> m_ownedSets;
    int m_nSets = 0;
    int m_nCurrent = -1;
    CComboBox* m_pList = nullptr;
    CSliderCtrl* m_pSlider = nullptr;
    BOOL m_bTracking = FALSE;
    BOOL m_bHover = FALSE;
};
