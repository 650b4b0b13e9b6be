// Thin strokes as the print host offers them to the driver's stroke call:
// polylines in 28.4 fixed point with their colour, dash pattern and clip,
// and the pages that carry them besides their surface content.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "platform/engine_paths.h"
#include "platform/page_source.h"

#include <optional>
#include <vector>

namespace orvale::printhost {

// One subpath as GDI hands it to a driver without Bezier support: a
// polyline in page device pixels (28.4 fixed point); a closed figure
// without its first point repeated at the end.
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
};

// A page whose thin strokes go to the driver rather than into the surface.
class ORV_PLATFORM_API StrokedPage : public PageSource {
public:
    // In drawing order, in page device pixels.
    virtual const std::vector<ThinStroke>& ThinStrokes() const = 0;
};

}  // namespace orvale::printhost
