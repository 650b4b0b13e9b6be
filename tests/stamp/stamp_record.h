// The record of a stamp piece printed through the print host: a raster job
// with the stamp on, a shoulder of 10 mils widened by 1 and a power of 50,
// in the given stamp mode and engraving direction.
#pragma once

#include "tests/render/render_test_support.h"

namespace orvale::test {

inline JobRecord StampPieceRecord(SHORT width, SHORT length, SHORT dpi, LONG mode, bool bottomUp) {
    JobRecord r = PieceRecord(width, length, dpi);
    r.JobType = kJobRaster;
    r.RasterStamp = 1;
    r.StampMode = mode;
    r.StampShoulder = 10;
    r.StampWidening = 1;
    r.RasterPower = 50;
    r.EngraveDirection = bottomUp ? kEngraveBottomUp : kEngraveTopDown;
    return r;
}

}  // namespace orvale::test
