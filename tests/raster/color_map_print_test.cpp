// Colour-mapped pages printed through the print host on banded 12 x 12 inch
// pages at 1200 DPI, in both engraving directions: white is never engraved,
// not even by an entry of white, and what no entry takes is dithered by the
// job's DitherMode as it is without colour mapping.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "temp_folder.h"
#include "tests/render/render_test_support.h"

#include <memory>

namespace orvale::test {
namespace {

// 12 x 12 inches at 1200 DPI: 14400 x 14400 dots, banded in 4660 rows.
JobRecord TileRecord(bool bottomUp) {
    JobRecord r = PieceRecord(3048, 3048, 1200);
    r.JobType = kJobRaster;
    r.DitherMode = kDitherNone;
    r.CenterEngraving = 0;
    r.EngraveDirection = bottomUp ? kEngraveBottomUp : kEngraveTopDown;
    return r;
}

class ColourMapPrinting : public PrinterFixture, public ::testing::WithParamInterface<bool> {
protected:
    jobstream::Page PrintOnePage(const JobRecord& record, std::shared_ptr<printhost::DisplayList> content) {
        printhost::PrintRequest request;
        request.printer = kTestPrinter;
        request.devMode = RecordBytes(record);
        request.pages = {content};
        const printhost::PrintOutcome out = printhost::PrintDocument(request);
        EXPECT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
        EXPECT_TRUE(out.banded);
        EXPECT_EQ(out.surfaceSize.cy, 4660);
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(out.portBytes, job, error)) << error.message << " at " << error.offset;
        EXPECT_EQ(job.pages.size(), 1u);
        return job.pages.empty() ? jobstream::Page{} : job.pages[0];
    }
};

TEST_P(ColourMapPrinting, AnEntryOfWhiteEngravesNoBackground) {
    TempFolder temp("white-entry");
    JobRecord record = TileRecord(GetParam());
    record.ColorMapping = 1;
    record.ColorCount = 2;
    record.ColorMap[0] = {255, 255, 255, 30, 40, {}, 50, 3, 0, 0};
    record.ColorMap[1] = {0, 0, 0, 60, 70, {}, 80, -2, 0, 0};
    auto content = std::make_shared<printhost::DisplayList>();
    // 10 x 2 pixels of entry 1's colour, on the second band's first rows.
    content->AddFill({16, 4660, 26, 4662}, RGB(0, 0, 0));
    const jobstream::Page page = PrintOnePage(record, content);
    const jobstream::BurnSettings entry1{0x000000, 60, 70, 80, -2};
    ASSERT_EQ(page.rows.size(), 2u);
    for (const jobstream::RasterRow& row : page.rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(row.settings, entry1);
        EXPECT_GE(page.PageRow(row), 4660);
        EXPECT_LT(page.PageRow(row), 4662);
        EXPECT_EQ(row.x, 16);
        EXPECT_EQ(row.bytes, (std::vector<std::uint8_t>{0xFF, 0xC0}));
    }
    EXPECT_EQ(temp.PassFiles(), std::vector<std::string>{});
}

TEST_P(ColourMapPrinting, WhatNoEntryTakesIsDitheredAsWithoutColourMapping) {
    JobRecord plain = TileRecord(GetParam());
    plain.DitherMode = kDitherFloydSteinberg;
    plain.ColorMapping = 0;
    JobRecord mapped = plain;
    mapped.ColorMapping = 1;
    mapped.ColorCount = 1;
    mapped.ColorMap[0] = {255, 0, 0, 30, 40, {}, 50, 3, 0, 0};
    auto content = std::make_shared<printhost::DisplayList>();
    // A grey ramp across the first and second bands' border, and a mapped
    // red patch two bands away (error diffusion starts again in every band).
    for (LONG x = 0; x < 256; ++x) {
        const BYTE level = static_cast<BYTE>(x);
        content->AddFill({100 + 2 * x, 4600, 102 + 2 * x, 4720}, RGB(level, level, level));
    }
    content->AddFill({96, 13000, 296, 13010}, RGB(255, 0, 0));
    const jobstream::Page withoutMapping = PrintOnePage(plain, content);
    const jobstream::Page withMapping = PrintOnePage(mapped, content);

    // The ramp's dots, by quarter of the ramp (dark to light), and the
    // ramp's rows with their settings.
    struct Dots {
        std::size_t fired[4] = {};
        std::size_t rows = 0;
        std::vector<jobstream::BurnSettings> settings;
    };
    auto count = [](const jobstream::Page& page) {
        Dots dots;
        for (const auto& row : page.rows) {
            if (page.PageRow(row) < 4600 || page.PageRow(row) >= 4720) continue;
            ++dots.rows;
            dots.settings.push_back(row.settings);
            for (std::size_t i = 0; i < row.bytes.size(); ++i) {
                for (int b = 0; b < 8; ++b) {
                    if ((row.bytes[i] & (0x80 >> b)) == 0) continue;
                    const long long x = row.x + static_cast<long long>(i) * 8 + b;
                    if (x >= 100 && x < 612) ++dots.fired[(x - 100) / 128];
                }
            }
        }
        return dots;
    };
    const Dots expected = count(withoutMapping);
    const Dots got = count(withMapping);
    ASSERT_EQ(expected.rows, 120u);
    ASSERT_EQ(got.rows, 120u);
    const jobstream::BurnSettings unmatched{0, mapped.RasterPower, mapped.RasterSpeed, mapped.RasterFrequency, 0};
    for (const auto& s : got.settings) EXPECT_EQ(s, unmatched);
    // Each quarter of the ramp burns what it burns without colour mapping,
    // within a few dots in a hundred (the pass dithers work on the grey
    // levels, the 24-bit ones on the pixels), and far from solid.
    const std::size_t quarter = 128 * 120;
    const double share[4] = {0.87, 0.62, 0.37, 0.12};
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        EXPECT_NEAR(static_cast<double>(got.fired[q]), static_cast<double>(expected.fired[q]), 0.03 * quarter);
        EXPECT_NEAR(static_cast<double>(got.fired[q]) / quarter, share[q], 0.05);
    }
    // The mapped red stays solid in its own pass.
    std::size_t redRows = 0;
    for (const auto& row : withMapping.rows) {
        if (row.settings.color != 0xFF0000) continue;
        ++redRows;
        EXPECT_EQ(row.bytes, std::vector<std::uint8_t>(25, 0xFF));
    }
    EXPECT_EQ(redRows, 10u);
}

INSTANTIATE_TEST_SUITE_P(Directions, ColourMapPrinting, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "BottomUp" : "TopDown"); });

}  // namespace
}  // namespace orvale::test
