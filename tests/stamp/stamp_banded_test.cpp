// Banded stamp pages (14400 x 12000 dots at 1200 DPI) through the print
// host in both engraving directions: no stamp row beyond the piece, and an
// outline whose first point lies in a later band limits the stamp from the
// first band on, as on the page printed whole.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "tests/printhost_strokes/strokes_helpers.h"
#include "tests/render/render_test_support.h"
#include "tests/stamp/stamp_record.h"

#include <map>

namespace orvale::test {
namespace {

// 12 x 10 inches at 1200 DPI: bands of 4660 rows, the last one 2680.
JobRecord BandedStamp(LONG mode, bool bottomUp) { return StampPieceRecord(3048, 2540, 1200, mode, bottomUp); }

class StampBanded : public PrinterFixture, public ::testing::WithParamInterface<bool> {
protected:
    jobstream::Page Print(const JobRecord& record, std::shared_ptr<printhost::DisplayList> page, bool banded = true) {
        printhost::PrintRequest request;
        request.printer = kTestPrinter;
        request.devMode = RecordBytes(record);
        request.pages = {page};
        const printhost::PrintOutcome out = printhost::PrintDocument(request);
        EXPECT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
        EXPECT_EQ(out.banded, banded);
        if (banded) {
            EXPECT_EQ(out.surfaceSize.cy, 4660);
        }
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(out.portBytes, job, error)) << error.offset << ": " << error.message;
        return job.pages.empty() ? jobstream::Page{} : job.pages[0];
    }
};

TEST_P(StampBanded, NoRowIsSentBeyondThePiece) {
    auto page = std::make_shared<printhost::DisplayList>();
    page->AddFill({1000, 11900, 2000, 12000}, RGB(0, 0, 0));  // standing up to the page's last row
    const jobstream::Page printed = Print(BandedStamp(kStampWholeWidth, GetParam()), page);
    std::vector<bool> seen(12000, false);
    for (const jobstream::RasterRow& row : printed.rows) {
        const long long y = printed.PageRow(row);
        ASSERT_GE(y, 0);
        ASSERT_LT(y, 12000) << "a row past the piece";
        EXPECT_FALSE(seen[static_cast<std::size_t>(y)]) << y;
        seen[static_cast<std::size_t>(y)] = true;
    }
    EXPECT_EQ(printed.rows.size(), 12000u) << "every page row once";
}

TEST_P(StampBanded, AnOutlineStartingInALaterBandLimitsTheStampFromTheFirstRow) {
    // A closed outline over rows 3000..5000 (bands 1 and 2) whose first
    // point is its bottom-left corner, in band 2.
    auto page = std::make_shared<printhost::DisplayList>();
    page->AddStroke(Polyline({{1000, 5000}, {1000, 3000}, {3000, 3000}, {3000, 5000}}, true));
    page->AddFill({1500, 3500, 2500, 4500}, RGB(0, 0, 0));
    const jobstream::Page banded = Print(BandedStamp(kStampInsideOutline, GetParam()), page);
    // The same page on a piece of 12 x 5 inches is printed whole.
    JobRecord whole = BandedStamp(kStampInsideOutline, GetParam());
    whole.dmPublic.dmPaperLength = 1270;
    const jobstream::Page unbanded = Print(whole, page, false);
    auto rows = [](const jobstream::Page& p) {
        std::map<long long, std::vector<std::uint8_t>> byRow;
        for (const jobstream::RasterRow& row : p.rows) {
            std::vector<std::uint8_t> levels(row.bytes);
            if (row.rightToLeft) std::reverse(levels.begin(), levels.end());
            levels.insert(levels.begin(), static_cast<std::uint8_t>(row.x & 0xFF));
            byRow[p.PageRow(row)] = levels;
        }
        return byRow;
    };
    const auto expected = rows(unbanded);
    ASSERT_EQ(expected.size(), 2000u);
    EXPECT_EQ(expected.begin()->first, GetParam() ? 2999 : 3000);
    const auto got = rows(banded);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the banded page engraves what the page engraves whole";
}

INSTANTIATE_TEST_SUITE_P(Directions, StampBanded, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "BottomUp" : "TopDown"); });

}  // namespace
}  // namespace orvale::test
