/*
 * Replaces the trackbar's own painting through its custom-draw notifications and adds hover, press
 * and focus feedback. The mouse and focus handlers store their state in m_crCurrent and m_bFocus,
 * and the next paint turns it into pixels by way of OnNotifyReflect, DrawChannel and DrawThumb.
 * DrawChannel also records m_bVertical and m_rcChannel, on which DrawThumb and OnLButtonDown rely,
 * so the channel has to be painted before they give proper results.
 */
#include "skinui/controls/color_slider.h"

#include "skinui/skin_colors.h"

#include <algorithm>

using namespace orvale::skinui;

namespace {

COLORREF Halved(COLORREF c) { return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2); }

// Each channel at most 225 gains 30.
COLORREF Lightened(COLORREF c) {
    // Above 225 the sum would overflow the channel's byte: 225 becomes 255, 226 stays 226.
    auto up = [](int v) { return v <= 225 ? v + 30 : v; };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

COLORREF Between(COLORREF from, COLORREF to, int step, int steps) {
    // A single step would divide by zero below. From 0 to 255 in 5 steps, step 2 gives 255 * 2 / 4
    // = 127 and step 4 exactly 255.
    if (steps <= 1) return from;
    auto mix = [&](int a, int b) { return a + (b - a) * step / (steps - 1); };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
               mix(GetBValue(from), GetBValue(to)));
}

}  // namespace

COrvColorSlider::COrvColorSlider() { m_background.CreateSolidBrush(kPageColor); }

void COrvColorSlider::SetThumbColors(COLORREF normal, COLORREF hovered, COLORREF pressed) {
    // m_crCurrent holds a colour, not a state, so it is matched against the old three before they
    // are overwritten; afterwards a hovered thumb could not be told from a resting one. If two old
    // colours are equal, the first match wins.
    if (m_crCurrent == m_crNormal) m_crCurrent = normal;
    else if (m_crCurrent == m_crHover) m_crCurrent = hovered;
    else if (m_crCurrent == m_crPressed) m_crCurrent = pressed;
    m_crNormal = normal;
    m_crHover = hovered;
    m_crPressed = pressed;
}

void COrvColorSlider::SetGradient(COLORREF start, COLORREF end) {
    m_bGradient = TRUE;
    m_crGradientStart = start;
    m_crGradientEnd = end;
    Redraw();
}

void COrvColorSlider::SetGradientMode(BOOL on) {
    m_bGradient = on;
    Redraw();
}

BOOL COrvColorSlider::LoadChannelBitmap(LPCTSTR name) {
    m_channelBitmap.DeleteObject();
    return m_channelBitmap.LoadBitmap(name);
}

void COrvColorSlider::SetBackgroundFill(BOOL on, COLORREF color) {
    m_bFillBackground = on;
    m_crBack = color;
}

void COrvColorSlider::Redraw() {
    // The setters may run before the window exists, when there is nothing to invalidate.
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

BOOL COrvColorSlider::OnNotifyReflect(NMHDR* header, LRESULT* result) {
    if (header->code != static_cast<UINT>(NM_CUSTOMDRAW)) return FALSE;
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    CDC* dc = CDC::FromHandle(draw->hdc);
    switch (draw->dwDrawStage) {
        // Without this answer the trackbar sends no item stages, and neither DrawChannel nor
        // DrawThumb would run.
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW;
            return TRUE;
        case CDDS_PREERASE:
        case CDDS_POSTERASE:
            *result = CDRF_SKIPDEFAULT;
            return TRUE;
        case CDDS_ITEMPREPAINT:
            // Skipping the default for channel and thumb keeps the trackbar from painting its own
            // over them; other items, such as the tics, keep the standard look.
            if (draw->dwItemSpec == TBCD_CHANNEL) {
                DrawChannel(*dc, CRect(draw->rc));
                *result = CDRF_SKIPDEFAULT;
            } else if (draw->dwItemSpec == TBCD_THUMB) {
                DrawThumb(*dc, CRect(draw->rc), draw->uItemState);
                *result = CDRF_SKIPDEFAULT;
            } else {
                *result = CDRF_DODEFAULT;
            }
            return TRUE;
        default:
            *result = CDRF_DODEFAULT;
            return TRUE;
    }
}

void COrvColorSlider::DrawChannel(CDC& dc, const CRect& channel) {
    CRect client;
    GetClientRect(&client);
    if (m_bFillBackground) {
        CRect fill = client;
        if (m_bFocus) fill.DeflateRect(1, 1);
        dc.FillSolidRect(&fill, m_crBack);
    }
    m_rcChannel = channel;
    m_bVertical = client.Width() < client.Height();
    const BOOL enabled = IsWindowEnabled();
    CBrush brush;
    if (!enabled) brush.CreateSolidBrush(RGB(128, 128, 128));
    else if (m_channelBitmap.m_hObject != nullptr) brush.CreatePatternBrush(&m_channelBitmap);
    else brush.CreateSolidBrush(m_crChannel);
    const int minimum = GetRangeMin(), maximum = GetRangeMax(), position = GetPos();
    if (!m_bVertical) {
        CRect edge = channel;
        edge.InflateRect(0, 1);
        dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
        if (m_bGradient) {
            for (int x = channel.left; x < channel.right; ++x)
                dc.FillSolidRect(x, channel.top, 1, channel.Height(),
                                 Between(m_crGradientStart, m_crGradientEnd, x - channel.left, channel.Width()));
            return;
        }
        const int right = (maximum == 0 || maximum == minimum)
                              ? 9
                              : channel.Width() * (position - minimum) / (maximum - minimum) + 9;
        const CRect filled(channel.left, channel.top, std::min<int>(right, channel.right), channel.bottom);
        if (!filled.IsRectEmpty()) dc.FillRect(&filled, &brush);
        return;
    }
    CRect edge = channel;
    edge.InflateRect(1, 0);
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    if (m_bGradient && enabled) {
        // Rows run upwards, so the start colour lies at the bottom: at a height of 100 the bottom
        // row is step 0 and the top row step 99, which is the end colour.
        for (int y = channel.bottom - 1; y >= channel.top; --y)
            dc.FillSolidRect(channel.left, y, channel.Width(), 1,
                             Between(m_crGradientStart, m_crGradientEnd, channel.bottom - 1 - y, channel.Height()));
        return;
    }
    const int top = maximum == 0 ? 9 : position * channel.Height() / maximum + 9;
    const CRect filled(channel.left, std::max<int>(top, channel.top), channel.right, channel.bottom);
    if (!filled.IsRectEmpty()) dc.FillRect(&filled, &brush);
}

void COrvColorSlider::DrawThumb(CDC& dc, CRect thumb, UINT state) {
    // OnMouseMove puts the hover or normal colour back during a drag, so the pressed one is set
    // again at each paint while the thumb is held.
    if (state & CDIS_SELECTED) m_crCurrent = m_crPressed;
    const BOOL enabledGradient = m_bGradient && IsWindowEnabled();
    if (m_crCurrent == m_crNormal && !m_bFocus && !enabledGradient) return;  // resting: the channel alone
    if (!m_bGradient) {
        const int width = thumb.Width(), height = thumb.Height();
        // The longer side is cut to the shorter one around the centre: a thumb 11 wide and 21 high
        // starts 5 lower and ends 11 below that.
        if (width > height) {
            thumb.left += (width - height) / 2;
            thumb.right = thumb.left + height;
        } else if (height > width) {
            thumb.top += (height - width) / 2;
            thumb.bottom = thumb.top + width;
        }
        if (!m_bVertical) thumb.OffsetRect(-1, 0);
    } else if (m_bVertical) {
        thumb.DeflateRect(1, 0);
    } else {
        thumb.DeflateRect(0, 1);
    }
    // Enough rings to reach the middle: a height of 11 gives 6 rings, 11, 9, 7, 5, 3 and 1 high. A
    // height of 10 also counts 6, but the sixth would be empty and the loop stops first.
    const int rings = (m_bVertical ? thumb.Width() : thumb.Height()) / 2 + 1;
    COLORREF color = Halved(m_crCurrent);
    for (int ring = 0; ring < rings && !thumb.IsRectEmpty(); ++ring) {
        CPen pen(PS_SOLID, 1, color);
        CBrush brush(color);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.RoundRect(&thumb, CPoint(2, 2));
        // The old pen and brush go back before the locals are destroyed, as GDI does not delete an
        // object that is still selected.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        if (m_bVertical) thumb.DeflateRect(1, 0);
        else thumb.DeflateRect(0, 1);
        color = Lightened(color);
    }
}

HBRUSH COrvColorSlider::CtlColor(CDC* dc, UINT ctlColor) {
    (void)dc, (void)ctlColor;
    return m_background;
}

void COrvColorSlider::OnMouseMove(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    m_crCurrent = client.PtInRect(point) ? m_crHover : m_crNormal;
    Redraw();
    if (!m_bTracking) {
        // One request lasts until the pointer leaves; OnMouseLeave then clears the flag so that
        // the next move asks again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&track);
    }
    CSliderCtrl::OnMouseMove(flags, point);
}

void COrvColorSlider::OnMouseHover(UINT, CPoint) {
    m_crCurrent = m_crHover;
    Redraw();
}

void COrvColorSlider::OnMouseLeave() {
    m_bTracking = FALSE;
    m_crCurrent = m_crNormal;
    Redraw();
}

void COrvColorSlider::OnLButtonDown(UINT flags, CPoint point) {
    CRect thumb;
    GetThumbRect(&thumb);
    // Before the first paint m_rcChannel is empty and no point lies in it. On a channel 200 long
    // with a range of 0 to 100, a press 50 from its start sets position 25.
    if (m_rcChannel.PtInRect(point) && !thumb.PtInRect(point)) {
        const int length = m_bVertical ? m_rcChannel.Height() : m_rcChannel.Width();
        const int offset = m_bVertical ? point.y - m_rcChannel.top : point.x - m_rcChannel.left;
        if (length > 0) SetPos(GetRangeMax() * offset / length);
        Redraw();
    }
    CSliderCtrl::OnLButtonDown(flags, point);
}

void COrvColorSlider::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    Redraw();
    // Setting the same id again on key repeat restarts the timer rather than adding a second;
    // OnKeyUp ends it.
    SetTimer(kKeyTimer, 200, nullptr);
    CSliderCtrl::OnKeyDown(key, repeat, flags);
}

void COrvColorSlider::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    KillTimer(kKeyTimer);
    CSliderCtrl::OnKeyUp(key, repeat, flags);
}

void COrvColorSlider::OnTimer(UINT_PTR id) {
    if (id == kKeyTimer) Redraw();
    else CSliderCtrl::OnTimer(id);
}

void COrvColorSlider::OnSetFocus(CWnd* oldFocus) {
    // While this is set, DrawThumb shows the thumb even in its resting colour.
    m_bFocus = TRUE;
    CSliderCtrl::OnSetFocus(oldFocus);
}

void COrvColorSlider::OnKillFocus(CWnd* newFocus) {
    m_bFocus = FALSE;
    CSliderCtrl::OnKillFocus(newFocus);
}
