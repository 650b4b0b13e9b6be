// The stamp's shoulder: the fill level, the shoulder width in pixels, the
// ramp of levels by distance from a standing pixel and the corner table
// that gives the diagonal distances a square measure.
#include "render/stamp/stamp.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orvale::render {

namespace {

bool KnownResolution(LONG dpi) {
    for (const LONG known : {75, 150, 200, 300, 400, 600, 1200})
        if (dpi == known) return true;
    return false;
}

// The ramp rises along a Bresenham line from (0, e) to (S0, F), one entry
// per pixel of distance, starting at entry W + 1.
void WriteRampLine(BYTE* ramp, LONG first, LONG s0, LONG fill) {
    const LONG e = static_cast<LONG>(0.2 * fill);
    const LONG d = fill - e;
    LONG level = e;
    LONG entry = first;
    if (fill <= s0) {
        // The distance is the major axis: one entry per step.
        LONG error = 2 * d - s0;
        for (LONG i = 0; i < s0; ++i) {
            while (error >= 0) {
                ++level;
                error -= 2 * s0;
            }
            ramp[entry++] = static_cast<BYTE>(level);
            error += 2 * d;
        }
    } else {
        // The level is the major axis: an entry only where the distance
        // steps on; S0 entries in all.
        LONG error = 2 * s0 - d;
        for (LONG i = 0; i < d; ++i) {
            while (error >= 0) {
                ramp[entry++] = static_cast<BYTE>(level);
                error -= 2 * d;
            }
            ++level;
            error += 2 * s0;
        }
    }
}

}  // namespace

BYTE StampFillLevel(LONG rasterPower) {
    const LONG level = std::clamp<LONG>(rasterPower, 0, 100) * 255 / 100;
    return static_cast<BYTE>(level);
}

LONG StampShoulderPixels(LONG shoulderMils, LONG dpi) {
    if (!KnownResolution(dpi)) return 0;
    const double pixels = std::floor(shoulderMils / 1000.0 / (1.0 / dpi) + 0.5);
    // The shoulder reaches the driver unchecked; no wider shoulder than the
    // ramp holds can be stamped.
    return static_cast<LONG>(std::clamp(pixels, 0.0, static_cast<double>(kStampMaxShoulder)));
}

void BuildStampRamp(StampPageState& stamp) {
    // Widening, shoulder and resolution come from the record as the
    // application set them. Whatever they say, S stays within the 73-entry
    // ramp, the 72 x 72 corner table and the ring of 2 x 72 rows.
    stamp.Widening = std::clamp<LONG>(stamp.Widening, 0, kStampMaxShoulder);
    stamp.Shoulder0 = std::clamp<LONG>(stamp.Shoulder0, 0, kStampMaxShoulder - stamp.Widening);
    stamp.Shoulder = stamp.Shoulder0 + stamp.Widening;

    std::fill(std::begin(stamp.Ramp), std::end(stamp.Ramp), BYTE{0});
    WriteRampLine(stamp.Ramp, stamp.Widening + 1, stamp.Shoulder0, stamp.Fill);

    for (LONG i = 0; i < kStampMaxShoulder; ++i)
        for (LONG j = 0; j < kStampMaxShoulder; ++j)
            stamp.Corner[i][j] = i < stamp.Shoulder && j < stamp.Shoulder ? stamp.Ramp[std::max(i, j)] : BYTE{0};
}

}  // namespace orvale::render
