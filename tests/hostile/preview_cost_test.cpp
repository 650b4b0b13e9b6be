// A job whose one move runs two billion dots off the page: the preview
// draws the part of it on the page, at the cost of that part.
#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using PreviewCost = HostileRun;

TEST_F(PreviewCost, AMoveFarOffThePageIsDrawnWhereItCrossesThePage) {
    // PU10,10 PD200,10 PU1999999999,10 PD200,10: a cut, a move two billion
    // dots to the right, and a cut all the way back.
    const std::string job = Fixture("job-huge-move.prn");
    const RunResult r = Orvale("job preview " + job + " --travel --scale 1 -o move.png");
    ASSERT_EQ(r.status, 0) << r.err;
    Png png;
    ASSERT_TRUE(ReadPng(folder_ / "move.png", png));
    ASSERT_EQ(png.width, 5100);
    EXPECT_NE(png.Rgb(100, 10), 0xFFFFFFu) << "the first cut";
    EXPECT_NE(png.Rgb(5099, 10), 0xFFFFFFu) << "the cut back from far off reaches the page's edge";
    EXPECT_EQ(png.Rgb(100, 11), 0xFFFFFFu);
}

}  // namespace
}  // namespace orvale::test
