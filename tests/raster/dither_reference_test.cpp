// Every conversion against a plain, pixel-by-pixel model of its rules, over
// rows of photo-like content carried from row to row: the fast conversions
// must give exactly the same bits.
#include "common/record.h"
#include "dither_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace orvale::common;

namespace {

using namespace orvale::test;

// Thresholds for kDitherStandard, picked by ordered row modulo 8 and by distance from the right
// edge modulo 8. A pixel burns when its value is below the threshold. No entry is 0, so a value of
// 0 burns in every cell.
constexpr int kStandardTable[8][8] = {
    {255, 249, 206, 31, 8, 1, 73, 164},
    {231, 239, 198, 39, 14, 23, 64, 173},
    {181, 189, 148, 98, 48, 56, 106, 139},
    {94, 85, 119, 135, 227, 219, 160, 127},
    {8, 1, 77, 169, 255, 249, 210, 35},
    {19, 27, 69, 177, 235, 243, 202, 44},
    {52, 60, 110, 144, 185, 194, 152, 102},
    {223, 214, 156, 123, 89, 81, 114, 131},
};
// Used like kStandardTable. At row 0, column 2 the threshold is 143 instead of 206, so a value of
// 150 stays white here but burns in the standard mode.
constexpr int kBrightenTable[8][8] = {
    {255, 221, 143, 17, 4, 1, 39, 96},
    {179, 197, 133, 21, 7, 12, 34, 104},
    {113, 122, 79, 50, 25, 30, 54, 73},
    {47, 45, 59, 70, 171, 158, 91, 64},
    {4, 1, 41, 100, 255, 237, 147, 19},
    {9, 14, 36, 108, 187, 207, 137, 23},
    {27, 32, 54, 76, 117, 127, 83, 52},
    {165, 153, 87, 62, 47, 43, 57, 67},
};
// This table repeats every 16 rows and columns. Its first cell is 0, and since the comparison is
// strict, even a value of 0 stays white there.
constexpr int kLowResTable[16][16] = {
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

// The channels come red first, and the cast drops the fraction: pure red gives 76.245, hence 76.
// The result must be truncated, not rounded, because a single level can move a pixel across a
// threshold.
int Grey(const BYTE* px) { return static_cast<int>(0.587 * px[1] + 0.299 * px[0] + 0.114 * px[2]); }

// The rules, one pixel at a time, with its own error rows.
class ModelDither {
public:
    // Two spare cells on each side let the widest spread, from x - 2 to x + 2, run past both ends
    // of the row without bounds checks.
    explicit ModelDither(LONG cx) {
        for (auto& row : rows_) row.assign(static_cast<std::size_t>(cx) + 4, 0);
    }

    // bits[x]: 1 white.
    std::vector<int> Row(LONG mode, bool rgb, const BYTE* pixels, LONG cx, std::uint32_t orderedRow) {
        // White is judged on the pixel itself, not on its grey value, so an RGB pixel such as 255,
        // 255, 254 counts as ink.
        auto isWhite = [&](LONG x) {
            return rgb ? (pixels[3 * x] == 255 && pixels[3 * x + 1] == 255 && pixels[3 * x + 2] == 255)
                       : pixels[x] == 255;
        };
        auto value = [&](LONG x) { return rgb ? Grey(pixels + 3 * x) : pixels[x]; };
        std::vector<int> bits(static_cast<std::size_t>(cx), 1);
        LONG x0 = 0;
        while (x0 < cx && isWhite(x0)) ++x0;
        // A row without ink returns before any error cell is read or cleared, so the errors stay
        // as they were until a later row uses them.
        if (x0 == cx) return bits;
        // Valid indexes run from -2 to cx + 1. The Floyd-Steinberg branch passes the distance from
        // the right edge, the Jarvis and Stucki branch the pixel position, so one model object
        // must stay with one mode.
        auto at = [&](int role, LONG index) -> long& { return rows_[role][static_cast<std::size_t>(index + 2)]; };
        if (mode == kDitherNone) {
            for (LONG x = 0; x < cx; ++x) bits[x] = isWhite(x);
        } else if (mode == kDitherStandard || mode == kDitherBrighten || mode == kDitherLowRes) {
            for (LONG x = x0; x < cx; ++x) {
                // Columns count from the right edge: the last pixel has k = 1. Shifting the row's
                // left end therefore leaves the pattern in place, while a change of width moves
                // it.
                const LONG k = cx - x;
                const int t = mode == kDitherStandard   ? kStandardTable[orderedRow % 8][k % 8]
                              : mode == kDitherBrighten ? kBrightenTable[orderedRow % 8][k % 8]
                                                        : kLowResTable[orderedRow % 16][k % 16];
                bits[x] = value(x) < t ? 0 : 1;
            }
        } else if (mode == kDitherFloydSteinberg) {
            // Only the cell below the first ink is cleared here. Each later cell is overwritten
            // when the pixel to its left is handled, and cells further left keep their old
            // content.
            at(next_, cx - x0) = 0;
            long carried = 0;
            for (LONG x = x0; x < cx; ++x) {
                // In a grey row, white pixels neither take nor spread error, and the carried error
                // passes over them to the next ink. In an RGB row, white pixels after the first
                // ink go through the diffusion like the rest and can burn if enough negative error
                // reaches them.
                if (!rgb && pixels[x] == 255) continue;
                const LONG k = cx - x;
                const long v = value(x) + at(current_, k) + carried;
                const long e = v >= 128 ? v - 255 : v;
                bits[x] = v >= 128;
                // Shares round down, also for negative errors. A value of 100 with no incoming
                // error burns and leaves e = 100: 43 go ahead, 31 below and 18 behind. For e = -55
                // the shares are -25, -18 and -11; truncating towards zero would give other bits.
                const long ahead = static_cast<long>(std::floor(e * 7 / 16.0));
                const long below = static_cast<long>(std::floor(e * 5 / 16.0));
                const long behind = static_cast<long>(std::floor(e * 3 / 16.0));
                carried = ahead;
                at(next_, k + 1) += behind;
                at(next_, k) += below;
                // The last share is whatever remains, 8 of the 100 above, so rounding loses
                // nothing. It is assigned, not added, which replaces the stale value left from an
                // earlier use of this row. The index k - 1 is the pixel to the right, because k
                // counts from the right edge.
                at(next_, k - 1) = e - ahead - below - behind;
            }
        } else {
            const bool jarvis = mode == kDitherJarvis;
            // The divisor equals the sum of all twelve weights: 48 for Jarvis, 42 for Stucki.
            const long divisor = jarvis ? 48 : 42;
            const long same[2] = {jarvis ? 7 : 8, jarvis ? 5 : 4};
            const long nextW[5] = {jarvis ? 3 : 2, jarvis ? 5 : 4, jarvis ? 7 : 8, jarvis ? 5 : 4, jarvis ? 3 : 2};
            const long afterW[5] = {1, jarvis ? 3 : 2, jarvis ? 5 : 4, jarvis ? 3 : 2, 1};
            // The two formats clear different cells around the first ink, and the model has to
            // follow each exactly: whatever is not cleared still counts as error in later rows.
            if (rgb) {
                at(next_, x0) = 0;
                at(after_, x0 + 1) = 0;
                at(after_, x0 + 2) = 0;
            } else {
                for (int d = 0; d < 3; ++d) at(after_, x0 + d) = 0;
            }
            for (LONG x = x0; x < cx; ++x) {
                long e = 0;
                if (rgb) {
                    // White RGB pixels stay white and drop the error that reaches them. White grey
                    // pixels have no such exception: 255 with an incoming error of -130 gives 125
                    // and burns.
                    if (isWhite(x)) {
                        bits[x] = 1;
                    } else {
                        // Clamping discards what lies outside the range: 240 plus 30 becomes 255
                        // and leaves no error. The grey branch gets the same effect by leaving e
                        // at 0 for sums beyond either end.
                        const long v = std::clamp<long>(value(x) + at(current_, x), 0, 255);
                        bits[x] = v >= 128;
                        e = v >= 128 ? v - 255 : v;
                    }
                } else {
                    const long v = value(x) + at(current_, x);
                    if (v > 255) bits[x] = 1;
                    else if (v < 0) bits[x] = 0;
                    else {
                        bits[x] = v >= 128;
                        e = v >= 128 ? v - 255 : v;
                    }
                }
                // Each share is truncated towards zero and the remainder is dropped, unlike in
                // Floyd-Steinberg. With Jarvis and e = 100 the shares add up to 96, so 4 are lost.
                at(current_, x + 1) += std::trunc(e * same[0] / static_cast<double>(divisor));
                at(current_, x + 2) += std::trunc(e * same[1] / static_cast<double>(divisor));
                for (int d = 0; d < 5; ++d) at(next_, x - 2 + d) += std::trunc(e * nextW[d] / static_cast<double>(divisor));
                for (int d = 0; d < 4; ++d) at(after_, x - 2 + d) += std::trunc(e * afterW[d] / static_cast<double>(divisor));
                // This cell is reached for the first time in the row, so it is set rather than
                // added to. That removes what the row held when it last served as the current one,
                // and it has to happen even when e is 0.
                at(after_, x + 2) = static_cast<long>(std::trunc(e * afterW[4] / static_cast<double>(divisor)));
            }
        }
        return bits;
    }

    // Moves the error rows on by one image row by exchanging indexes, without clearing data; Row
    // overwrites stale cells as it goes. The other modes keep no error, and their row number comes
    // in as orderedRow.
    void Advance(LONG mode) {
        if (mode == kDitherFloydSteinberg) std::swap(current_, next_);
        if (mode == kDitherJarvis || mode == kDitherStucki) {
            const int old = current_;
            current_ = next_;
            next_ = after_;
            after_ = old;
        }
    }

private:
    std::array<std::vector<long>, 3> rows_;
    int current_ = 0, next_ = 1, after_ = 2;
};

// Packs the leftmost pixel into the top bit. Unused bits of the last byte stay 1, which is white:
// ten burnt pixels give 0x00, 0x3F.
Bytes Pack(const std::vector<int>& bits) {
    Bytes out((bits.size() + 7) / 8, 0xFF);
    for (std::size_t x = 0; x < bits.size(); ++x) {
        if (!bits[x]) out[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    }
    return out;
}

// Smooth shading with noise, white margins and white specks, as a scanned
// photograph on a white page gives.
Bytes PhotoRow(std::mt19937& random, LONG cx, int y) {
    Bytes row(static_cast<std::size_t>(cx) * 3);
    const LONG margin = static_cast<LONG>(random() % 20);
    for (LONG x = 0; x < cx; ++x) {
        BYTE* px = row.data() + 3 * x;
        // The right margin is half the left one, and about one pixel in 29 inside is a white
        // speck. At small widths the margins can cover the whole row.
        if (x < margin || x >= cx - margin / 2 || random() % 29 == 0) {
            px[0] = px[1] = px[2] = 255;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // The channels rise at different rates, 7, 14 and 21 levels per pixel, so the grey
            // weights matter, and the wrap at 256 adds hard edges.
            const int base = (x * (c + 1) * 7 + y * 5) % 256;
            px[c] = static_cast<BYTE>(std::clamp(base + static_cast<int>(random() % 31) - 15, 0, 255));
        }
    }
    return row;
}

const LONG kModes[] = {kDitherNone,   kDitherStandard, kDitherFloydSteinberg, kDitherBrighten,
                       kDitherLowRes, kDitherJarvis,   kDitherStucki};

TEST(ConversionModel, RgbRowsMatchTheModelInEveryMode) {
    for (LONG mode : kModes) {
        for (LONG cx : {1, 7, 8, 13, 64, 333, 2000}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << cx);
            // The seed depends only on mode and width, so a failing case repeats with the same
            // pixels.
            std::mt19937 random(static_cast<unsigned>(mode * 1000 + cx));
            Dither d;
            ModelDither model(cx);
            for (int y = 0; y < 24; ++y) {
                // Rows 3, 10 and 17 are entirely white, which checks that both sides treat their
                // error rows alike across a blank row.
                const Bytes row = y % 7 == 3 ? RgbRow(kWhite, static_cast<std::size_t>(cx)) : PhotoRow(random, cx, y);
                // The row counter is read as it stands, not assumed to start at 0, so the test
                // does not depend on conversions that ran earlier.
                const std::uint32_t orderedRow = OrderedDitherRow();
                const Bytes expected = Pack(model.Row(mode, true, row.data(), cx, orderedRow));
                // The test never advances d itself here: the RGB conversion is expected to move on
                // within its own call, so the model follows after each row.
                model.Advance(mode);
                // Stops at the first mismatch, since wrong errors would spread into every later
                // row.
                ASSERT_EQ(d.Rgb(mode, row), expected) << "row " << y;
            }
        }
    }
}

TEST(ConversionModel, GrayRowsMatchTheModelInEveryMode) {
    for (LONG mode : kModes) {
        for (LONG cx : {1, 9, 16, 100, 1500}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << cx);
            std::mt19937 random(static_cast<unsigned>(mode * 77 + cx));
            Dither d;
            ModelDither model(cx);
            for (int y = 0; y < 24; ++y) {
                // A colour pass row: ink (0) and white (255) with the odd grey.
                Bytes row(static_cast<std::size_t>(cx));
                for (BYTE& v : row) {
                    const unsigned r = random() % 10;
                    v = r < 4 ? 255 : (r < 8 ? 0 : static_cast<BYTE>(random()));
                }
                // Grey conversions leave the advance to the caller. It comes before the row on
                // both sides, so OrderedDitherRow already gives this row's number below.
                AdvanceDitherRow(d.state, mode);
                model.Advance(mode);
                const Bytes expected = Pack(model.Row(mode, false, row.data(), cx, OrderedDitherRow()));
                ASSERT_EQ(d.Gray(mode, row), expected) << "row " << y;
            }
        }
    }
}

// The colour passes of one row share its error rows: each pass reads what
// the passes before it left in the current row and adds to the next two,
// from its own first pixel, and the dither moves on once per row.
TEST(ConversionModel, PassRowsOfOneRowMatchTheModelPassAfterPass) {
    for (LONG mode : kModes) {
        for (LONG cx : {3, 40, 1200}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << cx);
            std::mt19937 random(static_cast<unsigned>(mode * 31 + cx));
            Dither d;
            ModelDither model(cx);
            for (int y = 0; y < 16; ++y) {
                AdvanceDitherRow(d.state, mode);
                model.Advance(mode);
                // No advance happens between passes, so all three use the same error rows and the
                // same ordered row.
                for (int pass = 0; pass < 3; ++pass) {
                    // Each pass starts at its own first ink, some rows not at all.
                    Bytes row(static_cast<std::size_t>(cx), 255);
                    // The start may equal cx, which leaves the pass without ink; it must then
                    // leave the shared errors untouched for the next pass.
                    const LONG start = static_cast<LONG>(random() % static_cast<unsigned>(cx + 1));
                    for (LONG x = start; x < cx; ++x) {
                        const unsigned r = random() % 10;
                        row[x] = r < 5 ? 255 : (r < 8 ? 0 : static_cast<BYTE>(random()));
                    }
                    const Bytes expected = Pack(model.Row(mode, false, row.data(), cx, OrderedDitherRow()));
                    ASSERT_EQ(d.Gray(mode, row), expected) << "row " << y << " pass " << pass;
                }
            }
        }
    }
}

}  // namespace
