// Walking a page in bands: the origins handed back to GDI in both
// directions, and the page end after the last band.
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/output_stream.h"
#include "render/raster/raster_state.h"
#include "render/raster/raster_state.h"
#include "render/surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace orvale::render;

namespace {

// Drives the driver's page entry points over small in-memory surfaces and checks what they hand
// back. The arithmetic behind banding is tested first, as plain functions. The page tests then
// build a tagged instance whose output stays in a memory buffer, hang it on a SURFOBJ through
// dhpdev, and make the calls in GDI's order: DrvStartBanding and DrvNextBand for a banded page,
// DrvStartPage and DrvSendPage for a whole one. Both read the page end back from PageCounter and
// from the end-of-job text in the buffer.
TEST(BandingDecision, FollowsThePaddedPageSize) {
    EXPECT_TRUE(PageNeedsBanding(28800, 14400));
    // 67108864 / 28800 is about 2330.2; the fraction is dropped because a band holds whole rows
    // only.
    EXPECT_EQ(BandRows(28800), 2330);
    EXPECT_FALSE(PageNeedsBanding(10200, 13200));
    // 5100 is not a multiple of eight, and 5104 is the next one up.
    EXPECT_EQ(PaddedWidth(5100), 5104);
    // A zero width must give zero rows rather than a division by zero.
    EXPECT_EQ(BandRows(0), 0);
}

struct BandCase {
    const char* name;
    LONG pageHeight;
    LONG bandRows;
    bool bottomUp;
    std::vector<POINTL> origins;  // StartBanding's, then each NextBand's
    std::vector<LONG> heights;    // the band height of each band handed out
};

class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, WalkThePageAndEndItOnce) {
    const BandCase& c = GetParam();
    auto instance = std::make_unique<DeviceInstance>();
    // Start tag, size and end tag must all match, or the entry points refuse the surface.
    instance->StartTag = kInstanceStartTag;
    instance->Size = sizeof(DeviceInstance);
    instance->EndTag = kInstanceEndTag;
    instance->Record = DefaultJobRecord();
    // With both outputs off and no queue file open, what the driver writes stays in pOutputBuffer
    // for the checks at the end.
    instance->Record.SendToLaser = 0;
    instance->Record.SendToManager = 0;
    instance->Record.JobType = kJobRaster;
    instance->Queue.File = INVALID_HANDLE_VALUE;
    instance->PageCounter = 1;
    instance->Band = {1, 0, c.pageHeight, c.bandRows, c.bottomUp ? 1 : 0, 0};
    ASSERT_TRUE(ObtainOutputBuffer(instance.get()));
    // Eight pixels of three bytes make a 24-byte row, which lDelta repeats below; 30 rows take 720
    // bytes.
    std::vector<BYTE> bits(static_cast<std::size_t>(8) * 3 * c.bandRows, 0);
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(instance.get());
    so.sizlBitmap = {8, c.bandRows};
    so.cjBits = static_cast<ULONG>(bits.size());
    so.pvBits = bits.data();
    so.pvScan0 = bits.data();
    so.lDelta = 24;

    std::vector<POINTL> origins;
    std::vector<LONG> heights;
    POINTL origin{};
    ASSERT_TRUE(DrvStartBanding(&so, &origin));
    origins.push_back(origin);
    heights.push_back(instance->Band.BandHeight);
    // The longest case yields five origins, so the limit of 20 only stops a walk that never
    // reports its end.
    while (origin.y != -1 && origins.size() < 20) {
        // Blackening the band first means that a 0xFF byte afterwards can only come from
        // DrvNextBand.
        std::fill(bits.begin(), bits.end(), 0);
        ASSERT_TRUE(DrvNextBand(&so, &origin));
        origins.push_back(origin);
        // The closing (-1, -1) hands out no band, so heights ends up one entry shorter than
        // origins.
        if (origin.y != -1) heights.push_back(instance->Band.BandHeight);
        // Each continuing band starts white again.
        if (origin.y != -1) {
            EXPECT_EQ(bits[0], 0xFF);
        }
    }
    // This has to be fatal: the loop below indexes the expected origins by the actual count.
    ASSERT_EQ(origins.size(), c.origins.size());
    for (std::size_t i = 0; i < origins.size(); ++i) {
        EXPECT_EQ(origins[i].x, c.origins[i].x) << i;
        EXPECT_EQ(origins[i].y, c.origins[i].y) << i;
    }
    EXPECT_EQ(heights, c.heights);
    EXPECT_EQ(instance->PageCounter, 2u);
    // A SendPage after the last band does not end the page again.
    EXPECT_TRUE(DrvSendPage(&so));
    EXPECT_EQ(instance->PageCounter, 2u);
    const std::string out(reinterpret_cast<const char*>(instance->pOutputBuffer), instance->OutputCount);
    // The two searches agree only if the text occurs no more than once.
    EXPECT_EQ(out.find("@PJL EOJ"), out.rfind("@PJL EOJ"));
    // What DrvDisablePDEV frees: the row buffers the bands made, and the
    // output buffer.
    ReleaseRasterState(*instance);
    ReleaseOutputBuffer(instance.get());
}

// GDI ends an unbanded page with DrvSendPage; a repeated call for a page
// that has already ended neither renders its rows again nor ends it twice.
TEST(WholePage, SendPageRendersAndEndsThePageOnce) {
    auto instance = std::make_unique<DeviceInstance>();
    instance->StartTag = kInstanceStartTag;
    instance->Size = sizeof(DeviceInstance);
    instance->EndTag = kInstanceEndTag;
    instance->Record = DefaultJobRecord();
    instance->Record.SendToLaser = 0;
    instance->Record.SendToManager = 0;
    instance->Record.JobType = kJobRaster;
    instance->Queue.File = INVALID_HANDLE_VALUE;
    instance->PageCounter = 1;
    instance->Resolution = 600;
    instance->PageWidthDots = 8;
    instance->PageHeightDots = 4;
    // The leading zero turns banding off; the page is four rows and fits the surface whole.
    instance->Band = {0, 0, 4, 4, 0, 0};
    ASSERT_TRUE(ObtainOutputBuffer(instance.get()));
    std::vector<BYTE> bits(static_cast<std::size_t>(8) * 3 * 4, 0);
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(instance.get());
    so.sizlBitmap = {8, 4};
    so.cjBits = static_cast<ULONG>(bits.size());
    so.pvBits = bits.data();
    so.pvScan0 = bits.data();
    so.lDelta = 24;
    so.iBitmapFormat = BMF_24BPP;

    ASSERT_TRUE(DrvStartPage(&so));
    EXPECT_EQ(bits[0], 0xFF);
    // Twelve bytes are four of the row's eight pixels, so the page has something to render.
    std::fill(bits.begin(), bits.begin() + 12, 0);  // the first row half black
    ASSERT_TRUE(DrvSendPage(&so));
    // The buffer length after the first page end is the yardstick: a second render or trailer
    // would make it grow.
    const DWORD ended = instance->OutputCount;
    EXPECT_EQ(instance->PageCounter, 2u);
    ASSERT_TRUE(DrvSendPage(&so));
    EXPECT_EQ(instance->OutputCount, ended);
    EXPECT_EQ(instance->PageCounter, 2u);
    const std::string out(reinterpret_cast<const char*>(instance->pOutputBuffer), instance->OutputCount);
    EXPECT_EQ(out.find("@PJL EOJ"), out.rfind("@PJL EOJ"));
    // The trailer is 28 bytes long. The literal is split before the E because E is a hex digit and
    // would otherwise be read as part of \x1b.
    EXPECT_EQ(out.substr(out.size() - 28), "\x1b%1BPU\x1b" "E\x1b%-12345X@PJL EOJ \r\n");
    ReleaseRasterState(*instance);
    ReleaseOutputBuffer(instance.get());
}

// 100 rows in bands of 30 leave a short band of 10 at the foot of the page, rows 90 to 99: it
// comes first going bottom up and last going top down. 90 rows divide evenly, so the walk has
// three bands and no empty fourth.
INSTANTIATE_TEST_SUITE_P(
    Heights, Bands,
    ::testing::Values(BandCase{"BottomUp100", 100, 30, true, {{0, 90}, {0, 60}, {0, 30}, {0, 0}, {-1, -1}},
                               {10, 30, 30, 30}},
                      BandCase{"BottomUp90", 90, 30, true, {{0, 60}, {0, 30}, {0, 0}, {-1, -1}}, {30, 30, 30}},
                      BandCase{"TopDown100", 100, 30, false, {{0, 0}, {0, 30}, {0, 60}, {0, 90}, {-1, -1}},
                               {30, 30, 30, 10}},
                      BandCase{"TopDown90", 90, 30, false, {{0, 0}, {0, 30}, {0, 60}, {-1, -1}}, {30, 30, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
