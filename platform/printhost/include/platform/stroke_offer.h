// Handing a page's strokes to the driver's DrvStrokePath band by band, as
// GDI does for a driver that hooks strokes, and stroking into the surface
// what the driver leaves to GDI.
#pragma once

#include <winddi.h>

#include "platform/page_source.h"

#include <span>

namespace orvale::printhost {

struct StrokeOffer {
    PFN_DrvStrokePath strokePath = nullptr;  // null: the driver does not hook strokes
    bool beziers = false;                    // the driver takes Bezier curves (GCAPS_BEZIERS)
    bool banded = false;
    double styleUnit = 1;                    // pixels per style-array unit, from GDIINFO
};

ORV_PLATFORM_API StrokeOffer MakeStrokeOffer(PFN_DrvStrokePath strokePath, FLONG hooks, const GDIINFO& gdiInfo,
                                             const DEVINFO& devInfo, bool banded);

// Every stroke of the page for the band whose surface `pso` is; `band`
// describes the same surface. Strokes the driver refuses are drawn into
// the band.
ORV_PLATFORM_API void OfferStrokes(const StrokeOffer& offer, std::span<const ThinStroke> strokes, SURFOBJ* pso,
                                   const BandTarget& band);

}  // namespace orvale::printhost
