// The classic look shared by the standard controls.
#include "classic_look.h"

namespace orvale::user::classic {

// Draws the parts that controls have in common onto the caller's device context, with system
// colours read at the time of the call. The helpers build on each other: a list row is a
// highlight, then a text setup, then the text, and a check box starts as a sunken well. Selected
// pens and brushes are put back before returning, but the background mode and text colour set for
// text stay in the device context.
void PaintHighlight(HDC dc, const RECT& r, bool selected) {
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
}

COLORREF ItemTextColor(bool selected, bool disabled) {
    // Disabled is tested first, so an item that is both disabled and selected gets grey text.
    return GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

void UseTransparentText(HDC dc, COLORREF color) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
}

void PaintListRow(HDC dc, const RECT& row, std::u16string_view text, bool selected) {
    PaintHighlight(dc, row, selected);
    UseTransparentText(dc, ItemTextColor(selected));
    RECT area = row;
    area.left += 2;
    // The length is passed explicitly because a string view need not end in a null.
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, kRowTextFormat);
}

void PaintFocusRect(HDC dc, RECT r, int dx, int dy) {
    InflateRect(&r, dx, dy);
    DrawFocusRect(dc, &r);
}

void PaintRaisedFace(HDC dc, const RECT& r) {
    RECT face = r;
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
}

void PaintSunkenWell(HDC dc, const RECT& r, int colorIndex) {
    RECT well = r;
    FillRect(dc, &well, GetSysColorBrush(colorIndex));
    DrawEdge(dc, &well, EDGE_SUNKEN, BF_RECT);
}

void PaintPushFrame(HDC dc, RECT& r, bool isDefault, bool pressed) {
    if (isDefault) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // `r` is the caller's own rectangle, so what the caller draws next falls inside the black
        // frame: 0,0,75,23 becomes 1,1,74,22.
        InflateRect(&r, -1, -1);
    }
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void PaintDropArrow(HDC dc, const RECT& button) {
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // LineTo leaves out its end point, so the rows are 7, 5, 3 and 1 pixels wide. With cx and cy
    // at 10, the first covers x 7 to 13 at y 9 and the last is the pixel 10,12.
    for (int i = 0; i < 4; ++i) {
        MoveToEx(dc, cx - 3 + i, cy - 1 + i, nullptr);
        LineTo(dc, cx + 4 - i, cy - 1 + i);
    }
    SelectObject(dc, oldPen);
}

void PaintScrollArrow(HDC dc, const RECT& button, ArrowDirection direction, bool disabled) {
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Four lines shrinking towards the tip.
    for (int i = 0; i < 4; ++i) {
        switch (direction) {
            case ArrowDirection::Down:
                MoveToEx(dc, cx - 3 + i, cy - 1 + i, nullptr);
                LineTo(dc, cx + 4 - i, cy - 1 + i);
                break;
            case ArrowDirection::Up:
                // Starts with the widest line at the bottom and climbs, covering the same rows, cy
                // - 1 to cy + 2, as the Down arrow.
                MoveToEx(dc, cx - 3 + i, cy + 2 - i, nullptr);
                LineTo(dc, cx + 4 - i, cy + 2 - i);
                break;
            case ArrowDirection::Right:
                MoveToEx(dc, cx - 1 + i, cy - 3 + i, nullptr);
                LineTo(dc, cx - 1 + i, cy + 4 - i);
                break;
            case ArrowDirection::Left:
                MoveToEx(dc, cx + 2 - i, cy - 3 + i, nullptr);
                LineTo(dc, cx + 2 - i, cy + 4 - i);
                break;
        }
    }
    SelectObject(dc, oldPen);
    // Unlike a stock pen this one was created here, and it has to be out of the device context
    // before it is deleted.
    DeleteObject(pen);
}

void PaintScrollChannel(HDC dc, const RECT& r) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int y = r.top; y < r.bottom; ++y) {
        // Odd rows start one pixel further right, which gives a checkerboard anchored to the
        // corner of `r`: x offsets 0, 2, 4 and then 1, 3, 5.
        for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) SetPixel(dc, x, y, light);
    }
}

void PaintCheckMark(HDC dc, RECT box, bool radio, UINT check) {
    if (radio) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (check == BST_CHECKED) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        return;
    }
    PaintSunkenWell(dc, box, check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check != BST_UNCHECKED) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        // Three strokes, each a pixel lower, make the tick three pixels thick. The offsets are
        // fixed from the top left corner, so the tick does not grow with the box.
        for (int d = 0; d < 3; ++d) {
            MoveToEx(dc, box.left + 3, box.top + 5 + d, nullptr);
            LineTo(dc, box.left + 5, box.top + 7 + d);
            LineTo(dc, box.left + 10, box.top + 2 + d);
        }
        SelectObject(dc, oldPen);
    }
}

}  // namespace orvale::user::classic
