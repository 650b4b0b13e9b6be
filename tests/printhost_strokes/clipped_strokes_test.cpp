// Strokes that go through the clipped capture, printed through the print
// host on 12 x 12 inch pieces, unbanded at 600 DPI and banded at 1200 DPI,
// in both engraving directions: each piece's box is the box of what it
// cuts, so centring centres on what is cut and Inside-Out keeps a figure's
// sides in the order of the path.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "tests/printhost_strokes/strokes_helpers.h"
#include "tests/render/render_test_support.h"

#include <cmath>

namespace orvale::test {
namespace {

struct PieceSetup {
    const char* name;
    SHORT dpi;
    bool bottomUp;
};

// Prints the page through the print host and decodes the job it sends: the
// piece is banded at 1200 DPI only.
void PrintPiece(const JobRecord& r, std::shared_ptr<printhost::DisplayList> page, SHORT dpi, jobstream::Job& job) {
    printhost::PrintRequest request;
    request.printer = kTestPrinter;
    request.devMode = RecordBytes(r);
    request.pages = {page};
    const printhost::PrintOutcome out = printhost::PrintDocument(request);
    ASSERT_EQ(out.stoppedAt, printhost::PrintStage::Done);
    EXPECT_EQ(out.banded, dpi == 1200);
    jobstream::DecodeError error;
    ASSERT_TRUE(jobstream::DecodeJob(out.portBytes, job, error)) << error.message;
}

class ClippedStrokes : public PrinterFixture, public ::testing::WithParamInterface<PieceSetup> {};

TEST_P(ClippedStrokes, CentreOnWhatIsCutAndKeepTheFiguresOrder) {
    const PieceSetup& s = GetParam();
    const double k = s.dpi / 600.0;  // the geometry scales with the resolution
    JobRecord r = PieceRecord(3048, 3048, s.dpi);
    r.JobType = kJobVector;
    r.VectorSortingOff = 0;
    r.VectorSortMode = kSortInsideOut;
    r.CenterEngraving = 1;
    r.EngraveDirection = s.bottomUp ? kEngraveBottomUp : kEngraveTopDown;

    auto page = std::make_shared<printhost::DisplayList>();
    // A square behind a clip region of two halves: every side is cut into
    // runs by the clipped capture.
    printhost::ThinStroke square = Polyline(SquareCorners(1000 * k, 1000 * k, 1000 * k), true);
    const LONG mid = static_cast<LONG>(1500 * k);
    square.clipRegion = {{0, 0, mid, static_cast<LONG>(7200 * k)}, {mid, 0, static_cast<LONG>(7200 * k), static_cast<LONG>(7200 * k)}};
    page->AddStroke(square);
    // A line across the page of which only x 2500..2999 shows.
    printhost::ThinStroke line = Polyline({{0, 3000 * k}, {7000 * k, 3000 * k}});
    line.clip = RECTL{static_cast<LONG>(2500 * k), 0, static_cast<LONG>(3000 * k), static_cast<LONG>(7200 * k)};
    page->AddStroke(line);

    jobstream::Job job;
    ASSERT_NO_FATAL_FAILURE(PrintPiece(r, page, s.dpi, job));
    const jobstream::Page& p = job.pages.at(0);
    ASSERT_EQ(p.vectors.size(), 5u) << "four sides and the visible piece of the line";

    // Centring: the box of the cut, not of the whole line (x from 0).
    const jobstream::Box cut = p.VectorBox();
    EXPECT_EQ(cut.minX, static_cast<long long>(1000 * k));
    EXPECT_EQ(cut.maxX, static_cast<long long>(3000 * k) - 1);
    ASSERT_TRUE(p.centering.has_value());
    EXPECT_EQ(p.centering->minX, cut.minX);
    EXPECT_EQ(p.centering->minY, cut.minY);
    EXPECT_EQ(p.centering->x, cut.minX + (cut.maxX - cut.minX) / 2);

    // The square's pieces follow each other round the figure: from one to
    // the next the head hardly moves with the laser off.
    std::vector<const jobstream::VectorPath*> sides;
    for (const auto& v : p.vectors) {
        if (v.points.front().y <= static_cast<long long>(2000 * k)) sides.push_back(&v);
    }
    ASSERT_EQ(sides.size(), 4u);
    double gaps = 0;
    for (std::size_t i = 0; i + 1 < sides.size(); ++i) {
        const jobstream::Point end = sides[i]->points.back();
        const jobstream::Point next = sides[i + 1]->points.front();
        gaps += std::hypot(double(next.x - end.x), double(next.y - end.y));
    }
    EXPECT_LT(gaps, 4.0) << "the sides in the order of the figure";
}

// Vertical lines at x 100, 200 and 300 with clips of their own: within a
// band, across the border of the first two bands (row 4660 at 1200 DPI),
// and a line wholly inside its clip. What is cut lies inside each clip,
// exactly as on the page printed whole.
TEST_P(ClippedStrokes, PiecesLieInsideTheApplicationsClip) {
    const PieceSetup& s = GetParam();
    const double k = s.dpi / 1200.0;
    JobRecord r = PieceRecord(3048, 3048, s.dpi);
    r.JobType = kJobVector;
    r.VectorSortingOff = 1;
    r.EngraveDirection = s.bottomUp ? kEngraveBottomUp : kEngraveTopDown;
    struct Line {
        double x, from, to;
        RECTL clip;  // in 1200 DPI dots
        long long first, last;  // rows cut, at 1200 DPI
    };
    const Line lines[] = {
        {100, 2000, 2600, {0, 2200, 14400, 2330}, 2200, 2329},
        {200, 4000, 5000, {0, 4600, 14400, 4700}, 4600, 4699},
        {300, 2210, 2300, {0, 2200, 14400, 2330}, 2210, 2300},
    };
    auto page = std::make_shared<printhost::DisplayList>();
    for (const Line& l : lines) {
        printhost::ThinStroke stroke = Polyline({{l.x * k, l.from * k}, {l.x * k, l.to * k}});
        stroke.clip = RECTL{static_cast<LONG>(l.clip.left * k), static_cast<LONG>(l.clip.top * k),
                            static_cast<LONG>(l.clip.right * k), static_cast<LONG>(l.clip.bottom * k)};
        page->AddStroke(stroke);
    }
    jobstream::Job job;
    ASSERT_NO_FATAL_FAILURE(PrintPiece(r, page, s.dpi, job));
    for (const Line& l : lines) {
        SCOPED_TRACE(l.x);
        long long first = 1LL << 40, last = -1, cut = 0;
        for (const auto& v : job.pages.at(0).vectors) {
            if (v.points.front().x != static_cast<long long>(l.x * k)) continue;
            ASSERT_EQ(v.points.size(), 2u);
            const long long a = std::min(v.points[0].y, v.points[1].y);
            const long long b = std::max(v.points[0].y, v.points[1].y);
            first = std::min(first, a);
            last = std::max(last, b);
            cut += b - a + 1;
        }
        EXPECT_EQ(first, static_cast<long long>(l.first * k));
        // A clip's last row, or the line's own end point inside its clip.
        const long long expectedLast = l.last == static_cast<long long>(l.to) ? static_cast<long long>(l.to * k)
                                                                               : static_cast<long long>((l.last + 1) * k) - 1;
        EXPECT_EQ(last, expectedLast);
        EXPECT_EQ(cut, last - first + 1) << "each row cut once";
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, ClippedStrokes,
                         ::testing::Values(PieceSetup{"Unbanded", 600, false}, PieceSetup{"UnbandedBottomUp", 600, true},
                                           PieceSetup{"Banded", 1200, false}, PieceSetup{"BandedBottomUp", 1200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvale::test
