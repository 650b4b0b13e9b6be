// Every operator new the driver makes while a page of strokes prints, failed
// in turn, in every ordering mode: capture, Inside-Out, Optimize and the
// stamp outline's lists. Each run either prints exactly what the run
// without faults prints (an allocation that only speeds a search up may
// fail unseen) or fails the job cleanly: no exception leaves the driver,
// the next call reports ERROR_NOT_ENOUGH_MEMORY, nothing reaches the port.
#include "platform_test/new_faults.h"
#include "tests/job_faults/job_print.h"

#include <sstream>

namespace orvale::test {
namespace {

using printhost::PixelPoint;
using printhost::ThinStroke;

constexpr const char* kDriverModule = "OrvaleRender64";

// 600 x 600 dots at 600 DPI, a Combined page.
JobRecord StrokePage(LONG sortingOff, LONG sortMode, LONG stamp) {
    JobRecord r = PieceRecord(254, 254, 600);
    r.JobType = kJobCombined;
    r.VectorSortingOff = sortingOff;
    r.VectorSortMode = sortMode;
    r.RasterStamp = stamp;
    r.ColorMapping = 1;
    r.ColorCount = 1;
    r.ColorMap[0] = {255, 0, 0, 30, 40, {}, 50, 3, 0, 0};
    return r;
}

// Nested squares (more than the Inside-Out index's threshold in one
// bucket), two rows of open lines that join end to start, a dashed line
// through the clipped capture, a line cut by its clip, and red strokes of
// entry 0.
std::shared_ptr<printhost::DisplayList> PageOfStrokes() {
    auto page = std::make_shared<printhost::DisplayList>();
    page->AddFill({40, 40, 80, 60}, RGB(0, 0, 0));
    for (int i = 0; i < 36; ++i) {
        const double size = 20 + 8 * (i % 12);
        page->AddStroke(Polyline(SquareCorners(300 - size / 2 + (i / 12) * 3, 300 - size / 2, size), true));
    }
    for (int i = 0; i < 6; ++i) page->AddStroke(Polyline({{10.0 + 40 * i, 500}, {50.0 + 40 * i, 500}}));
    for (int i = 0; i < 6; ++i) page->AddStroke(Polyline({{10.0 + 40 * i, 530}, {50.0 + 40 * i, 530}}));
    ThinStroke dashed = Polyline({{20, 560}, {580, 560}});
    dashed.dash = {48, 24};
    page->AddStroke(dashed);
    ThinStroke clipped = Polyline({{0, 580}, {600, 580}});
    clipped.clip = RECTL{100, 0, 400, 600};
    page->AddStroke(clipped);
    for (int i = 0; i < 4; ++i) page->AddStroke(Polyline({{500, 20.0 + 30 * i}, {580, 40.0 + 30 * i}}, false, RGB(255, 0, 0)));
    return page;
}

struct SweepCase {
    const char* name;
    LONG sortingOff;
    LONG sortMode;
    LONG stamp;
};

class AllocationSweep : public PrivateTempFolder, public ::testing::WithParamInterface<SweepCase> {
protected:
    void TearDown() override {
        platform::ClearNewFaults();
        PrivateTempFolder::TearDown();
    }
};

TEST_P(AllocationSweep, EveryFailedAllocationFailsTheJobOrChangesNothing) {
    const SweepCase& c = GetParam();
    const JobRecord record = StrokePage(c.sortingOff, c.sortMode, c.stamp);
    const auto page = PageOfStrokes();

    // The run without a fault, and how many allocations the driver makes.
    platform::FailNthNewIn(kDriverModule, 0xFFFFFFFFu);
    const printhost::PrintOutcome reference = PrintPages(record, {page});
    const unsigned total = platform::CountedNews();
    platform::ClearNewFaults();
    ASSERT_EQ(reference.stoppedAt, printhost::PrintStage::Done);
    ASSERT_TRUE(reference.endDoc);
    ASSERT_FALSE(reference.portBytes.empty());
    ASSERT_GT(total, 100u) << "the page should make the driver allocate";
    jobstream::Job job;
    jobstream::DecodeError error;
    ASSERT_TRUE(jobstream::DecodeJob(reference.portBytes, job, error)) << error.message;
    ASSERT_GE(job.pages.at(0).vectors.size(), 40u);

    unsigned failed = 0;
    for (unsigned n = 1; n <= total; ++n) {
        platform::ResetSpooler();
        AddPrinter(kTestPrinter, PlainMachine());
        std::filesystem::remove_all(QueueFolder());
        platform::FailNthNewIn(kDriverModule, n);
        printhost::PrintOutcome out;
        try {
            out = PrintPages(record, {page});
        } catch (const std::exception& e) {
            FAIL() << "allocation " << n << ": an exception left the driver: " << e.what();
        }
        platform::ClearNewFaults();
        if (out.stoppedAt == printhost::PrintStage::Done && out.endDoc) {
            EXPECT_EQ(out.portBytes, reference.portBytes) << "allocation " << n << " failed unseen but changed the job";
            continue;
        }
        ++failed;
        EXPECT_TRUE(FailedCleanly(out, ERROR_NOT_ENOUGH_MEMORY, QueueFolder())) << "allocation " << n;
        EXPECT_EQ(PassFilesIn(temp_), 0u) << "allocation " << n;
    }
    // Most allocations hold work, so the sweep sees most of them fail the
    // job (the rest only speed a search up).
    EXPECT_GT(failed * 10, total * 7) << failed << " of " << total;
}

INSTANTIATE_TEST_SUITE_P(OrderingModes, AllocationSweep,
                         ::testing::Values(SweepCase{"CaptureOrder", 1, 0, 0}, SweepCase{"InsideOut", 0, 0, 0},
                                           SweepCase{"Optimize", 0, kSortOptimize, 0},
                                           SweepCase{"StampOutline", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvale::test
