// Strokes printed through the print host and the rendering driver library,
// read back from the port: the vector commands the driver writes for what
// the host hands to DrvStrokePath (clips, closed figures, styles, pieces,
// bands, colour buckets and orders), and what reaches the raster rows.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "tests/printhost_strokes/strokes_helpers.h"
#include "tests/render/render_test_support.h"

namespace orvale::test {
namespace {

using printhost::PixelPoint;
using printhost::ThinStroke;

// 600 x 600 dots at 600 DPI: one surface, no bands.
JobRecord SmallPage(LONG jobType) {
    JobRecord r = PieceRecord(254, 254, 600);
    r.JobType = jobType;
    r.ColorMapping = 0;
    r.VectorSortingOff = 1;  // capture order
    return r;
}

struct Printed {
    printhost::PrintOutcome outcome;
    std::string stream;
    jobstream::Job job;
};

class StrokesPrint : public PrinterFixture {
protected:
    Printed Print(const JobRecord& record, const std::vector<ThinStroke>& strokes,
                  const std::vector<std::pair<RECTL, COLORREF>>& fills = {}) {
        auto page = std::make_shared<printhost::DisplayList>();
        for (const auto& [rect, color] : fills) page->AddFill(rect, color);
        for (const ThinStroke& s : strokes) page->AddStroke(s);
        printhost::PrintRequest request;
        request.printer = kTestPrinter;
        request.documentName = u"Strokes";
        request.devMode = RecordBytes(record);
        request.pages = {page};
        Printed p;
        p.outcome = printhost::PrintDocument(request);
        EXPECT_EQ(p.outcome.stoppedAt, printhost::PrintStage::Done) << p.outcome.error;
        p.stream = Bytes(p.outcome.portBytes);
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(p.outcome.portBytes, p.job, error)) << error.offset << ": " << error.message;
        EXPECT_EQ(p.job.pages.size(), 1u);
        return p;
    }
};

// --- What the driver is handed, by the vector commands it writes --------------------

ThinStroke Clipped(ThinStroke s, RECTL clip) {
    s.clip = clip;
    return s;
}

ThinStroke Region(ThinStroke s, std::vector<RECTL> region) {
    s.clipRegion = std::move(region);
    return s;
}

ThinStroke Dashed(ThinStroke s, std::vector<double> dash, double phase = 0) {
    s.dash = std::move(dash);
    s.dashPhase = phase;
    return s;
}

ThinStroke Alternate(ThinStroke s) {
    s.alternate = true;
    return s;
}

const std::vector<PixelPoint> kLine = {{100, 100}, {500, 100}};
const std::string kDash = "UL1,72,24LT1,4,1";  // {72, 24} pixels: {3, 1} style units at 600 DPI

struct BodyCase {
    const char* name;
    std::vector<ThinStroke> strokes;
    std::string body;
};

class VectorCommands : public StrokesPrint, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(VectorCommands, AreThoseOfTheStrokesAsHandedOver) {
    const Printed p = Print(SmallPage(kJobVector), GetParam().strokes);
    EXPECT_EQ(VectorBody(p.stream), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, VectorCommands,
    ::testing::Values(
        BodyCase{"OpenLine", {Polyline(kLine)}, "LTPU100,100;PD500,100;"},
        // GDI's closed figure does not repeat its first point; the driver
        // returns to it.
        BodyCase{"ClosedSquare", {Polyline(SquareCorners(100, 100, 100), true)},
                 "LTPU100,100;PD200,100,200,200,100,200,100,100;"},
        // Closed by its own last point, the figure is closed for the driver
        // too, which returns to the start once more.
        BodyCase{"SquareClosedByItsFirstPoint",
                 {Polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}})},
                 "LTPU100,100;PD200,100,200,200,100,200,100,100,100,100;"},
        // 28.4: 100.5 is 1608, rounded up to 101; 99.25 is 1588, rounded to 99.
        BodyCase{"FractionalPoints", {Polyline({{100.5, 99.25}, {300.4, 99.75}})}, "LTPU101,99;PD300,100;"},
        // The clip cuts the line: only its visible pixels, x 100 to 299.
        BodyCase{"RectangleClipCuttingALine", {Clipped(Polyline({{0, 100}, {500, 100}}), {100, 0, 300, 600})},
                 "LTPU100,100;PD299,100;"},
        BodyCase{"LineInsideItsClip", {Clipped(Polyline(kLine), {50, 50, 550, 550})}, "LTPU100,100;PD500,100;"},
        BodyCase{"RegionClipLeavingTwoPieces",
                 {Region(Polyline({{100, 100}, {300, 100}}), {{0, 0, 150, 600}, {200, 0, 600, 600}})},
                 "LTPU100,100;PD149,100;PU200,100;PD300,100;"},
        BodyCase{"RegionAndRectangleTogether",
                 {Clipped(Region(Polyline({{100, 100}, {300, 100}}), {{0, 0, 150, 600}, {200, 0, 600, 600}}),
                          {120, 0, 600, 600})},
                 "LTPU120,100;PD149,100;PU200,100;PD300,100;"},
        BodyCase{"StrokeOutsideItsClip", {Clipped(Polyline(kLine), {0, 300, 600, 400})}, ""},
        // A stroke reaching beyond the page is clipped to the surface.
        BodyCase{"LineLeavingThePage", {Polyline({{-100, 100}, {300, 100}})}, "LTPU0,100;PD300,100;"},
        BodyCase{"DashedLine", {Dashed(Polyline(kLine), {72, 24})}, kDash + "PU100,100;PD500,100;"},
        BodyCase{"DashedLineWithAPhase", {Dashed(Polyline(kLine), {72, 24}, 24)},
                 "UL1,48,24,24LT1,4,1PU100,100;PD500,100;"},
        BodyCase{"AlternateLine", {Alternate(Polyline(kLine))}, "UL1,24,24LT1,2,1PU100,100;PD500,100;"},
        // Styled lines in a rectangular clip go through the clipped
        // capture even when wholly inside: a square becomes its four sides,
        // the pattern (96 dots) running on from side to side as around the
        // whole square: 100, 200 and 300 dots along, phases 4, 8 and 12.
        BodyCase{"DashedSquareInsideAClip",
                 {Clipped(Dashed(Polyline(SquareCorners(100, 100, 100), true), {72, 24}), {50, 50, 300, 300})},
                 kDash + "PU100,100;PD200,100;" + "UL1,68,24,4LT1,4,1PU200,100;PD200,200;" +
                     "UL1,64,24,8LT1,4,1PU200,200;PD100,200;" + "UL1,60,24,12LT1,4,1PU100,200;PD100,100;"},
        BodyCase{"SolidSquareInsideAClip", {Clipped(Polyline(SquareCorners(100, 100, 100), true), {50, 50, 300, 300})},
                 "LTPU100,100;PD200,100,200,200,100,200,100,100;"},
        // The visible piece starts 100 dots along the line: its dashes lie
        // where the whole line has them.
        BodyCase{"DashedLineCutByAClip", {Clipped(Dashed(Polyline({{0, 100}, {500, 100}}), {72, 24}), {100, 0, 300, 600})},
                 "UL1,68,24,4LT1,4,1PU100,100;PD299,100;"},
        BodyCase{"SolidAfterDashed", {Dashed(Polyline(kLine), {72, 24}), Polyline({{100, 200}, {500, 200}})},
                 kDash + "PU100,100;PD500,100;LTPU100,200;PD500,200;"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A figure in several pieces -------------------------------------------------------

class Pieces : public StrokesPrint, public ::testing::WithParamInterface<unsigned> {};

TEST_P(Pieces, GiveTheSameVectorsAsOneWholeFigure) {
    platform::SetPathPieceSize(GetParam());
    const Printed p =
        Print(SmallPage(kJobVector), {Polyline({{100, 100}, {150, 120}, {200, 100}, {250, 140}, {300, 100}}),
                                      Polyline(SquareCorners(100, 300, 100), true)});
    EXPECT_EQ(VectorBody(p.stream),
              "LTPU100,100;PD150,120,200,100,250,140,300,100;PU100,300;PD200,300,200,400,100,400,100,300;");
}

INSTANTIATE_TEST_SUITE_P(PointsPerPiece, Pieces, ::testing::Values(0u, 1u, 2u, 3u, 4u));

// --- Job types: which strokes are engraved --------------------------------------------

struct JobTypeCase {
    const char* name;
    LONG jobType;
    bool vectorSection;
};

class JobTypes : public StrokesPrint, public ::testing::WithParamInterface<JobTypeCase> {};

TEST_P(JobTypes, StrokesBecomeVectorsNeverRasterRows) {
    // A fill beside the stroke shows where raster rows do come through.
    const Printed p = Print(SmallPage(GetParam().jobType), {Polyline(kLine)}, {{{100, 300, 110, 302}, RGB(0, 0, 0)}});
    const jobstream::Page& page = p.job.pages.at(0);
    EXPECT_EQ(page.hasVectorSection, GetParam().vectorSection);
    if (GetParam().vectorSection) {
        ASSERT_EQ(page.vectors.size(), 1u);
        EXPECT_EQ(page.vectors[0].points, (std::vector<jobstream::Point>{{100, 100}, {500, 100}}));
    } else {
        EXPECT_TRUE(page.vectors.empty());
    }
    for (const jobstream::RasterRow& row : page.rows) EXPECT_NE(page.PageRow(row), 100) << "the hairline is not raster";
    if (GetParam().jobType == kJobVector) {
        EXPECT_TRUE(page.rows.empty());
    } else {
        const jobstream::Box box = page.RasterBox();
        EXPECT_EQ(box, (jobstream::Box{100, 300, 109, 301, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobTypes,
                         ::testing::Values(JobTypeCase{"Vector", kJobVector, true},
                                           JobTypeCase{"Raster", kJobRaster, false},
                                           JobTypeCase{"Combined", kJobCombined, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Colour buckets ---------------------------------------------------------------------

ColorMapEntry Entry(BYTE r, BYTE g, BYTE b, BYTE power, BYTE speed, LONG frequency, LONG focus) {
    ColorMapEntry e{};
    e.Red = r;
    e.Green = g;
    e.Blue = b;
    e.Power = power;
    e.Speed = speed;
    e.Frequency = frequency;
    e.Focus = focus;
    return e;
}

struct BucketCase {
    const char* name;
    bool mapping;
    std::vector<LONG> order;            // stroke rows (y) in the order written
    std::vector<long long> powers;      // the power each burns with
};

class ColourBuckets : public StrokesPrint, public ::testing::WithParamInterface<BucketCase> {};

TEST_P(ColourBuckets, OrderTheStrokesAndTheirSettings) {
    JobRecord r = SmallPage(kJobVector);
    r.VectorPower = 40;
    r.ColorMapping = GetParam().mapping ? 1 : 0;
    r.ColorCount = 2;
    r.ColorMap[0] = Entry(255, 0, 0, 70, 20, 30, 5);
    r.ColorMap[1] = Entry(0, 0, 255, 90, 10, 60, -5);
    const Printed p = Print(r, {Polyline({{100, 100}, {500, 100}}, false, RGB(255, 0, 0)),
                                Polyline({{100, 200}, {500, 200}}, false, RGB(0, 255, 0)),
                                Polyline({{100, 300}, {500, 300}}, false, RGB(0, 0, 255))});
    const jobstream::Page& page = p.job.pages.at(0);
    ASSERT_EQ(page.vectors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page.vectors[i].points.front().y, GetParam().order[i]) << i;
        EXPECT_EQ(page.vectors[i].settings.power, GetParam().powers[i]) << i;
    }
    if (GetParam().mapping) {
        EXPECT_EQ(page.vectors[0].settings, (jobstream::BurnSettings{0xFF0000, 70, 20, 30, 5}));
        EXPECT_EQ(page.vectors[1].settings, (jobstream::BurnSettings{0x0000FF, 90, 10, 60, -5}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mapping, ColourBuckets,
    ::testing::Values(BucketCase{"Mapped", true, {100, 300, 200}, {70, 90, 40}},
                      BucketCase{"Unmapped", false, {100, 200, 300}, {40, 40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Orders of nested squares -------------------------------------------------------------

struct OrderCase {
    const char* name;
    LONG sortingOff;
    LONG sortMode;
    std::vector<long long> firstX;  // of each vector written
};

class NestedSquares : public StrokesPrint, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(NestedSquares, ComeOutInTheChosenOrder) {
    JobRecord r = SmallPage(kJobVector);
    r.VectorSortingOff = GetParam().sortingOff;
    r.VectorSortMode = GetParam().sortMode;
    // The outer square is captured first.
    const Printed p = Print(r, {Polyline(SquareCorners(100, 100, 300), true), Polyline(SquareCorners(200, 200, 50), true)});
    const jobstream::Page& page = p.job.pages.at(0);
    ASSERT_EQ(page.vectors.size(), GetParam().firstX.size());
    for (std::size_t i = 0; i < page.vectors.size(); ++i) {
        EXPECT_EQ(page.vectors[i].points.front().x, GetParam().firstX[i]) << i;
        EXPECT_EQ(page.vectors[i].points.size(), 5u) << "closed: back to the start";
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, NestedSquares,
                         ::testing::Values(OrderCase{"CaptureOrder", 1, kSortInsideOut, {100, 200}},
                                           OrderCase{"InsideOut", 0, kSortInsideOut, {200, 100}},
                                           OrderCase{"Optimize", 0, kSortOptimize, {200, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Bands ------------------------------------------------------------------------------

// 10200 x 13200 dots at 1200 DPI, which the driver bands when the whole
// page cannot be had: bands of 6579 rows, at 0, 6579 and 13158.
JobRecord BandedPage(bool bottomUp) {
    JobRecord r = PieceRecord(2159, 2794, 1200);
    r.JobType = kJobVector;
    r.VectorSortingOff = 1;
    r.EngraveDirection = bottomUp ? kEngraveBottomUp : kEngraveTopDown;
    return r;
}

struct BandCase {
    const char* name;
    bool bottomUp;
    ThinStroke stroke;
    std::vector<std::vector<jobstream::Point>> vectors;
};

class BandBorder : public StrokesPrint, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandBorder, LinesCrossingItAreCapturedOnce) {
    platform::FailBitmapsAbove(300u * 1024 * 1024);
    const Printed p = Print(BandedPage(GetParam().bottomUp), {GetParam().stroke});
    ASSERT_TRUE(p.outcome.banded);
    ASSERT_EQ(p.outcome.surfaceSize.cy, 6579);
    const jobstream::Page& page = p.job.pages.at(0);
    ASSERT_EQ(page.vectors.size(), GetParam().vectors.size());
    for (std::size_t i = 0; i < page.vectors.size(); ++i) EXPECT_EQ(page.vectors[i].points, GetParam().vectors[i]) << i;
}

const std::vector<PixelPoint> kDown = {{100, 6500}, {100, 6700}};
const std::vector<PixelPoint> kUp = {{100, 6700}, {100, 6500}};
const std::vector<jobstream::Point> kDownPoints = {{100, 6500}, {100, 6700}};
const std::vector<jobstream::Point> kUpPoints = {{100, 6700}, {100, 6500}};

INSTANTIATE_TEST_SUITE_P(
    Directions, BandBorder,
    ::testing::Values(
        BandCase{"TopDownLineGoingDown", false, Polyline(kDown), {kDownPoints}},
        BandCase{"TopDownLineGoingUp", false, Polyline(kUp), {kUpPoints}},
        BandCase{"BottomUpLineGoingDown", true, Polyline(kDown), {kDownPoints}},
        BandCase{"BottomUpLineGoingUp", true, Polyline(kUp), {kUpPoints}},
        // A styled line goes through the clipped capture in each band: the
        // band's rectangle cuts it at the border.
        BandCase{"TopDownDashedLine", false, Dashed(Polyline(kDown), {144, 48}),
                 {{{100, 6500}, {100, 6578}}, {{100, 6579}, {100, 6700}}}},
        BandCase{"BottomUpDashedLine", true, Dashed(Polyline(kDown), {144, 48}),
                 {{{100, 6579}, {100, 6700}}, {{100, 6500}, {100, 6578}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvale::test
