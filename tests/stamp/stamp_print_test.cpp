// Stamp pages printed through the driver library and the print host, read
// back with the job decoder: level rows announced in the header, every page
// row sent whole with its shoulder levels, in both engraving directions.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "tests/render/render_test_support.h"
#include "tests/stamp/stamp_record.h"

namespace orvale::test {
namespace {

// 10 mils at 600 DPI with a widening of 1: S0 = 6, S = 7; power 50: F = 127.
const std::vector<BYTE> kRamp = {0, 0, 33, 50, 67, 84, 101};
constexpr BYTE kFill = 127;

JobRecord StampRecord(LONG mode, bool bottomUp) {
    JobRecord r = StampPieceRecord(254, 254, 600, mode, bottomUp);  // 600 x 600 dots
    // A stamp page keeps its strokes in sorted lists whatever the record says.
    r.VectorSortingOff = 1;
    r.VectorSortMode = kSortOptimize;
    return r;
}

class StampPrint : public PrinterFixture, public ::testing::WithParamInterface<bool> {
protected:
    jobstream::Job Print(const JobRecord& record) {
        printhost::PrintRequest request;
        request.printer = kTestPrinter;
        request.documentName = u"Stamp";
        request.devMode = RecordBytes(record);
        auto page = std::make_shared<printhost::DisplayList>();
        page->AddFill({100, 100, 200, 150}, RGB(0, 0, 0));
        request.pages = {page};
        const printhost::PrintOutcome out = printhost::PrintDocument(request);
        EXPECT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(out.portBytes, job, error)) << error.offset << ": " << error.message;
        return job;
    }
};

// Square distance to the filled rectangle [100, 200) x [100, 150).
BYTE ExpectedLevel(LONG x, LONG y) {
    const LONG dx = x < 100 ? 100 - x : (x >= 200 ? x - 199 : 0);
    const LONG dy = y < 100 ? 100 - y : (y >= 150 ? y - 149 : 0);
    const LONG d = std::max(dx, dy);
    return d < static_cast<LONG>(kRamp.size()) ? kRamp[d] : kFill;
}

TEST_P(StampPrint, EveryPageRowCarriesItsShoulderLevels) {
    const jobstream::Job job = Print(StampRecord(kStampWholeWidth, GetParam()));
    ASSERT_EQ(job.pages.size(), 1u);
    const jobstream::Page& page = job.pages[0];
    EXPECT_EQ(page.header.compression, 7);
    EXPECT_EQ(page.header.sortMode, 1);
    EXPECT_EQ(page.BottomUp(), GetParam());
    EXPECT_TRUE(page.trailer);
    EXPECT_TRUE(job.filler);
    ASSERT_EQ(page.rows.size(), 600u);
    std::vector<bool> seen(600, false);
    bool rightToLeft = true;
    for (const jobstream::RasterRow& row : page.rows) {
        const long long y = page.PageRow(row);
        ASSERT_GE(y, 0);
        ASSERT_LT(y, 600);
        EXPECT_FALSE(seen[y]) << y;
        seen[y] = true;
        EXPECT_TRUE(row.levels);
        EXPECT_EQ(row.x, 0);
        ASSERT_EQ(row.count, 600);
        EXPECT_NE(row.rightToLeft, rightToLeft) << y;  // serpentine
        rightToLeft = row.rightToLeft;
        for (LONG x = 0; x < 600; ++x)
            ASSERT_EQ(row.bytes[x], ExpectedLevel(x, static_cast<LONG>(y))) << x << ", " << y;
    }
    // Rows go out in the engraving direction.
    const long long first = page.PageRow(page.rows.front());
    EXPECT_EQ(first, GetParam() ? 599 : 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, StampPrint, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("BottomUp") : std::string("TopDown"); });

TEST_F(StampPrint, InsideAnOutlineWithoutStrokesNothingIsEngraved) {
    const jobstream::Job job = Print(StampRecord(kStampInsideOutline, false));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.pages[0].rows.empty());
    ASSERT_FALSE(job.pages[0].bands.empty());
    EXPECT_TRUE(job.pages[0].bands.front().closed);
}

TEST_F(StampPrint, CombinedStampPageKeepsItsVectorSection) {
    JobRecord record = StampRecord(kStampWholeWidth, false);
    record.JobType = kJobCombined;
    record.CenterEngraving = 1;
    const jobstream::Job job = Print(record);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].rows.size(), 600u);
    EXPECT_TRUE(job.pages[0].hasVectorSection);
    // Stamp pages are not centred.
    EXPECT_FALSE(job.pages[0].centering.has_value());
}

}  // namespace
}  // namespace orvale::test
