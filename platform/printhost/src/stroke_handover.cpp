/*
 * Hands thin strokes to the driver's stroke hook one band at a time, and draws a stroke itself
 * when there is no hook or the hook returns zero. OfferStrokes copies the figures into band
 * coordinates, skips strokes whose bounds miss the clip, then builds the clip, path, brush and
 * line style for the call. The fallback uses the same shifted figures and clip, so both routes
 * share one coordinate system. Points are fixed point with 16 units to a pixel, while clips are
 * whole pixels with right and bottom excluded.
 */
#include "stroke_handover.h"

#include "platform/engine_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace orvale::printhost {

namespace {

// R2_COPYPEN for the foreground and the background: the pen as it is.
constexpr MIX kCopyPen = 13 | (13 << 8);

// Disjoint inputs give an inverted rectangle, such as left 20 with right 10, so the result needs
// an Empty test before use.
RECTL Intersect(const RECTL& a, const RECTL& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// Whether every point lies inside the rectangle (edges included, as the
// driver tests its clip).
bool Inside(const std::vector<PathFigure>& figures, const RECTL& r) {
    for (const PathFigure& f : figures) {
        for (const POINTFIX& p : f.points) {
            if (p.x < r.left * 16 || p.y < r.top * 16 || p.x > r.right * 16 || p.y > r.bottom * 16) return false;
        }
    }
    return true;
}

// Rounds down and adds one on the far side, so a level line at y = 32 spans rows 2 to 3 and does
// not count as empty. With no points the limits stay inverted and the caller's Empty test skips
// the stroke.
RECTL Bounds(const std::vector<PathFigure>& figures) {
    constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
    RECTL b{kMax, kMax, kMin, kMin};
    for (const PathFigure& f : figures) {
        for (const POINTFIX& p : f.points) {
            b.left = std::min(b.left, p.x >> 4);
            b.top = std::min(b.top, p.y >> 4);
            b.right = std::max(b.right, (p.x >> 4) + 1);
            b.bottom = std::max(b.bottom, (p.y >> 4) + 1);
        }
    }
    return b;
}

// The line style in style units, the unit being `step` device pixels.
struct Style {
    LINEATTRS attributes{};
    std::vector<FLOAT_LONG> entries;
};

// Fills the caller's Style in place because pstyle points into its entries: copying the Style or
// growing entries afterwards would leave that pointer on the wrong storage. A solid stroke keeps
// the zeroed attributes.
void MakeStyle(const ThinStroke& stroke, ULONG step, Style& style) {
    style.attributes.fl = stroke.alternate ? LA_ALTERNATE : 0;
    if (stroke.alternate || stroke.dash.empty()) return;
    // Kept at 1 or more because it divides both the dashes and the phase.
    const double unit = std::max<ULONG>(1, step);
    for (double d : stroke.dash) {
        FLOAT_LONG e{};
        // With a unit of 3, dashes of 9 and 5 pixels become 3 and 2 units; the minimum of 1 keeps
        // a short entry from vanishing.
        e.l = std::max<LONG>(1, static_cast<LONG>(std::lround(d / unit)));
        style.entries.push_back(e);
    }
    style.attributes.fl |= LA_STYLED;
    style.attributes.cstyle = static_cast<ULONG>(style.entries.size());
    style.attributes.pstyle = style.entries.data();
    // The phase as whole style units in the high word and the remaining
    // pixels in the low word.
    const auto phase = static_cast<LONG>(std::lround(stroke.dashPhase));
    // With a unit of 3, a phase of 7 splits into whole 2 and rest 1, stored as 0x00020001.
    const LONG whole = phase / static_cast<LONG>(unit), rest = phase % static_cast<LONG>(unit);
    style.attributes.elStyleState.l = (whole << 16) | (rest & 0xFFFF);
}

void SetPixel(const StrokeBand& band, LONG x, LONG y, COLORREF color) {
    const SURFOBJ& s = *band.surface;
    // The lower limit is band.rows, not the bitmap height, so rows past the end of the page stay
    // untouched.
    if (x < 0 || y < 0 || x >= s.sizlBitmap.cx || y >= band.rows) return;
    BYTE* p = static_cast<BYTE*>(s.pvScan0) + static_cast<std::ptrdiff_t>(y) * s.lDelta + static_cast<std::ptrdiff_t>(x) * 3;
    p[0] = GetRValue(color);
    p[1] = GetGValue(color);
    p[2] = GetBValue(color);
}

// What GDI does with a stroke the driver refuses: a one-pixel line into
// the surface, inside the clip.
void DrawStroke(const std::vector<PathFigure>& figures, const RECTL& clip, COLORREF color, const StrokeBand& band) {
    const auto line = [&](POINTFIX a, POINTFIX b) {
        LONG x0 = ((a.x >> 3) + 1) >> 1, y0 = ((a.y >> 3) + 1) >> 1;
        const LONG x1 = ((b.x >> 3) + 1) >> 1, y1 = ((b.y >> 3) + 1) >> 1;
        // Bresenham with dy held negative, so one error term serves both axes. From (0,0) to (3,1)
        // err starts at 2 and the pixels are (0,0), (1,0), (2,1) and (3,1), both ends included.
        const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        LONG err = dx + dy;
        while (true) {
            if (x0 >= clip.left && x0 < clip.right && y0 >= clip.top && y0 < clip.bottom) SetPixel(band, x0, y0, color);
            if (x0 == x1 && y0 == y1) break;
            const LONG e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    };
    for (const PathFigure& f : figures) {
        for (std::size_t i = 1; i < f.points.size(); ++i) line(f.points[i - 1], f.points[i]);
        // With two points the closing line would only retrace the first one.
        if (f.closed && f.points.size() > 2) line(f.points.back(), f.points.front());
    }
}

}  // namespace

void OfferStrokes(PFN_DrvStrokePath strokePath, const StrokedPage& page, const StrokeBand& band) {
    const RECTL bandRect{0, 0, band.surface->sizlBitmap.cx, band.rows};
    for (const ThinStroke& stroke : page.ThinStrokes()) {
        if (stroke.figures.empty()) continue;
        // Band coordinates.
        std::vector<PathFigure> figures = stroke.figures;
        for (PathFigure& f : figures) {
            // In a band starting at row 100, y = 1616 (row 101) becomes 16, which is row 1.
            for (POINTFIX& p : f.points) p.y -= band.top * 16;
        }
        RECTL clip = bandRect;
        if (stroke.clip) clip = Intersect(clip, {stroke.clip->left, stroke.clip->top - band.top, stroke.clip->right, stroke.clip->bottom - band.top});
        if (Empty(clip) || Empty(Intersect(clip, Bounds(figures)))) continue;
        // A stroke that leaves the band needs a real rectangle even without a clip of its own, or
        // the driver would not know to cut it.
        const bool trivial = !stroke.clip && Inside(figures, bandRect);
        platform::ClipObjectPtr pco(trivial ? platform::CreateTrivialClip(bandRect) : platform::CreateRectClip(clip));
        platform::PathObjectPtr ppo = platform::MakePath(figures);
        BRUSHOBJ brush{stroke.color, nullptr, 0};
        POINTL brushOrigin{0, 0};
        Style style;
        MakeStyle(stroke, band.styleStep, style);
        const BOOL taken = strokePath != nullptr &&
                           strokePath(band.surface, ppo.get(), pco.get(), nullptr, &brush, &brushOrigin,
                                      &style.attributes, kCopyPen);
        if (!taken) DrawStroke(figures, clip, stroke.color, band);
    }
}

}  // namespace orvale::printhost
