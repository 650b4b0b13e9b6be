// Strokes of PDF pages printed with orvale print on 12 x 12 inch pieces:
// unbanded at 600 DPI, banded at 1200 DPI, in both engraving directions.
// Banding changes nothing of what is cut.
#include "jobstream/job.h"
#include "tests/jobtool/orvale_run.h"
#include "tests/print/pdf_writer.h"

namespace orvale::test {
namespace {

constexpr const char* kTime = " --time 2026-12-17T15:48:33";

struct Direction {
    const char* name;
    int dpi;
    int bottomUp;
};

const Direction kDirections[] = {
    {"600 DPI top-down", 600, 0}, {"600 DPI bottom-up", 600, 1},
    {"1200 DPI top-down", 1200, 0}, {"1200 DPI bottom-up", 1200, 1},
};

class BandedStrokes : public OrvaleRun {
protected:
    // The first page of the job `orvale print` makes of the PDF.
    jobstream::Page PrintTile(const std::string& pdf, const Direction& d) {
        const std::string dpi = std::to_string(d.dpi);
        const RunResult r = Orvale("print " + pdf +
                                   " --quiet -o tile.prn --set SendToManager=0 --set JobType=0 --set VectorSortingOff=1"
                                   " --set dmPaperSize=256 --set dmPaperWidth=3048 --set dmPaperLength=3048"
                                   " --set dmOrientation=1 --set dmPrintQuality=" + dpi + " --set dmYResolution=" + dpi +
                                   " --set EngraveDirection=" + std::to_string(d.bottomUp) + kTime);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string bytes = Read("tile.prn");
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), job, error))
            << error.message;
        return job.pages.empty() ? jobstream::Page{} : job.pages[0];
    }
};

TEST_F(BandedStrokes, ABorderStartingOnTheBottomEdgeIsCutOnce) {
    // 864 x 864 points; the hairline border starts at the bottom-left
    // corner, which is row H (the page height) on the device.
    WritePdf(folder_ / "border.pdf", {{864, 864, "0 w 0 0 m 0 864 l 864 864 l 864 0 l h S"}});
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.name);
        const jobstream::Page page = PrintTile("border.pdf", d);
        const long long h = d.dpi * 12;
        ASSERT_EQ(page.vectors.size(), 1u);
        EXPECT_EQ(page.vectors[0].points,
                  (std::vector<jobstream::Point>{{0, h}, {0, 0}, {h, 0}, {h, h}, {0, h}}));
    }
}

}  // namespace
}  // namespace orvale::test
