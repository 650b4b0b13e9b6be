// Strokes far off the page, with NaN coordinates, or millions of pixels
// long: nothing wraps round onto the piece, and the cost follows what is
// on the page.
#include <nlohmann/json.hpp>

#include <fstream>

#include "jobstream/job.h"
#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

class StrokeCoordinates : public HostileRun {
protected:
    // Prints `input` (vectors only) and decodes the job.
    jobstream::Page PrintedPage(const std::string& input) {
        const RunResult r = Orvale("print --quiet --set SendToManager=0 --set JobType=0 --crop " + input + " -o job.prn");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string bytes = Read("job.prn");
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeWholeJob(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), job, error))
            << error.message;
        return job.pages.empty() ? jobstream::Page{} : job.pages[0];
    }
};

// A hairline 2^28 pixels to the right of the page used to wrap round in
// 28.4 and arrive as a cut across the piece; only the blue hairline on the
// page (10 pt to 60 pt at 600 dpi) is cut.
TEST_F(StrokeCoordinates, AHairlineBeyondTheFixedPointRangeIsNotCut) {
    const jobstream::Page page = PrintedPage(Fixture("hairline-beyond-fixed-point.pdf"));
    ASSERT_EQ(page.vectors.size(), 1u);
    ASSERT_EQ(page.vectors[0].points.size(), 2u);
    EXPECT_EQ(page.vectors[0].points[0].x, 83);
    EXPECT_EQ(page.vectors[0].points[1].x, 500);
}

// Scaled to infinity, the first figure's points are NaN: it is dropped, the
// hairline on the page is cut.
TEST_F(StrokeCoordinates, NaNCoordinatesAreDropped) {
    const jobstream::Page page = PrintedPage(Fixture("hairline-nan.pdf"));
    ASSERT_EQ(page.vectors.size(), 1u);
    EXPECT_EQ(page.vectors[0].points[0].x, 83);
}

// Eight curves reaching nine million points out, seen through a 40 pt
// square: cut where they cross it, every point inside it.
TEST_F(StrokeCoordinates, HugeCurvesAreCutWhereTheyCrossTheClip) {
    const jobstream::Page page = PrintedPage(Fixture("huge-curves.pdf"));
    ASSERT_FALSE(page.vectors.empty());
    for (const auto& v : page.vectors) {
        for (const auto& p : v.points) {
            EXPECT_GE(p.x, 83);
            EXPECT_LE(p.x, 417);
            EXPECT_GE(p.y, 83);
            EXPECT_LE(p.y, 600 - 83);
        }
    }
}

// A thousand lines two million pixels long, most of each off the page: each
// is cut where it lies on the page.
TEST_F(StrokeCoordinates, AThousandLinesOfTwoMillionPixels) {
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        items.push_back({{"stroke", {{-999000, 5 * i}, {999000, 5 * i + 3}}}, {"color", {255, 0, 0}}});
    }
    std::ofstream(folder_ / "lines.json") << nlohmann::json{{"units", "px"}, {"pages", {{{"items", items}}}}}.dump();
    const jobstream::Page page = PrintedPage(File("lines.json"));
    EXPECT_EQ(page.vectors.size(), 1000u);
}

}  // namespace
}  // namespace orvale::test
