// RenderBand: band commands, row order and numbering in both directions,
// serpentine rows, spans, 3D rows, the error-diffusion reset, the raster
// box and pages wider than the widest row.
#include "render/raster/color_passes.h"
#include "render/raster/raster_band.h"
#include "render/raster/raster_limits.h"
#include "raster_support.h"

#include <platform_test/base_control.h>

#include <gtest/gtest.h>

using namespace orvale::render;

namespace {

using namespace orvale::test;

// The band holds a black row, so the empty output comes from the job type and not from a blank
// band.
TEST(RenderBand, VectorJobSendsNoRaster) {
    RasterInstance instance;
    instance.Record().JobType = kJobVector;
    BandSurface band(64, 4);
    band.Fill(0, 64, 1, 0, 0, 0);
    RenderBand(*instance, &band);
    EXPECT_EQ(instance.TakeOutput(), "");
}

TEST(RenderBand, WhiteBandCarriesOnlyItsCommands) {
    // A white band still opens with the direction and start commands, but it has no row commands.
    // The closing \x1b*rC is absent while colour passes are open, because the page end sends it
    // then.
    const struct {
        const char* name;
        LONG bottomUp;
        bool colorMapping;
        const char* expected;
    } cases[] = {
        {"top-down", 0, false, "\x1b&y0O\x1b*r1A\x1b*rC"},
        {"bottom-up", 1, false, "\x1b&y1O\x1b*r1A\x1b*rC"},
        {"colour passes close at the page end", 0, true, "\x1b&y0O\x1b*r1A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the instance and so destroyed after it: the instance releases its raster
        // state while the folder still exists.
        TempFolder folder("white");
        RasterInstance instance;
        instance->Band.BottomUp = c.bottomUp;
        if (c.colorMapping) {
            instance.Record().ColorMapping = 1;
            instance.Record().ColorCount = 2;
            OpenColorPasses(*instance, 0);
        }
        // One instance serves all seven modes. TakeOutput empties its buffer each time, so the
        // output of one mode can't leak into the next comparison.
        for (LONG mode = 0; mode <= 6; ++mode) {
            instance.Record().DitherMode = mode;
            BandSurface band(64, 5);
            RenderBand(*instance, &band);
            EXPECT_EQ(instance.TakeOutput(), c.expected) << "mode " << mode;
        }
    }
}

TEST(RenderBand, PixelAtThirteenSendsTheSecondByte) {
    RasterInstance instance;
    instance->Band.BandTop = 40;
    BandSurface band(64, 3);
    band.Set(13, 1, 0, 0, 0);
    RenderBand(*instance, &band);
    // Row 1 of a band that starts at 40 is page row 41. Pixel 13 lies in byte 13 / 8 = 1, so X is
    // 8, and its bit is 7 - 5 = 2, which gives 0x04. The zero bytes on either side are not sent,
    // so the count is 1. The packed form is 00 04 (one literal byte), filled to 8 bytes with 0x80,
    // which PackBits skips.
    const std::string expected = std::string("\x1b&y0O\x1b*r1A\x1b*p41Y\x1b*p8X\x1b*b1A\x1b*b8W") +
                                 std::string("\x00\x04", 2) + std::string(6, '\x80') + "\x1b*rC";
    EXPECT_EQ(instance.TakeOutput(), expected);
}

// Rows 0, 2 and 3 carry ink, row 1 none: left to right, right to left,
// left to right. The right-to-left row AA 0F goes out as 0F AA.
TEST(RenderBand, SerpentineRowsSkipBlankRows) {
    RasterInstance instance;
    BandSurface band(64, 4);
    for (LONG y : {0, 2, 3}) {
        // The leftmost pixel is the highest bit: pixels 0, 2, 4 and 6 give 80 + 20 + 08 + 02 = AA,
        // and pixels 12 to 15 fill the low half of the second byte, 0F.
        for (LONG x : {0, 2, 4, 6, 12, 13, 14, 15}) band.Set(x, y, 0, 0, 0);
    }
    RenderBand(*instance, &band);
    const auto rows = ReadRows(instance.TakeOutput());
    // Fatal on purpose: the loop below indexes the three expected entries by the number of rows
    // read.
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        long row, count;
        Bytes data;
    } expected[] = {{0, 2, {0xAA, 0x0F}}, {2, -2, {0x0F, 0xAA}}, {3, 2, {0xAA, 0x0F}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].row, expected[i].row);
        EXPECT_EQ(rows[i].x, 0);
        EXPECT_EQ(rows[i].count, expected[i].count);
        EXPECT_EQ(rows[i].data, expected[i].data);
    }
    // The direction flips once per sent row, not per band row: 0 to 1 to 0 to 1 over three rows.
    // The blank row leaves it alone, otherwise row 2 would have gone left to right.
    EXPECT_EQ(instance->Raster.Direction, 1);  // carried into the next band
}

TEST(RenderBand, RowOrderAndNumberingInBothDirections) {
    // Top-down numbers a row BandTop + y, so rows 0 and 299 become 900 and 1199. Bottom-up starts
    // with the last row and adds one, which gives 1199 + 1 = 1200 and then 900 + 1 = 901. X is the
    // pixel rounded down to its byte: 3 gives 0 and 20 gives 16.
    const struct {
        const char* name;
        LONG bottomUp;
        std::vector<long> rows;  // in the order sent
        std::vector<long> xs;
    } cases[] = {
        {"top-down", 0, {900, 1199}, {0, 16}},
        {"bottom-up: one more than the page row", 1, {1200, 901}, {16, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterInstance instance;
        instance->Band.BandTop = 900;
        instance->Band.BottomUp = c.bottomUp;
        BandSurface band(64, 300);
        band.Set(3, 0, 0, 0, 0);
        band.Set(20, 299, 0, 0, 0);
        RenderBand(*instance, &band);
        const auto rows = ReadRows(instance.TakeOutput());
        ASSERT_EQ(rows.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(rows[i].row, c.rows[i]);
            EXPECT_EQ(rows[i].x, c.xs[i]);
        }
    }
}

// A 3D row has one byte per pixel and its span starts at the exact pixel, 5, not at a byte
// boundary. It runs to pixel 8, so the white pixel 7 inside it goes out as level 0, while white
// outside the span is dropped. Darker means higher: black is 255 and grey 200 is 55. The second
// row reverses the levels but keeps X at the left edge.
TEST(RenderBand, DepthRowsSendLevelsFromTheFirstPixel) {
    RasterInstance instance;
    instance.Record().Raster3D = 1;
    BandSurface band(64, 2);
    band.Set(5, 0, 0, 0, 0);
    band.Set(6, 0, 128, 128, 128);
    band.Set(8, 0, 200, 200, 200);
    band.Set(5, 1, 0, 0, 0);
    band.Set(6, 1, 128, 128, 128);
    band.Set(8, 1, 200, 200, 200);
    RenderBand(*instance, &band);
    const auto rows = ReadRows(instance.TakeOutput());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].x, 5);
    EXPECT_EQ(rows[0].count, 4);
    EXPECT_EQ(rows[0].data, (Bytes{255, 128, 0, 55}));
    EXPECT_EQ(rows[1].x, 5);
    EXPECT_EQ(rows[1].count, -4);
    EXPECT_EQ(rows[1].data, (Bytes{55, 0, 128, 255}));
}

// Error diffusion starts afresh in every band; the ordered phase runs on.
TEST(RenderBand, ErrorDiffusionRestartsInEveryBand) {
    for (LONG mode : {kDitherFloydSteinberg, kDitherJarvis, kDitherStucki}) {
        SCOPED_TRACE(mode);
        RasterInstance instance;
        instance.Record().DitherMode = mode;
        BandSurface band(40, 6);
        // Mid tones that change from row to row (red runs from 60 to 160) leave errors to pass on,
        // so state kept from the first band would show in the second.
        for (LONG y = 0; y < 6; ++y) band.Fill(0, 40, y, static_cast<BYTE>(60 + 20 * y), 120, 170);
        RenderBand(*instance, &band);
        const std::string first = instance.TakeOutput();
        // The direction is meant to carry over between bands. It is put back here because an odd
        // number of sent rows would otherwise turn the second output round and hide what is being
        // compared.
        instance->Raster.Direction = 0;
        RenderBand(*instance, &band);
        EXPECT_EQ(instance.TakeOutput(), first);
    }
}

TEST(RenderBand, OrderedPhaseAdvancesOncePerRow) {
    RasterInstance instance;
    instance.Record().DitherMode = kDitherStandard;
    BandSurface band(40, 7);
    band.Fill(0, 40, 2, 128, 128, 128);
    // The row phase lives outside the instance and keeps whatever earlier tests left in it, so
    // only the difference is checked. The unsigned subtraction also holds across a wrap.
    const std::uint32_t before = OrderedDitherRow();
    RenderBand(*instance, &band);
    EXPECT_EQ(OrderedDitherRow() - before, 7u);  // white rows included
}

// The box takes every sent row: both edges of left-to-right and
// right-to-left rows alike, so a single left-to-right row has a width.
TEST(RenderBand, RasterBoxGrowsWithTheSentRows) {
    // Bit rows count whole bytes: pixel 13 covers 8 to 16 and pixels 20 to 33 cover 16 to 40,
    // together 8 to 40. 3D rows keep the pixels, 13 to 34. MaxX is one past the last pixel, but
    // MaxY is the last row itself, so a single row has MinY equal to MaxY.
    const struct {
        const char* name;
        LONG raster3D;
        bool secondRow;
        BoundingBox box;
    } cases[] = {
        {"bit rows in whole bytes", 0, true, {8, 11, 40, 13}},
        {"3D rows in pixels", 1, true, {13, 11, 34, 13}},
        {"one left-to-right bit row", 0, false, {8, 11, 16, 11}},
        {"one left-to-right 3D row", 1, false, {13, 11, 14, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterInstance instance;
        // RasterInstance turns centering off, and without it the box is not updated.
        instance.Record().CenterEngraving = 1;
        instance.Record().Raster3D = c.raster3D;
        instance->Band.BandTop = 10;
        BandSurface band(64, 4);
        band.Set(13, 1, 0, 0, 0);                           // row 11, left to right
        if (c.secondRow) band.Fill(20, 34, 3, 0, 0, 0);     // row 13, right to left
        RenderBand(*instance, &band);
        const BoundingBox& box = instance->RasterBox;
        EXPECT_EQ(box.MinX, c.box.MinX);
        EXPECT_EQ(box.MinY, c.box.MinY);
        EXPECT_EQ(box.MaxX, c.box.MaxX);
        EXPECT_EQ(box.MaxY, c.box.MaxY);
    }
}

TEST(RenderBand, WithoutCenteringTheBoxStaysAsItWas) {
    RasterInstance instance;
    BandSurface band(64, 2);
    band.Set(13, 1, 0, 0, 0);
    RenderBand(*instance, &band);
    // These are the inverted start values from RasterInstance, chosen so that a first row replaces
    // both edges. Had the box been updated, they would read 16 and 8.
    EXPECT_EQ(instance->RasterBox.MaxX, 0);
    EXPECT_EQ(instance->RasterBox.MinX, 1000000);
}

// The colour path only with mapping on, colours in the map and no 3D:
// it leaves the band open for the page end; the basic path closes it.
TEST(RenderBand, PathFollowsMappingAndRasterType) {
    // The same pixel 13 in both forms: as a bit row it starts at byte edge 8 with 0x04, as a 3D
    // row at pixel 13 with level FF.
    const std::string row = std::string("\x1b*p0Y\x1b*p8X\x1b*b1A\x1b*b8W") + std::string("\x00\x04", 2) +
                            std::string(6, '\x80');
    const std::string depthRow = std::string("\x1b*p0Y\x1b*p13X\x1b*b1A\x1b*b8W") +
                                 std::string("\x00\xFF", 2) + std::string(6, '\x80');
    const struct {
        const char* name;
        LONG mapping, count, raster3D;
        std::string rows;
        bool closed;
    } cases[] = {
        {"colour path", 1, 2, 0, row, false},
        {"3D rows are never split by colour", 1, 2, 1, depthRow, true},
        {"mapping on without colours", 1, 0, 0, row, true},
        {"mapping off", 0, 2, 0, row, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("paths");
        RasterInstance instance;
        JobRecord& r = instance.Record();
        r.ColorMapping = c.mapping;
        r.ColorCount = c.count;
        r.Raster3D = c.raster3D;
        // Entry 0 is black like the pixel, and the row then appears in the job stream on the
        // colour path too.
        r.ColorMap[0].Red = r.ColorMap[0].Green = r.ColorMap[0].Blue = 0;
        // Asked only after the record is filled in, since the answer depends on these fields.
        if (ColorMappingActive(r)) OpenColorPasses(*instance, 0);
        BandSurface band(64, 1);
        band.Set(13, 0, 0, 0, 0);
        RenderBand(*instance, &band);
        EXPECT_EQ(instance.TakeOutput(), "\x1b&y0O\x1b*r1A" + c.rows + (c.closed ? "\x1b*rC" : ""));
    }
}

// Without its row buffers no band is written and the job fails.
TEST(RenderBand, RowBuffersThatCannotBeHadFailTheJob) {
    RasterInstance instance;
    BandSurface band(64, 2);
    band.Set(13, 1, 0, 0, 0);
    // Armed after the instance and the band are built, so that the first allocation to fail is one
    // made by RenderBand.
    orvale::platform::FailNthLocalAlloc(1);
    SetLastError(0);
    RenderBand(*instance, &band);
    // Cleared before the checks and the clean-up, which must not meet the failure.
    orvale::platform::ClearAllocationFaults();
    EXPECT_EQ(instance.TakeOutput(), "");
    EXPECT_TRUE(JobHasFailed(*instance));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// The widest row works to its last pixel; one pixel more is refused
// as a whole, and the job fails.
TEST(RenderBand, PagesWiderThanTheWidestRowAreRefused) {
    {
        RasterInstance instance(kMaxRowPixels);
        instance.Record().DitherMode = kDitherJarvis;
        BandSurface band(kMaxRowPixels, 2);
        band.Fill(0, kMaxRowPixels, 0, 0, 0, 0);
        // The very last pixel is the lowest bit of the last byte: X is the width less 8 and the
        // data is 0x01. Jarvis diffusion reaches two pixels sideways, so the row's end is where a
        // buffer one step short would show.
        band.Set(kMaxRowPixels - 1, 1, 0, 0, 0);
        RenderBand(*instance, &band);
        const auto rows = ReadRows(instance.TakeOutput());
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].count, kMaxBitRowBytes);
        EXPECT_EQ(rows[1].x, kMaxRowPixels - 8);
        EXPECT_EQ(rows[1].data, Bytes{0x01});
        EXPECT_FALSE(JobHasFailed(*instance));
    }
    for (LONG raster3D : {0, 1}) {
        RasterInstance instance(kMaxRowPixels + 1);
        instance.Record().Raster3D = raster3D;
        BandSurface band(kMaxRowPixels + 1, 1);
        // Solid black, so an empty output means the row was refused and not found blank. Nothing
        // is clipped to the limit, and the error code differs from the one for missing memory.
        band.Fill(0, kMaxRowPixels + 1, 0, 0, 0, 0);
        SetLastError(0);
        RenderBand(*instance, &band);
        EXPECT_EQ(instance.TakeOutput(), "");
        EXPECT_TRUE(JobHasFailed(*instance));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

}  // namespace
