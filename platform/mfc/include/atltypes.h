// Points, sizes and rectangles as value types over POINT, SIZE and RECT.
#pragma once

#include "windef.h"

// Adds no data and no virtual functions, so a CSize keeps the layout of a SIZE and converts to and
// from one without a cast.
class CSize : public SIZE {
public:
    CSize() noexcept : SIZE{0, 0} {}
    CSize(int x, int y) noexcept : SIZE{x, y} {}
    CSize(SIZE s) noexcept : SIZE(s) {}
    bool operator==(const SIZE& o) const noexcept { return cx == o.cx && cy == o.cy; }
};

class CPoint : public POINT {
public:
    CPoint() noexcept : POINT{0, 0} {}
    CPoint(int x0, int y0) noexcept : POINT{x0, y0} {}
    CPoint(POINT p) noexcept : POINT(p) {}
    // A point packed into an LPARAM (x in the low word, y in the high word, signed).
    explicit CPoint(LPARAM packed) noexcept
        : POINT{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}
    void Offset(int dx, int dy) noexcept { x += dx, y += dy; }
    bool operator==(const POINT& o) const noexcept { return x == o.x && y == o.y; }
    CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
};

// Left and top belong to the rectangle, right and bottom lie just outside it. Nothing here swaps
// inverted edges, so callers must pass them in order.
class CRect : public RECT {
public:
    CRect() noexcept : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    CRect(const RECT& r) noexcept : RECT(r) {}
    // The point (10, 20) with the size 30 by 40 gives the edges 10, 20, 40, 60.
    CRect(POINT topLeft, SIZE size) noexcept : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    // No 1 is added, as right is exclusive: edges 2 and 7 give 5. Inverted edges give a negative
    // width.
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    CPoint TopLeft() const noexcept { return CPoint(left, top); }
    CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    // Integer division drops the fraction towards zero, so edges 0 and 5 give 2.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
    // The exclusive far edges mean that a point on the border of two adjoining rectangles falls in
    // just one of them.
    bool PtInRect(POINT p) const noexcept { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) noexcept { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) noexcept { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
    // Both opposite edges move, so the width grows by twice dx and the height by twice dy.
    void InflateRect(int dx, int dy) noexcept { left -= dx, right += dx, top -= dy, bottom += dy; }
    void DeflateRect(int dx, int dy) noexcept { InflateRect(-dx, -dy); }
    // Takes one inset per side, not coordinates; positive values move that side inwards.
    void DeflateRect(int l, int t, int r, int b) noexcept { left += l, top += t, right -= r, bottom -= b; }
    void MoveToXY(int x, int y) noexcept { OffsetRect(x - left, y - top); }
    bool IntersectRect(const RECT& a, const RECT& b) noexcept;
    bool operator==(const RECT& o) const noexcept {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    operator LPRECT() noexcept { return this; }
    operator const RECT*() const noexcept { return this; }
};

// Takes the larger near edges and the smaller far edges: (0, 0, 10, 10) and (5, 5, 20, 20) give
// (5, 5, 10, 10). Each edge is computed from the same edge of a and b, so either may be this
// rectangle itself.
inline bool CRect::IntersectRect(const RECT& a, const RECT& b) noexcept {
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    // Rectangles that merely touch count as disjoint. The leftover edges may be inverted, so they
    // are zeroed before returning.
    if (IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    return true;
}
