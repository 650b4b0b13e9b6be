// The row conversions on the rows where each mode shows its rules: the
// plain test, the ordered thresholds by row phase and distance from the row
// end, the error-diffusion specifics, the leading-white frame and the
// advance of the dither state.
#include "common/record.h"
#include "dither_support.h"

#include <gtest/gtest.h>

using namespace orvale::common;

namespace {

using namespace orvale::test;

TEST(PlainTest, OnlyPureWhiteStaysWhite) {
    Dither d;
    const Rgb almost{255, 255, 254};
    const struct {
        const char* name;
        Bytes row;
        Bytes bits;
    } rgbCases[] = {
        {"255,255,254 fires", RgbRow({kWhite, almost, kWhite, kBlack, {254, 255, 255}, kWhite, kWhite, {255, 254, 255}}),
         {0xA6}},
        {"all white", RgbRow(kWhite, 12), {0xFF, 0xFF}},
        {"last byte padded with 1", RgbRow(kBlack, 3), {0x1F}},
    };
    for (const auto& c : rgbCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.Rgb(kDitherNone, c.row), c.bits);
    }
    EXPECT_EQ(d.Gray(kDitherNone, {255, 254, 0, 255, 255, 255, 255, 1, 255}), (Bytes{0x9E, 0xFF}));
}

TEST(OrderedDither, AlmostWhiteFiresOnlyWhereTheThresholdIs255) {
    const Bytes row = RgbRow({255, 255, 254}, 8);  // grey 254
    for (LONG mode : {kDitherStandard, kDitherBrighten}) {
        Dither d;
        d.AlignOrderedPhase(8);
        // Column index k = 8 - x: T[0][0] is reached at x = 0, T[4][4] at x = 4.
        const Bytes expected[8] = {{0x7F}, {0xFF}, {0xFF}, {0xFF}, {0xF7}, {0xFF}, {0xFF}, {0xFF}};
        for (int phase = 0; phase < 8; ++phase) {
            EXPECT_EQ(d.Rgb(mode, row), expected[phase]) << "mode " << mode << " phase " << phase;
        }
    }
}

// A row of 9 pixels starts at column index 9, so its first pixel uses
// column 1 of the threshold row.
TEST(OrderedDither, ColumnIndexCountsFromTheRowEnd) {
    const struct {
        std::uint32_t phase;
        Bytes bits;
    } cases[] = {
        {0, {0x1E, 0x7F}},
        {2, {0x1E, 0x7F}},
        {3, {0xE1, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        Dither d;
        d.AlignOrderedPhase(8, c.phase);
        EXPECT_EQ(d.Gray(kDitherStandard, Bytes(9, 128)), c.bits);
        EXPECT_EQ(d.Rgb(kDitherStandard, RgbRow(kGrey128, 9)), c.bits);
    }
}

TEST(OrderedDither, LowResZeroWhereTheThresholdIsZeroStaysWhite) {
    Dither d;
    d.AlignOrderedPhase(16);
    // x = 0 has column index 16, column 0 of row 0, where T is 0.
    EXPECT_EQ(d.Gray(kDitherLowRes, Bytes(16, 0)), (Bytes{0x80, 0x00}));
    EXPECT_EQ(d.Gray(kDitherLowRes, Bytes(16, 0)), (Bytes{0x80, 0x00}));  // 8-bit rows keep the phase
    d.AlignOrderedPhase(16, 8);
    // Row 8 has its only 1 at column 12 (x = 4): there a 1 does not fire.
    EXPECT_EQ(d.Gray(kDitherLowRes, Bytes(16, 1)), (Bytes{0x08, 0x00}));
}

// 128, 128, 128 sums to exactly 128 thousandths, but its double-precision
// grey is 127: below a threshold of 128 it fires.
TEST(OrderedDither, GreyJustBelowAThousandthComparesAsItsDoubleValue) {
    const struct {
        const char* name;
        Rgb pixel;
        Bytes bits;
    } cases[] = {
        {"grey 127 from 128, 128, 128", {128, 128, 128}, {0x7F}},
        {"grey 128", kGrey128, {0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dither d;
        d.AlignOrderedPhase(16, 1);
        // Row 1 of "Low Res": column 2 (x = 0 of a 2-pixel row) is 128, column 1 is 80.
        EXPECT_EQ(d.Rgb(kDitherLowRes, RgbRow(c.pixel, 2)), c.bits);
    }
}

TEST(FloydSteinberg, FirstRowOfGrey128Alternates) {
    Dither d;
    EXPECT_EQ(d.Rgb(kDitherFloydSteinberg, RgbRow(kGrey128, 16)), (Bytes{0xAA, 0xAA}));
    ResetDitherState(d.state);
    EXPECT_EQ(d.Gray(kDitherFloydSteinberg, Bytes(16, 128)), (Bytes{0xAA, 0xAA}));
    ResetDitherState(d.state);
    EXPECT_EQ(d.Rgb(kDitherFloydSteinberg, RgbRow(kGrey128, 10)), (Bytes{0xAA, 0xBF}));
}

TEST(ErrorDiffusion, TenPixelRowsCarryTwoBitsInTheLastByte) {
    for (LONG mode : {kDitherFloydSteinberg, kDitherJarvis, kDitherStucki}) {
        SCOPED_TRACE(mode);
        Dither d;
        EXPECT_EQ(d.Rgb(mode, RgbRow(kBlack, 10)), (Bytes{0x00, 0x3F}));
        EXPECT_EQ(d.Gray(mode, Bytes(10, 0)), (Bytes{0x00, 0x3F}));
        EXPECT_EQ(d.Rgb(mode, RgbRow({kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kBlack})),
                  (Bytes{0x00, 0xBF}));
    }
}

// Light pixels leave negative error behind them; a pure white pixel keeps
// none of it, so the pixel after it, just below the threshold with its own
// share, stays white. A near-white pixel passes its error on.
TEST(Jarvis, PureWhitePixelPassesNoErrorOn) {
    const Rgb grey200{200, 200, 200};
    const Rgb grey134{135, 134, 134};
    const struct {
        const char* name;
        Rgb third;
        Bytes bits;
    } cases[] = {
        {"pure white", kWhite, {0xFF}},
        {"grey 254", {255, 255, 254}, {0xEF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dither d;
        EXPECT_EQ(d.Rgb(kDitherJarvis, RgbRow({grey200, grey200, c.third, grey134})), c.bits);
    }
}

TEST(ErrorDiffusion, LeadingWhiteFillsThePartialByte) {
    for (LONG mode : {kDitherStandard, kDitherFloydSteinberg, kDitherJarvis, kDitherStucki}) {
        SCOPED_TRACE(mode);
        Dither d;
        Bytes row = RgbRow(kWhite, 11);
        const Bytes black = RgbRow(kBlack, 5);
        row.insert(row.end(), black.begin(), black.end());
        EXPECT_EQ(d.Rgb(mode, row), (Bytes{0xFF, 0xE0}));
        EXPECT_EQ(d.Rgb(mode, RgbRow(kWhite, 17)), (Bytes{0xFF, 0xFF, 0xFF}));
    }
}

// What one converted 24-bit row does to the dither state, an all-white row
// included; 8-bit rows leave it alone.
TEST(DitherState, AdvancesAsTheModeSays) {
    const struct {
        LONG mode;
        std::uint32_t orderedStep;
        LONG current, next, afterNext;
    } cases[] = {
        {kDitherNone, 0, 0, 1, 2},        {kDitherStandard, 1, 0, 1, 2}, {kDitherFloydSteinberg, 0, 1, 0, 2},
        {kDitherBrighten, 1, 0, 1, 2},    {kDitherLowRes, 1, 0, 1, 2},   {kDitherJarvis, 0, 1, 2, 0},
        {kDitherStucki, 0, 1, 2, 0},
    };
    for (const auto& c : cases) {
        for (const Bytes& row : {RgbRow(kGrey128, 9), RgbRow(kWhite, 9)}) {
            SCOPED_TRACE(c.mode);
            Dither d;
            const std::uint32_t before = OrderedDitherRow();
            d.Rgb(c.mode, row);
            EXPECT_EQ(OrderedDitherRow() - before, c.orderedStep);
            EXPECT_EQ(d.state.Current, c.current);
            EXPECT_EQ(d.state.Next, c.next);
            EXPECT_EQ(d.state.AfterNext, c.afterNext);
            d.Gray(c.mode, Bytes(9, 128));
            EXPECT_EQ(OrderedDitherRow() - before, c.orderedStep);
            EXPECT_EQ(d.state.Current, c.current);
        }
    }
}

TEST(DitherState, ResetClearsErrorsAndRoles) {
    Dither d;
    d.Rgb(kDitherJarvis, RgbRow(kGrey128, 50));
    d.Rgb(kDitherJarvis, RgbRow(kGrey128, 50));
    ResetDitherState(d.state);
    EXPECT_EQ(d.state.Current, 0);
    EXPECT_EQ(d.state.Next, 1);
    EXPECT_EQ(d.state.AfterNext, 2);
    for (LONG i = 0; i < 3 * kErrorRowLength; ++i) ASSERT_EQ(d.state.pErrorRows[i], 0) << i;
    EXPECT_TRUE(d.GuardsIntact());
}

// Full-width rows starting and ending with ink, through every role of the
// rows: no kernel writes outside them.
TEST(ErrorDiffusion, KernelsStayInsideTheErrorRows) {
    Bytes row = RgbRow(kGrey128, kMaxRowPixels);
    Bytes gray(kMaxRowPixels, 100);
    for (LONG mode : {kDitherFloydSteinberg, kDitherJarvis, kDitherStucki}) {
        SCOPED_TRACE(mode);
        Dither d;
        for (int i = 0; i < 4; ++i) {
            d.Rgb(mode, row);
            d.Gray(mode, gray);
        }
        EXPECT_TRUE(d.GuardsIntact());
    }
}

}  // namespace
