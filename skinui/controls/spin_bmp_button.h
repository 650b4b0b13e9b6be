// COrvSpinBmpButton: a hover button that moves its slider one position per
// click, and while held: after 300 ms, after 600 ms, then every 50 ms.
#pragma once

#include "afxcmn.h"
#include "skinui/controls/hover_bmp_button.h"

class COrvSpinBmpButton : public COrvHoverBmpButton {
public:
    enum Direction { Decrease = -1, Increase = 1 };
    static constexpr UINT_PTR kRepeatTimer = 1;
    static constexpr UINT kFirstRepeat = 300;
    static constexpr UINT kNextRepeat = 50;

    void LinkSlider(CSliderCtrl* slider, Direction direction);
    // One position in the button's direction, held in range by the slider,
    // reported to the slider's parent as a thumb position (as the user's own
    // move of the slider is) and repainted.
    void MoveSlider();

protected:
    BOOL OnCommandReflect(UINT code) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    CSliderCtrl* m_pSlider = nullptr;
    Direction m_direction = Increase;
    int m_nRepeat = 0;
};
