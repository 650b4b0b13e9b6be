// Three-dimensional edges (DrawEdge) and focus rectangles (DrawFocusRect)
// in the classic look.
#include "raster.h"

using namespace orvale::gdi;

namespace {

// Paints the classic window decorations straight onto a canvas. DrawEdge builds an edge from up to
// two one-pixel rings, outer before inner, and shrinks its working rectangle after each, so the
// next ring or the middle fill starts just inside. DrawFocusRect inverts pixels in place instead
// of painting a colour. Both move the caller's rectangle by the canvas offset before they touch a
// pixel.
void FillColor(const Canvas& c, RECT r, COLORREF color) {
    Brush brush;
    brush.color = color;
    FillWithBrush(c, r, brush);
}

// One ring of an edge: the top and left lines in `topLeft`, the bottom and
// right lines in `bottomRight`, on the sides the flags ask for.
void DrawRing(const Canvas& c, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
    if (flags & BF_BOTTOM) FillColor(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (flags & BF_RIGHT) FillColor(c, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    if (flags & BF_TOP) FillColor(c, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    if (flags & BF_LEFT) FillColor(c, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
}

// Moves in only the sides that were drawn, so an open side keeps its full extent for the inner
// ring and the middle.
void Shrink(RECT& r, UINT flags) {
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

extern "C" {

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
    if (qrc == nullptr || (grfFlags & BF_DIAGONAL)) {
        // Diagonal edges are not drawn on these surfaces.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return FALSE;
    const Canvas& c = *canvas;
    RECT r{qrc->left + c.dx, qrc->top + c.dy, qrc->right + c.dx, qrc->bottom + c.dy};
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    const bool mono = grfFlags & BF_MONO;
    const bool flat = grfFlags & BF_FLAT;
    const bool soft = grfFlags & BF_SOFT;

    if (outer != 0) {
        COLORREF tl, br;
        // Mono goes before flat and flat before the raised and sunken shades. BF_SOFT only swaps
        // the top-left shades between the outer and the inner ring.
        if (mono) tl = br = GetSysColor(COLOR_WINDOWFRAME);
        else if (flat) tl = br = GetSysColor(COLOR_3DSHADOW);
        else if (outer & BDR_RAISEDOUTER) {
            tl = GetSysColor(soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT);
            br = GetSysColor(COLOR_3DDKSHADOW);
        } else {
            tl = GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW);
            br = GetSysColor(COLOR_3DHILIGHT);
        }
        DrawRing(c, r, grfFlags, tl, br);
        Shrink(r, grfFlags);
    }
    if (inner != 0) {
        COLORREF tl, br;
        if (mono) tl = br = GetSysColor(COLOR_WINDOW);
        else if (flat) tl = br = GetSysColor(COLOR_3DFACE);
        else if (inner & BDR_RAISEDINNER) {
            tl = GetSysColor(soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT);
            br = GetSysColor(COLOR_3DSHADOW);
        } else {
            tl = GetSysColor(soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW);
            br = GetSysColor(COLOR_3DLIGHT);
        }
        DrawRing(c, r, grfFlags, tl, br);
        Shrink(r, grfFlags);
    }
    if (grfFlags & BF_MIDDLE) FillColor(c, r, GetSysColor(mono ? COLOR_WINDOW : COLOR_3DFACE));
    // Hands back what is left inside, in the caller's coordinates: with two full rings, 0,0,100,20
    // becomes 2,2,98,18.
    if (grfFlags & BF_ADJUST) *qrc = RECT{r.left - c.dx, r.top - c.dy, r.right - c.dx, r.bottom - c.dy};
    return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    if (lprc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto canvas = MakeCanvas(hDC);
    if (!canvas) return FALSE;
    const Canvas& c = *canvas;
    const RECT r{lprc->left + c.dx, lprc->top + c.dy, lprc->right + c.dx, lprc->bottom + c.dy};
    if (IsEmpty(r)) return TRUE;
    // A dotted frame inverted into the pixels (every other pixel, aligned
    // to the device grid), so that drawing it twice removes it.
    auto invert = [&](int x, int y) {
        // Device coordinates decide which pixels are dotted, so the pattern does not shift with
        // the canvas offset.
        if (((c.DeviceX(x) + c.DeviceY(y)) & 1) != 0 || !InClip(c.clip, x, y)) return;
        c.bitmap->Put(x, y, ~c.bitmap->Get(x, y) & 0xFFFFFF);
    };
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        // In a frame one pixel high both lines are the same row, and inverting it twice would
        // erase it. The test in the column loop does the same for a width of one.
        if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    // Leaves out the first and last row, whose corners the loop above has already inverted.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
    return TRUE;
}

}  // extern "C"
