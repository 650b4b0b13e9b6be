// The grey value of every colour against the double-precision formula, and
// the 3D depth row.
#include "render/raster/dither.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvale::render;

namespace {

// The formula as written, evaluated in double precision in its order.
int FormulaGrey(int red, int green, int blue) {
    // volatile has each partial sum stored and read back as a double, so no wider intermediate is
    // carried into the next addition. Keep the order green, red, blue: the rounding of each step
    // decides colours such as 128, 128, 128.
    volatile double sum = 0.587 * green;
    sum = sum + 0.299 * red;
    sum = sum + 0.114 * blue;
    // The cast drops the fraction and does not round: 76.245 gives 76, and 127.99999999999999
    // gives 127.
    return static_cast<int>(sum);
}

TEST(GreyValue, EqualsTheDoubleFormulaForEveryColour) {
    long mismatches = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                if (GreyValue(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)) !=
                    FormulaGrey(r, g, b)) {
                    // Prints the first four colours that differ and only counts the rest, so a
                    // wrong formula does not flood the log with millions of lines.
                    if (++mismatches < 5) ADD_FAILURE() << "colour " << r << "," << g << "," << b;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GreyValue, ExactThousandthsThatRoundBelow) {
    const struct {
        BYTE r, g, b;
        int grey;
    } cases[] = {
        {255, 255, 255, 255},
        {128, 128, 128, 127},  // 127.99999999999999
        {200, 200, 200, 200},
        {0, 0, 0, 0},
        {255, 255, 254, 254},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GreyValue(c.r, c.g, c.b), c.grey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// Depth is 255 minus the truncated grey, so 128, 128, 128 with its grey of 127 gives 128, not 127.
TEST(DepthRow, IsTheInvertedGrey) {
    const struct {
        BYTE r, g, b;
        BYTE depth;
    } cases[] = {
        {255, 255, 255, 0},
        {0, 0, 0, 255},
        {128, 128, 128, 128},
        {200, 200, 200, 55},
        {255, 0, 0, 255 - 76},  // 0.299 x 255 = 76.245
        {0, 255, 0, 255 - 149},
        {0, 0, 255, 255 - 29},
    };
    std::vector<BYTE> rgb;
    for (const auto& c : cases) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    // One byte more than there are pixels holds the guard checked at the end.
    std::vector<BYTE> depth(std::size(cases) + 1, 0xEE);
    DepthRow(depth.data(), rgb.data(), static_cast<LONG>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(depth[i], cases[i].depth) << "pixel " << i;
    EXPECT_EQ(depth.back(), 0xEE);  // nothing past the row
}

}  // namespace
