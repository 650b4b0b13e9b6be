// Offering a page's thin strokes to the driver in each band, as GDI calls
// DrvStrokePath for every cosmetic line of a banded page in every band,
// and drawing into the band what the driver hands back.
#pragma once

#include <winddi.h>

#include "platform/thin_strokes.h"

namespace orvale::printhost {

struct StrokeBand {
    SURFOBJ* surface = nullptr;
    LONG top = 0;        // page row of bitmap row 0
    LONG rows = 0;       // rows of the band inside the page
    ULONG styleStep = 1; // device pixels per style unit (GDIINFO denStyleStep)
};

// Calls `strokePath` (null: the driver hooks no strokes) for every stroke
// that reaches into the band; strokes it refuses are drawn 1 pixel wide.
void OfferStrokes(PFN_DrvStrokePath strokePath, const StrokedPage& page, const StrokeBand& band);

}  // namespace orvale::printhost
