// COrvColorSlider: a trackbar drawn by its own custom draw: a sunken channel
// filled up to the thumb (channel bitmap, channel colour or grey when
// disabled) or a colour gradient, and a thumb of nested rounded rings in the
// normal, hovered or pressed colour. A press in the channel away from the
// thumb jumps the thumb there.
#pragma once

#include "afxcmn.h"

class COrvColorSlider : public CSliderCtrl {
public:
    static constexpr UINT_PTR kKeyTimer = 2;

    COrvColorSlider();

    void SetThumbColors(COLORREF normal, COLORREF hovered, COLORREF pressed);
    void SetGradient(COLORREF start, COLORREF end);
    void SetGradientMode(BOOL on);
    BOOL LoadChannelBitmap(LPCTSTR name);
    void SetBackgroundFill(BOOL on, COLORREF color);

    COLORREF GetCurrentThumbColor() const { return m_crCurrent; }
    const CRect& GetLastChannelRect() const { return m_rcChannel; }

protected:
    BOOL OnNotifyReflect(NMHDR* header, LRESULT* result) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKillFocus(CWnd* newFocus) override;

    void DrawChannel(CDC& dc, const CRect& channel);
    void DrawThumb(CDC& dc, CRect thumb, UINT state);
    void Redraw();

    COLORREF m_crBack = RGB(51, 51, 51);
    COLORREF m_crChannel = RGB(35, 237, 35);
    COLORREF m_crHover = RGB(65, 240, 255);
    COLORREF m_crNormal = RGB(185, 250, 255);
    COLORREF m_crPressed = RGB(20, 135, 255);
    COLORREF m_crCurrent = RGB(185, 250, 255);
    COLORREF m_crGradientStart = RGB(0, 0, 0);
    COLORREF m_crGradientEnd = RGB(255, 255, 255);
    BOOL m_bFillBackground = FALSE;
    BOOL m_bGradient = FALSE;
    BOOL m_bFocus = FALSE;
    BOOL m_bVertical = FALSE;
    BOOL m_bTracking = FALSE;
    CRect m_rcChannel;
    CBitmap m_channelBitmap;
    CBrush m_background;
};
