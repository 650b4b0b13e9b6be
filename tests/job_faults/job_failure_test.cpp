// Jobs that fail for want of memory, of a pass file or of a write, printed
// through the print host: from the failure on, the next document, page or
// band call answers FALSE with the error, the document ends aborted and no
// part of the job reaches the machine or the print queue.
#include "platform_test/base_control.h"
#include "tests/job_faults/job_print.h"

#include <cstdlib>

namespace orvale::test {
namespace {

// 12 x 12 inches at 1200 DPI: banded in 4660 rows.
JobRecord Tile(bool bottomUp) {
    JobRecord r = PieceRecord(3048, 3048, 1200);
    r.JobType = kJobCombined;
    r.EngraveDirection = bottomUp ? kEngraveBottomUp : kEngraveTopDown;
    r.ColorMapping = 1;
    r.ColorCount = 2;
    r.ColorMap[0] = {255, 0, 0, 30, 40, {}, 50, 3, 0, 0};
    r.ColorMap[1] = {0, 0, 255, 60, 70, {}, 80, -2, 0, 0};
    return r;
}

std::shared_ptr<printhost::DisplayList> MappedContent() {
    auto page = std::make_shared<printhost::DisplayList>();
    page->AddFill({100, 100, 900, 200}, RGB(255, 0, 0));
    page->AddFill({100, 6000, 900, 6100}, RGB(0, 0, 255));
    page->AddFill({100, 12000, 900, 12100}, RGB(10, 20, 30));
    page->AddStroke(Polyline(SquareCorners(50, 50, 14000), true));
    return page;
}

class JobFailure : public PrivateTempFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(JobFailure, APassFileThatCannotBeMadeFailsTheJobAtThePageStart) {
    platform::FailFileCreationMatching(Wide(temp_) + u"/orv*", ERROR_DISK_FULL);
    const printhost::PrintOutcome out = PrintPages(Tile(GetParam()), {MappedContent()});
    EXPECT_TRUE(FailedCleanly(out, ERROR_DISK_FULL, QueueFolder()));
    ASSERT_TRUE(out.refusal.has_value());
    EXPECT_EQ(out.refusal->call, "DrvStartPage");
    EXPECT_EQ(out.refusal->page, 1u);
    EXPECT_EQ(PassFilesIn(temp_), 0u);
}

TEST_P(JobFailure, AFailedWriteAbortsTheJobThatStartedReachingTheSpooler) {
    JobRecord record = Tile(GetParam());
    record.ColorMapping = 0;
    // 100 rows of black and white noise, 8000 dots wide: far more than one
    // 32 KiB load, whatever the compression.
    auto content = MappedContent();
    printhost::Image noise;
    noise.origin = {0, 4600};
    noise.width = 8000;
    noise.height = 100;
    noise.rgb.resize(static_cast<std::size_t>(noise.width) * noise.height * 3);
    unsigned seed = 7;
    for (std::size_t i = 0; i < noise.rgb.size(); i += 3) {
        seed = seed * 1103515245u + 12345u;
        const BYTE v = (seed >> 16) & 1 ? 255 : 0;
        noise.rgb[i] = noise.rgb[i + 1] = noise.rgb[i + 2] = v;
    }
    content->AddImage(std::move(noise));
    // The first load reaches the spooler, the second fails.
    platform::FailWritePrinterAfterCalls(1, ERROR_NOT_READY);
    const printhost::PrintOutcome out = PrintPages(record, {content});
    EXPECT_TRUE(FailedCleanly(out, ERROR_NOT_READY, QueueFolder()));
    EXPECT_EQ(platform::TestPrinterJobs(kTestPrinter).back().bytes, 32768u);
}

INSTANTIATE_TEST_SUITE_P(Directions, JobFailure, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "BottomUp" : "TopDown"); });

// A page source that sets the allocation switch when the host first draws
// it, so that the sweep counts the driver's allocations of the pages and
// not those of the spooler and the description that come before.
class ArmingPage : public printhost::PageSource {
public:
    ArmingPage(std::shared_ptr<const printhost::PageSource> page, unsigned nth) : page_(std::move(page)), nth_(nth) {}
    void RenderBand(const printhost::BandTarget& band) const override {
        if (!armed_) {
            armed_ = true;
            start_ = platform::LocalAllocCallCount();
            if (nth_ != 0) platform::FailNthLocalAlloc(nth_);
        }
        page_->RenderBand(band);
    }
    std::span<const printhost::ThinStroke> PageStrokes() const override { return page_->PageStrokes(); }
    unsigned Start() const { return start_; }

private:
    std::shared_ptr<const printhost::PageSource> page_;
    unsigned nth_;
    mutable bool armed_ = false;
    mutable unsigned start_ = 0;
};

// Every LocalAlloc from the first page's drawing to the end of a two-page
// Combined document (row and dither buffers, the second page's pass rows
// or stamp ring and rows, the vector store, the outline's edges), failed
// in turn: colour-mapped, and a stamp limited to an outline.
TEST_F(JobFailure, EveryDriverMemoryFailureFailsTheJob) {
    JobRecord mapped = PieceRecord(508, 254, 600);
    mapped.JobType = kJobCombined;
    mapped.ColorMapping = 1;
    mapped.ColorCount = 2;
    mapped.ColorMap[0] = {255, 0, 0, 30, 40, {}, 50, 3, 0, 0};
    mapped.ColorMap[1] = {0, 0, 255, 60, 70, {}, 80, -2, 0, 0};
    JobRecord stamp = PieceRecord(508, 254, 600);
    stamp.JobType = kJobCombined;
    stamp.RasterStamp = 1;
    stamp.StampMode = kStampInsideOutline;
    auto content = std::make_shared<printhost::DisplayList>();
    content->AddFill({10, 10, 200, 50}, RGB(255, 0, 0));
    content->AddFill({10, 100, 200, 150}, RGB(20, 20, 20));
    content->AddStroke(Polyline(SquareCorners(5, 5, 300), true, RGB(0, 0, 255)));

    for (const JobRecord& record : {mapped, stamp}) {
        SCOPED_TRACE(record.RasterStamp ? "stamp" : "colour-mapped");
        platform::ResetSpooler();
        AddPrinter(kTestPrinter, PlainMachine());
        std::filesystem::remove_all(QueueFolder());
        auto first = std::make_shared<ArmingPage>(content, 0);
        const printhost::PrintOutcome reference = PrintPages(record, {first, content});
        const unsigned total = platform::LocalAllocCallCount() - first->Start();
        ASSERT_TRUE(reference.endDoc);
        ASSERT_GE(total, 4u);
        for (unsigned n = 1; n <= total; ++n) {
            SCOPED_TRACE(n);
            platform::ResetSpooler();
            AddPrinter(kTestPrinter, PlainMachine());
            std::filesystem::remove_all(QueueFolder());
            auto armed = std::make_shared<ArmingPage>(content, n);
            const printhost::PrintOutcome out = PrintPages(record, {armed, content});
            platform::ClearAllocationFaults();
            EXPECT_TRUE(FailedCleanly(out, ERROR_NOT_ENOUGH_MEMORY, QueueFolder()));
            EXPECT_EQ(PassFilesIn(temp_), 0u);
        }
    }
}

}  // namespace
}  // namespace orvale::test
