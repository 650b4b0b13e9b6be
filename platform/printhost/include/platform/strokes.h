// Thin strokes of a page as the print host offers them to a driver's
// DrvStrokePath, band by band, and strokes them itself into the surface
// when the driver does not hook strokes or refuses one.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "platform/engine_paths.h"

#include <optional>
#include <vector>

namespace orvale::printhost {

struct BandTarget;

// One subpath in page device pixels (28.4 fixed point); a closed figure
// without its first point repeated at the end, as GDI hands it over.
using PathFigure = platform::PathFigure;

struct ThinStroke {
    std::vector<PathFigure> figures;
    COLORREF color = 0;
    std::vector<double> dash;  // on, off, ... lengths in device pixels; empty: solid
    double dashPhase = 0;      // device pixels into the pattern where the line starts
    bool alternate = false;    // every other pixel on (LA_ALTERNATE)
    // The clip in device pixels (left and top inclusive, right and bottom
    // exclusive), when the path reaches outside it.
    std::optional<RECTL> clip;
    // A clip of several rectangles (their union); with `clip` as well, the
    // part of the union inside it.
    std::vector<RECTL> clipRegion;
};

// A point in device pixels; fractions are kept to a sixteenth of a pixel.
struct PixelPoint {
    double x = 0;
    double y = 0;
};

ORV_PLATFORM_API PathFigure MakeFigure(const std::vector<PixelPoint>& points, bool closed);

// The figure as a polyline: Bezier figures (a start point, then two
// control points and an end point per curve) flattened into short lines.
ORV_PLATFORM_API PathFigure FlattenFigure(const PathFigure& figure);

// The rectangles of page pixels the stroke may touch inside `area`: the
// area itself when the stroke has no clip of its own.
ORV_PLATFORM_API std::vector<RECTL> StrokeClip(const ThinStroke& stroke, RECTL area);

// Strokes the figures into the band as one-pixel lines, as GDI draws what
// a driver leaves to it: lines between the rounded points, each without its
// last pixel, dashed or alternating as the stroke asks, only inside the band
// and the stroke's clip.
ORV_PLATFORM_API void DrawStroke(const ThinStroke& stroke, const BandTarget& band);

}  // namespace orvale::printhost
