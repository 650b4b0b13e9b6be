// The dithering pictures, drawn through the driver's row conversions.
#include "skinui/artwork/dither_pictures.h"

#include "skinui/artwork/pictures.h"

#include "render/raster/dither.h"
#include "render/raster/raster_limits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvale::artwork {
namespace {

using render::AdvanceDitherRow;
using render::ConvertRowGray;
using render::DitherState;
using render::kErrorRowLength;
using render::ResetDitherState;

// Makes a grey sample, runs it through the driver's row dithers and puts the resulting dots in a
// frame. The sample is computed afresh for each dithering, then converted one row at a time from
// top to bottom. The dither state carries over between rows, so they cannot be converted out of
// order or independently.
constexpr int kInset = 2;
constexpr Rgb kDot = {18, 22, 30};
constexpr Rgb kBlank = {252, 252, 252};

// The leftmost pixel is the highest bit of its byte: x = 10 tests mask 0x20 in byte 1.
bool WhiteBit(const std::vector<BYTE>& bits, int x) { return (bits[x / 8] & (0x80 >> (x % 8))) != 0; }

}  // namespace

// Needs a width of at least 2, because the ramp divides by width - 1.
Image DitherSample(int width, int height) {
    Image sample(width, height);
    const double ballX = width * 0.22;
    const double ballY = height / 2.0;
    const double ballRadius = height * 0.40;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The ramp runs from black at the left to white at the right.
            double level = 255.0 * x / (width - 1);
            // Distances are taken from the pixel's centre and measured in ball radii, so the ball
            // is where d2 is at most 1.
            const double dx = (x + 0.5 - ballX) / ballRadius;
            const double dy = (y + 0.5 - ballY) / ballRadius;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= 1.0) {
                // A ball lit from the upper left.
                const double dz = std::sqrt(1.0 - d2);
                // Product of the surface normal and the light direction; parts facing away are
                // held at 0 and so get level 30, not black. At the ball's centre the light is
                // 0.67, giving 180.
                const double light = std::max(0.0, (-0.5 * dx - 0.55 * dy + 0.67 * dz));
                level = 30.0 + 225.0 * std::min(1.0, light);
            }
            sample.Set(x, y, Grey(static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0))));
        }
    }
    return sample;
}

Image DitheredSample(long ditherMode, int width, int height) {
    const Image sample = DitherSample(width, height);
    // One buffer for three error rows. The state keeps a pointer into it, so it must not be
    // resized while rows are converted.
    std::vector<LONG> errorRows(3 * static_cast<std::size_t>(kErrorRowLength));
    DitherState state{errorRows.data(), 0, 1, 2};
    ResetDitherState(state);
    std::vector<BYTE> grey(static_cast<std::size_t>(width));
    // A bit per pixel rounded up to bytes, plus one byte: 133 pixels give 17 + 1 = 18.
    std::vector<BYTE> bits(static_cast<std::size_t>(width + 7) / 8 + 1);
    Image dithered(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) grey[x] = sample.At(x, y).r;
        // Clears the previous row's dots before the buffer is used again.
        std::fill(bits.begin(), bits.end(), BYTE{0});
        ConvertRowGray(state, static_cast<LONG>(ditherMode), bits.data(), grey.data(), width);
        AdvanceDitherRow(state, static_cast<LONG>(ditherMode));
        for (int x = 0; x < width; ++x) dithered.Set(x, y, WhiteBit(bits, x) ? kBlank : kDot);
    }
    return dithered;
}

Image DitherPicture(const Image& dithered, State state) {
    // Adds the inset on both sides: 129 by 40 dots ask for a picture of 133 by 44.
    return FramedPicture(dithered.Width() + 2 * kInset, dithered.Height() + 2 * kInset, state, dithered);
}

}  // namespace orvale::artwork
