// Lines and filled shapes: LineTo, Polyline, Rectangle, RoundRect, Ellipse,
// and the brush-only FillRect, FrameRect and InvertRect.
#include "raster.h"

#include <cmath>
#include <cstdlib>

using namespace orvale::gdi;

namespace {

// Cosmetic dash patterns in pixels: on, off, on, off ...
struct DashPattern {
    // Even positions are drawn runs and odd ones gaps. The number in use must be even, so that
    // wrapping from the last gap leads back to a drawn run.
    int lengths[6];
    int count;
};
// A null result means the style has no dashes; DrawLine then draws it unbroken. The tables are
// static, so the pointers stay valid for the whole run.
const DashPattern* PatternFor(UINT style) {
    static const DashPattern dash{{18, 6}, 2};
    static const DashPattern dot{{3, 3}, 2};
    static const DashPattern dashDot{{9, 6, 3, 6}, 4};
    static const DashPattern dashDotDot{{9, 3, 3, 3, 3, 3}, 6};
    switch (style) {
        case PS_DASH: return &dash;
        case PS_DOT: return &dot;
        case PS_DASHDOT: return &dashDot;
        case PS_DASHDOTDOT: return &dashDotDot;
        default: return nullptr;
    }
}

void PenStamp(const Canvas& c, int bx, int by, int width, std::uint32_t color) {
    if (width <= 1) {
        PenDot(c, bx, by, color);
        return;
    }
    // The square is centred on the point, with the spare pixel of an even width going right and
    // down: width 3 covers -1 to 1, width 4 covers -1 to 2. DrawBoxShape divides a wide outline
    // the same way.
    const int lo = -(width - 1) / 2;
    for (int y = lo; y < lo + width; ++y)
        for (int x = lo; x < lo + width; ++x) PenDot(c, bx + x, by + y, color);
}

// A line in bitmap pixels from (x0, y0) up to but not including (x1, y1).
void DrawLine(const Canvas& c, int x0, int y0, int x1, int y1) {
    const Pen& pen = *c.State().pen;
    if (pen.style == PS_NULL) return;
    const std::uint32_t color = PenPixel(pen, c.State());
    const std::uint32_t gap = ToPixel(c.State().bkColor);
    // Gaps are painted in the background colour only in OPAQUE mode; otherwise the pixels under
    // them are left alone.
    const bool paintGaps = c.State().bkMode == OPAQUE;
    const DashPattern* dashes = PatternFor(pen.style);
    // The dash position is local, so the pattern starts again with every call, which means at each
    // segment of a Polyline and each side of a box.
    int dashIndex = 0, dashLeft = dashes ? dashes->lengths[0] : 0;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's method for all directions, with dy kept negative so one error term serves both
    // axes. From (0, 0) to (4, 2), dx = 4, dy = -2 and err starts at 2; the points drawn are (0,
    // 0), (1, 1), (2, 1) and (3, 2).
    int err = dx + dy;
    int x = x0, y = y0;
    // The test comes before drawing, so the end point is left out and a line whose ends coincide
    // draws nothing.
    while (x != x1 || y != y1) {
        if (dashes == nullptr) {
            PenStamp(c, x, y, pen.width, color);
        } else {
            const bool on = (dashIndex % 2) == 0;
            // Dashed lines are drawn one pixel wide whatever the pen's width; PenStamp serves
            // unbroken lines only.
            if (on) PenDot(c, x, y, color);
            else if (paintGaps) PenDot(c, x, y, gap);
            // Counts pixels, not length. PS_DOT draws pixels 0 to 2, skips 3 to 5, then wraps to
            // index 0.
            if (--dashLeft == 0) {
                dashIndex = (dashIndex + 1) % dashes->count;
                dashLeft = dashes->lengths[dashIndex];
            }
        }
        // Taken once before either update, so both tests see the same error. Testing the changed
        // err in the second would bend the line.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Whether the centre of pixel (x, y) lies in the box [l, r) x [t, b) with
// corners rounded by ellipse quarters of radii rx, ry.
bool InRoundBox(int x, int y, double l, double t, double r, double b, double rx, double ry) {
    const double cx = x + 0.5, cy = y + 0.5;
    if (cx < l || cx > r || cy < t || cy > b) return false;
    // A radius of zero or less means square corners. The inner test in DrawBoxShape relies on
    // this, because its radii go negative when the pen is wider than the corner.
    if (rx <= 0 || ry <= 0) return true;
    // The offset from the centre of the nearest corner ellipse; a point outside the corner areas
    // returns early as inside. In a 10 by 10 box with radii 5, pixel (0, 0) has offsets of -4.5
    // and a sum of 1.62, so it is outside, while (1, 1) has -3.5 and 0.98 and is inside.
    double ex = 0, ey = 0;
    if (cx < l + rx) ex = cx - (l + rx);
    else if (cx > r - rx) ex = cx - (r - rx);
    else return true;
    if (cy < t + ry) ey = cy - (t + ry);
    else if (cy > b - ry) ey = cy - (b - ry);
    else return true;
    return (ex * ex) / (rx * rx) + (ey * ey) / (ry * ry) <= 1.0;
}

void PaintBrushPixel(const Canvas& c, int x, int y, const Brush& brush) {
    if (!InClip(c.clip, x, y)) return;
    // The brush is asked with device coordinates, not bitmap ones. When it gives no value for a
    // pixel, that pixel keeps its old colour.
    auto p = BrushPixel(brush, c.State(), c.DeviceX(x), c.DeviceY(y));
    if (!p) return;
    const int rop2 = c.State().rop2;
    // Plain copying skips reading the destination; the other raster operations need the old pixel
    // to combine with.
    c.bitmap->Put(x, y, rop2 == R2_COPYPEN ? *p : Rop2(rop2, *p, c.bitmap->Get(x, y)));
}

// Rectangle, RoundRect and Ellipse: the box given in logical units, the pen
// outline inside the box, the interior in the brush.
BOOL DrawBoxShape(HDC hdc, int left, int top, int right, int bottom, double rx, double ry) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return FALSE;
    const Canvas& c = *canvas;
    // Corners may come in any order. After this the box is in bitmap pixels, with the right and
    // bottom edges exclusive.
    RECT box = Normalized(RECT{left + c.dx, top + c.dy, right + c.dx, bottom + c.dy});
    const Pen& pen = *c.State().pen;
    const Brush& brush = *c.State().brush;
    const bool hasPen = pen.style != PS_NULL;
    if (!hasPen) {
        // Without a pen the filled area is one pixel smaller, as on Windows.
        box.right -= 1;
        box.bottom -= 1;
    }
    // Without a pen the outline width is 0, which makes the inner shape equal to the outer one, so
    // every pixel goes to the brush.
    int w = hasPen ? pen.width : 0;
    // A wide outline straddles the edge, so the box grows to hold its outer part: width 4 adds 1
    // at the left and top and 2 at the right and bottom. PS_INSIDEFRAME keeps the box as given.
    if (hasPen && pen.style != PS_INSIDEFRAME && w > 1) {
        box.left -= (w - 1) / 2;
        box.top -= (w - 1) / 2;
        box.right += w / 2;
        box.bottom += w / 2;
    }
    // An empty box counts as success, not as an error.
    if (IsEmpty(box)) return TRUE;
    const double l = box.left, t = box.top, r = box.right, b = box.bottom;
    const std::uint32_t penColor = hasPen ? PenPixel(pen, c.State()) : 0;
    const bool styled = PatternFor(pen.style) != nullptr;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (!InRoundBox(x, y, l, t, r, b, rx, ry)) continue;
            // Pixels in the outer shape but not in the shape shrunk by the pen width form the
            // outline. If the pen is wider than half the box, the shrunk edges cross, as with a
            // box 4 wide and a pen of 3 where they become 3 and 1; no pixel passes and the whole
            // box is outline.
            const bool inner = InRoundBox(x, y, l + w, t + w, r - w, b - w, rx - w, ry - w);
            if (inner) PaintBrushPixel(c, x, y, brush);
            else if (!styled) PenDot(c, x, y, penColor);
        }
    }
    // The loop leaves the edge pixels of a dashed pen unpainted, and the four sides are drawn
    // here. Each line omits its end point, which the next one starts with, so in a box at least
    // two pixels wide and high each corner is drawn once.
    if (styled && rx <= 0) {
        DrawLine(c, box.left, box.top, box.right - 1, box.top);
        DrawLine(c, box.right - 1, box.top, box.right - 1, box.bottom - 1);
        DrawLine(c, box.right - 1, box.bottom - 1, box.left, box.bottom - 1);
        DrawLine(c, box.left, box.bottom - 1, box.left, box.top);
    }
    return TRUE;
}

// FillRect and friends take a brush handle or a system colour index + 1.
std::shared_ptr<Brush> ResolveBrush(HBRUSH hbr) {
    const auto value = reinterpret_cast<std::uintptr_t>(hbr);
    // Window code passes values such as COLOR_WINDOW + 1 in place of a handle: 6 stands for index
    // 5. This works only as long as real handles lie outside 1 to COLOR_MENUBAR + 1.
    if (value >= 1 && value <= COLOR_MENUBAR + 1) return FindBrush(GetSysColorBrush(static_cast<int>(value - 1)));
    return FindBrush(hbr);
}

}  // namespace

extern "C" {

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return FALSE;
    // A reference into the device context's state, so the assignment below moves the real current
    // position. It is kept in logical units; storing the shifted point would add the offset again
    // on the next call.
    POINT& cp = canvas->State().currentPos;
    DrawLine(*canvas, cp.x + canvas->dx, cp.y + canvas->dy, x + canvas->dx, y + canvas->dy);
    cp = POINT{x, y};
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    if (apt == nullptr || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return FALSE;
    // Each segment stops short of its end, which is the next one's start, so joints are not drawn
    // twice and the very last point is not drawn.
    for (int i = 0; i + 1 < cpt; ++i)
        DrawLine(*canvas, apt[i].x + canvas->dx, apt[i].y + canvas->dy, apt[i + 1].x + canvas->dx,
                 apt[i + 1].y + canvas->dy);
    return TRUE;  // Polyline leaves the current position alone
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return DrawBoxShape(hdc, left, top, right, bottom, 0, 0);
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    // The caller gives the full width and height of the corner ellipse, while DrawBoxShape wants
    // radii. Limiting them to the box keeps opposite corners from overlapping: a width of 100 on a
    // box 40 wide becomes 40, a radius of 20.
    const int w = std::min(std::abs(width), std::abs(right - left));
    const int h = std::min(std::abs(height), std::abs(bottom - top));
    return DrawBoxShape(hdc, left, top, right, bottom, w / 2.0, h / 2.0);
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    // With radii of half the box, the four corner quarters meet in the middle and no straight edge
    // remains.
    return DrawBoxShape(hdc, left, top, right, bottom, std::abs(right - left) / 2.0, std::abs(bottom - top) / 2.0);
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    auto canvas = MakeCanvas(hDC);
    if (!canvas) return 0;
    auto brush = ResolveBrush(hbr);
    // The brush goes through ResolveBrush, so a colour index + 1 is accepted as well as a handle.
    // A null rectangle takes precedence in the error reported.
    if (lprc == nullptr || !brush) {
        SetLastError(lprc == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    FillWithBrush(*canvas, RECT{lprc->left + canvas->dx, lprc->top + canvas->dy, lprc->right + canvas->dx,
                                lprc->bottom + canvas->dy},
                  *brush);
    return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    auto canvas = MakeCanvas(hDC);
    if (!canvas) return 0;
    auto brush = ResolveBrush(hbr);
    if (lprc == nullptr || !brush) {
        SetLastError(lprc == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    const RECT r{lprc->left + canvas->dx, lprc->top + canvas->dy, lprc->right + canvas->dx, lprc->bottom + canvas->dy};
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    // The top and bottom strips take the full width and the side strips leave out those rows, so
    // corners are not filled twice. A frame 10 by 6 has rows 0 and 5 full and sides in rows 1 to
    // 4.
    FillWithBrush(*canvas, RECT{r.left, r.top, r.right, r.top + 1}, *brush);
    FillWithBrush(*canvas, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *brush);
    FillWithBrush(*canvas, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *brush);
    FillWithBrush(*canvas, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *brush);
    return 1;
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
    if (lprc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // DSTINVERT flips the destination's own bits and needs no brush, so inverting the same
    // rectangle twice brings the old pixels back. The rectangle stays in logical units, as PatBlt
    // takes them.
    return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, DSTINVERT);
}

}  // extern "C"
