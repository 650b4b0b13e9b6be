// The ordered dithers "Standard", "Brighten" (8 x 8) and "Low Res"
// (16 x 16): a pixel fires when its grey is below the threshold of its row
// phase and of its distance from the row's end.
#include "render/raster/dither.h"

#include "common/record.h"
#include "render/raster/bit_row_writer.h"

#include <atomic>

namespace orvale::render {

using namespace orvale::common;

namespace {

constexpr BYTE kStandard[8][8] = {
    {255, 249, 206, 31, 8, 1, 73, 164},     {231, 239, 198, 39, 14, 23, 64, 173},
    {181, 189, 148, 98, 48, 56, 106, 139},  {94, 85, 119, 135, 227, 219, 160, 127},
    {8, 1, 77, 169, 255, 249, 210, 35},     {19, 27, 69, 177, 235, 243, 202, 44},
    {52, 60, 110, 144, 185, 194, 152, 102}, {223, 214, 156, 123, 89, 81, 114, 131},
};

constexpr BYTE kBrighten[8][8] = {
    {255, 221, 143, 17, 4, 1, 39, 96},   {179, 197, 133, 21, 7, 12, 34, 104},
    {113, 122, 79, 50, 25, 30, 54, 73},  {47, 45, 59, 70, 171, 158, 91, 64},
    {4, 1, 41, 100, 255, 237, 147, 19},  {9, 14, 36, 108, 187, 207, 137, 23},
    {27, 32, 54, 76, 117, 127, 83, 52},  {165, 153, 87, 62, 47, 43, 57, 67},
};

constexpr BYTE kLowRes[16][16] = {
    {0, 223, 48, 207, 14, 237, 62, 221, 3, 226, 51, 210, 13, 236, 61, 220},
    {175, 80, 128, 96, 189, 94, 141, 110, 178, 83, 130, 99, 188, 93, 140, 109},
    {191, 32, 239, 16, 205, 46, 253, 30, 194, 35, 242, 19, 204, 45, 252, 29},
    {112, 143, 64, 159, 126, 157, 78, 173, 115, 146, 67, 162, 125, 156, 77, 172},
    {11, 234, 59, 218, 5, 228, 53, 212, 8, 231, 56, 215, 6, 229, 54, 213},
    {186, 91, 138, 107, 180, 85, 132, 101, 183, 88, 135, 104, 181, 86, 133, 102},
    {202, 43, 250, 27, 196, 37, 244, 21, 199, 40, 247, 24, 197, 38, 245, 22},
    {123, 154, 75, 170, 117, 148, 69, 164, 120, 151, 72, 167, 118, 149, 70, 165},
    {12, 235, 60, 219, 2, 225, 50, 209, 15, 238, 63, 222, 1, 224, 49, 208},
    {187, 92, 139, 108, 177, 82, 129, 98, 190, 95, 142, 111, 176, 81, 128, 97},
    {203, 44, 251, 28, 193, 34, 241, 18, 206, 47, 254, 31, 192, 33, 240, 17},
    {124, 155, 76, 171, 114, 145, 66, 161, 127, 158, 79, 174, 113, 144, 65, 160},
    {7, 230, 55, 214, 9, 232, 57, 216, 4, 227, 52, 211, 10, 233, 58, 217},
    {182, 87, 134, 103, 184, 89, 136, 105, 179, 84, 131, 100, 185, 90, 137, 106},
    {198, 39, 246, 23, 200, 41, 248, 25, 195, 36, 243, 20, 201, 42, 249, 26},
    {119, 150, 71, 166, 121, 152, 73, 168, 116, 147, 68, 163, 122, 153, 74, 169},
};

// Unsigned, so that its wrap-around keeps the phase (8 and 16 divide 2^32).
std::atomic<std::uint32_t> g_orderedRow{0};

template <LONG N>
void ThresholdRow(const BYTE* thresholds, BYTE* bits, const RowInput& in) {
    constexpr LONG mask = N - 1;
    const LONG cx = in.Cx;
    const BYTE* p = in.Pixels;
    if (in.Kind == RowKind::Gray) {
        WriteBitRow(bits, in.Start, cx, [=](LONG x) { return p[x] >= thresholds[(cx - x) & mask]; });
        return;
    }
    // grey >= T exactly when the weighted sum in thousandths reaches
    // 1000 T, except on the thousandth itself, where the double sum may
    // fall just short: only there is the grey worked out.
    unsigned scaled[N];
    for (LONG i = 0; i < N; ++i) scaled[i] = 1000u * thresholds[i];
    WriteBitRow(bits, in.Start, cx, [=, &scaled](LONG x) {
        const BYTE* px = p + 3 * x;
        const unsigned weighted = 587u * px[1] + 299u * px[0] + 114u * px[2];
        const unsigned limit = scaled[(cx - x) & mask];
        if (weighted != limit) return weighted > limit;
        return GreyValue(px[0], px[1], px[2]) >= thresholds[(cx - x) & mask];
    });
}

}  // namespace

std::uint32_t OrderedDitherRow() { return g_orderedRow.load(std::memory_order_relaxed); }

void AdvanceOrderedRow() { g_orderedRow.fetch_add(1, std::memory_order_relaxed); }

void OrderedRow(LONG mode, std::uint32_t row, BYTE* bits, const RowInput& input) {
    switch (mode) {
    case kDitherStandard:
        ThresholdRow<8>(kStandard[row % 8], bits, input);
        return;
    case kDitherBrighten:
        ThresholdRow<8>(kBrighten[row % 8], bits, input);
        return;
    default:
        ThresholdRow<16>(kLowRes[row % 16], bits, input);
        return;
    }
}

}  // namespace orvale::render
