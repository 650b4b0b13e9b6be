// Firmware update jobs, the bounding boxes of raster and vectors, and the
// preview picture of a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobstream/job.h"
#include "jobstream/preview.h"
#include "tests/jobstream/job_text.h"

namespace orvale::jobstream {
namespace {

// Ends after a complete line, so kFlash.size() is the offset at which the next firmware line
// begins; the cases below count from there.
const std::string kFlash = "FLASH\r\nS00600004844521B\r\n";
// The explicit length 4 keeps the zero byte that closes the terminator; without it the string
// would stop after CR LF.
const std::string kEnd = std::string(".\r\n\0", 4);

TEST(FirmwareDecode, LinesTerminatorAndFiller) {
    Job job;
    DecodeError error;
    ASSERT_TRUE(DecodeJob(B(kFlash + "S1130000AB\r\nS9030000FC\r\n" + kEnd + Filler()), job, error)) << error.message;
    ASSERT_TRUE(job.firmware.has_value());
    // Lines come back without their CR LF, and the terminator shows only in the flag below, not as
    // a fourth line.
    EXPECT_EQ(job.firmware->lines, (std::vector<std::string>{"S00600004844521B", "S1130000AB", "S9030000FC"}));
    EXPECT_TRUE(job.firmware->terminated);
    EXPECT_TRUE(job.filler);
    EXPECT_TRUE(job.pages.empty());
}

TEST(FirmwareDecode, MalformedFirmwareStopsAtTheFault) {
    // Offsets count from the start of the job. A bad line is reported where it begins, a missing
    // terminator at the end of the bytes (S1AB with CR LF is 6 bytes), and surplus bytes right
    // after the 4-byte terminator.
    const struct {
        std::string bytes;
        std::size_t offset;
        const char* why;
    } cases[] = {
        {kFlash + "S1130000AB", kFlash.size(), "firmware line without CR LF"},
        {kFlash + "hello\r\n" + kEnd, kFlash.size(), "firmware line is not an S-record"},
        {kFlash + "S1AB\r\n", kFlash.size() + 6, "the firmware ends without its terminator"},
        {kFlash + kEnd + "xyz", kFlash.size() + 4, "unexpected bytes after the firmware"},
    };
    for (const auto& c : cases) {
        Job job;
        DecodeError error;
        EXPECT_FALSE(DecodeJob(B(c.bytes), job, error)) << c.why;
        EXPECT_EQ(error.offset, c.offset) << c.why;
        EXPECT_EQ(error.message, c.why);
    }
}

TEST(PageFigures, BoxesOfRasterAndVectors) {
    // Row 14: byte at x 8 = 0x04 fires dot 13; row 20: bytes 0x80 0x01
    // from x 16 fire dots 16 and 31.
    const std::string rows = Row(14, 8, 1, std::string("\x00\x04", 2) + kPad6) +
                             Row(20, 16, 2, std::string("\x01\x80\x01", 3) + std::string(5, '\x80'));
    // PU sets the first point (100, 100) and PD adds (500, 100) and (300, 40), so x runs from 100
    // to 500 and y from 40 to 100.
    const std::string vectors = E("%1BIN;YP050;ZS050;XR25;") + "LTPU100,100;PD500,100,300,40;" + E("%0B");
    Job job;
    DecodeError error;
    ASSERT_TRUE(DecodeJob(B(Start("B") + Header() + E("&y0O") + E("*r1A") + rows + E("*rC") + vectors + Trailer()), job, error))
        << error.message;
    const Page& p = job.pages[0];
    // The box goes by the dots that fire, not by the bytes that hold them: row 14 starts at x 8,
    // yet the left edge is 13, because 0x04 is the sixth bit from the left and 8 + 5 = 13. The
    // edges are inclusive.
    EXPECT_EQ(p.RasterBox(), (Box{13, 14, 31, 20, false}));
    EXPECT_EQ(p.VectorBox(), (Box{100, 40, 500, 100, false}));

    // Bottom-up rows are numbered one past their page row.
    ASSERT_TRUE(DecodeJob(B(Start("U") + Header() + E("&y1O") + E("*r1A") + rows + E("*rC") + Trailer()), job, error));
    EXPECT_EQ(job.pages[0].RasterBox(), (Box{13, 13, 31, 19, false}));
    // The job object is reused, so an empty box here also shows that the vectors of the first
    // decoding are gone.
    EXPECT_TRUE(job.pages[0].VectorBox().empty);
}

// Builds the page without the decoder, so a failing preview test points at the drawing and not at
// the parsing. A call gives a fresh page that a test may change.
Page SmallPage() {
    Page page;
    page.header.widthDots = 40;
    page.header.heightDots = 20;
    page.bands.push_back({0, true});
    RasterRow row;
    row.row = 5;
    row.x = 8;
    row.count = 1;
    row.bytes = {0xF0};  // dots 8..11
    page.rows.push_back(row);
    RasterRow levels = row;
    levels.row = 7;
    levels.x = 20;
    levels.levels = true;
    // A level row has one byte per dot: 0 leaves dot 20 white, and 128 gives 255 - 128 = 127, the
    // grey 0x7F7F7F.
    levels.bytes = {0, 128, 255};  // dots 21 and 22
    page.rows.push_back(levels);
    VectorPath line;
    line.points = {{2, 15}, {30, 15}};
    page.vectors.push_back(line);
    VectorPath blue;
    blue.points = {{35, 2}, {35, 10}};
    blue.settings.color = 0x0000FF;
    page.vectors.push_back(blue);
    return page;
}

// Packs the pixel's three bytes as 0xRRGGBB, the form of the colour constants, so that one
// comparison covers all three channels.
std::uint32_t Rgb(const PreviewImage& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

TEST(PagePreview, RasterInGreyVectorsInTheirColours) {
    const PreviewImage image = RenderPreview(SmallPage(), {});
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 20);
    // The probes sit on the ends of the shapes and on dots next to them, so a shape shifted or
    // stretched by one dot is noticed.
    const struct {
        int x, y;
        std::uint32_t rgb;
    } pixels[] = {
        {7, 5, 0xFFFFFF},  {8, 5, 0x000000},  {11, 5, 0x000000}, {12, 5, 0xFFFFFF},  // bit row
        {20, 7, 0xFFFFFF}, {21, 7, 0x7F7F7F}, {22, 7, 0x000000},                     // level row
        {2, 15, kDefaultVectorColor}, {30, 15, kDefaultVectorColor}, {31, 15, 0xFFFFFF},
        {35, 2, 0x0000FF}, {35, 10, 0x0000FF}, {35, 11, 0xFFFFFF}, {0, 0, 0xFFFFFF},
    };
    for (const auto& px : pixels) EXPECT_EQ(Rgb(image, px.x, px.y), px.rgb) << px.x << "," << px.y;
}

TEST(PagePreview, TravelDashesAndReduction) {
    Page page = SmallPage();
    PreviewOptions travel;
    travel.travel = true;
    const PreviewImage withTravel = RenderPreview(page, travel);
    // From the origin to (2, 15), then from (30, 15) to (35, 2).
    EXPECT_EQ(Rgb(withTravel, 0, 0), kTravelColor);
    // Pixel (1, 7) lies about midway on the first travel line; without the option it must stay
    // white.
    EXPECT_EQ(Rgb(RenderPreview(page, {}), 1, 7), 0xFFFFFFu);

    // A dash pattern of 4 dots on, 4 off.
    page.vectors[0].lineType.solid = false;
    // The line starts at x 2, so dots 2 to 5 burn, 6 to 9 do not and 10 to 13 burn again; hence
    // the probes at 3, 7 and 11.
    page.vectors[0].lineType.pattern = {4, 4};
    const PreviewImage dashed = RenderPreview(page, {});
    EXPECT_EQ(Rgb(dashed, 3, 15), kDefaultVectorColor);
    EXPECT_EQ(Rgb(dashed, 7, 15), 0xFFFFFFu);
    EXPECT_EQ(Rgb(dashed, 11, 15), kDefaultVectorColor);

    // Half size: each pixel shows the share of its four dots that burn.
    PreviewOptions half;
    half.scale = 0.5;
    const PreviewImage small = RenderPreview(SmallPage(), half);
    ASSERT_EQ(small.width, 20);
    ASSERT_EQ(small.height, 10);
    // Two of the four dots burn, so the grey is halfway between white and black: 127.5 rounded up
    // is 0x80.
    EXPECT_EQ(Rgb(small, 4, 2), 0x808080u);  // dots 8, 9 of row 5 of rows 4..5
    EXPECT_EQ(Rgb(small, 0, 0), 0xFFFFFFu);
    // The page is 40 dots wide: 20 / 40 gives 0.5, while 100 / 40 would enlarge it and is held at
    // 1.0.
    EXPECT_DOUBLE_EQ(FitScale(SmallPage(), 20), 0.5);
    EXPECT_DOUBLE_EQ(FitScale(SmallPage(), 100), 1.0);
}

}  // namespace
}  // namespace orvale::jobstream
