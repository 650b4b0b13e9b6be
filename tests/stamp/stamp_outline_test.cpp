// The stamp outline: which stroke becomes it, its edges and box, the
// crossings of a row in pairs, and stamp pages limited to its inside.
#include "render/vector/vector_buckets.h"
#include "tests/stamp/stamp_page.h"

using namespace orvale::render;

namespace orvale::test {
namespace {

const std::string kEsc = "\x1b";

VectorRecord Stroke(const std::vector<POINTL>& pixels, bool gdiClosed, POINTL origin = {0, 0}) {
    VectorRecord r;
    r.Origin = origin;
    r.Flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | (gdiClosed ? PD_CLOSEFIGURE : 0);
    for (const POINTL& p : pixels) r.Points.push_back({p.x * 16, p.y * 16});
    if (r.Points.front().x == r.Points.back().x && r.Points.front().y == r.Points.back().y) r.Flags |= PD_CLOSEFIGURE;
    r.MinX = r.MaxX = (pixels.front().x + origin.x) * 16;
    r.MinY = r.MaxY = (pixels.front().y + origin.y) * 16;
    for (const POINTL& p : pixels) {
        r.MinX = std::min(r.MinX, (p.x + origin.x) * 16);
        r.MaxX = std::max(r.MaxX, (p.x + origin.x) * 16);
        r.MinY = std::min(r.MinY, (p.y + origin.y) * 16);
        r.MaxY = std::max(r.MaxY, (p.y + origin.y) * 16);
    }
    return r;
}

// --- Crossings ------------------------------------------------------------------------

struct CrossingCase {
    const char* name;
    std::vector<StampEdge> edges;
    LONG row;
    std::vector<std::pair<LONG, LONG>> segments;
};

class StampCrossings : public ::testing::TestWithParam<CrossingCase> {};

StampEdge Vertical(LONG x, LONG top, LONG bottom) { return {x, top, x, bottom}; }

TEST_P(StampCrossings, PairUpAlongTheRow) {
    const CrossingCase& c = GetParam();
    StampPageState stamp{};
    std::vector<StampEdge> edges = c.edges;
    stamp.Width = 40;
    stamp.pEdges = edges.data();
    stamp.EdgeCount = static_cast<LONG>(edges.size());
    stamp.OutlineBuilt = 1;
    stamp.OutlineMinY = 0;
    stamp.OutlineMaxY = 20;
    LONG pairs[kStampMaxCrossings / 2][2];
    const LONG n = StampOutlineSegments(stamp, c.row, pairs);
    std::vector<std::pair<LONG, LONG>> got;
    for (LONG i = 0; i < n; ++i) got.emplace_back(pairs[i][0], pairs[i][1]);
    EXPECT_EQ(got, c.segments);
}

std::vector<StampEdge> Verticals(std::initializer_list<LONG> xs) {
    std::vector<StampEdge> edges;
    for (LONG x : xs) edges.push_back(Vertical(x, 0, 20));
    return edges;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StampCrossings,
    ::testing::Values(
        CrossingCase{"Two", Verticals({30, 5}), 10, {{5, 30}}},
        // A last unpaired crossing is ignored.
        CrossingCase{"Three", Verticals({20, 5, 10}), 10, {{5, 10}}},
        CrossingCase{"Four", Verticals({35, 2, 20, 12}), 10, {{2, 12}, {20, 35}}},
        CrossingCase{"One", Verticals({5}), 10, {}},
        CrossingCase{"ThirtyTwo",
                     Verticals({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                24, 25, 26, 27, 28, 29, 30, 31}),
                     10,
                     {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}, {18, 19},
                      {20, 21}, {22, 23}, {24, 25}, {26, 27}, {28, 29}, {30, 31}}},
        CrossingCase{"ThirtyThreeAreNone",
                     Verticals({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                24, 25, 26, 27, 28, 29, 30, 31, 32}),
                     10,
                     {}},
        // An edge counts from its top row up to the row before its bottom.
        CrossingCase{"TopRowCounts", {Vertical(5, 10, 20), Vertical(9, 10, 20)}, 10, {{5, 9}}},
        CrossingCase{"BottomRowDoesNot", {Vertical(5, 0, 10), Vertical(9, 0, 10)}, 10, {}},
        // x = trunc(bottom x - (bottom x - top x) x (bottom y - o) / (bottom y - top y)).
        CrossingCase{"Slanted", {{0, 0, 10, 10}, {30, 0, 20, 10}}, 3, {{3, 27}}},
        CrossingCase{"SlantedTruncates", {{0, 0, 10, 3}, {30, 0, 39, 7}}, 1, {{3, 31}}},
        CrossingCase{"ClippedToTheRow", Verticals({-15, 70}), 10, {{0, 39}}},
        CrossingCase{"WhollyBesideTheRow", Verticals({-15, -3, 60, 70}), 10, {}},
        CrossingCase{"OutsideTheBox", Verticals({5, 30}), 21, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Building the outline -------------------------------------------------------------------

class StampOutline : public ::testing::Test {
protected:
    StampOutline() : page_(40, 30, Settings()) {}
    static StampSettings Settings() {
        StampSettings s;
        s.mode = kStampInsideOutline;
        return s;
    }
    VectorList& Unmapped() { return BucketStore(page_.Instance())->Lists[kUnmappedBucket]; }

    StampPage page_;
};

TEST_F(StampOutline, IsTheLastClosedStrokeOfTheUnmappedBucket) {
    Unmapped().push_back(Stroke({{1, 1}, {9, 1}, {9, 9}, {1, 1}}, false));
    Unmapped().push_back(Stroke({{2, 2}, {30, 2}, {30, 20}, {2, 20}, {2, 2}}, false, {0, 4}));
    Unmapped().push_back(Stroke({{0, 0}, {5, 5}}, false));  // open: not an outline
    BuildStampOutline(page_.Instance());
    const StampPageState& s = page_.State();
    ASSERT_EQ(s.OutlineBuilt, 1);
    // Points plus the band origin; level edges are left out; smaller y first.
    ASSERT_EQ(s.EdgeCount, 2);
    EXPECT_EQ(s.pEdges[0].TopX, 30);
    EXPECT_EQ(s.pEdges[0].TopY, 6);
    EXPECT_EQ(s.pEdges[0].BottomY, 24);
    EXPECT_EQ(s.pEdges[1].TopX, 2);
    EXPECT_EQ(s.pEdges[1].TopY, 6);
    EXPECT_EQ(s.pEdges[1].BottomX, 2);
    EXPECT_EQ(s.pEdges[1].BottomY, 24);
    EXPECT_EQ(s.OutlineMinX, 2);
    EXPECT_EQ(s.OutlineMinY, 6);
    EXPECT_EQ(s.OutlineMaxX, 30);
    EXPECT_EQ(s.OutlineMaxY, 24);
    // Taken out of the vectors; the others stay in order.
    ASSERT_EQ(Unmapped().size(), 2u);
    EXPECT_EQ(Unmapped().front().Points.size(), 4u);
    EXPECT_EQ(Unmapped().back().Points.size(), 2u);
    // The boxes of the page become the outline's.
    EXPECT_EQ(page_.Instance().RasterBox.MinX, 2);
    EXPECT_EQ(page_.Instance().VectorBox.MaxY, 24);
}

TEST_F(StampOutline, FigureClosedByGdiGetsItsClosingEdge) {
    // GDI hands a closed figure without repeating its first point.
    Unmapped().push_back(Stroke({{4, 2}, {20, 2}, {20, 12}, {4, 12}}, true));
    BuildStampOutline(page_.Instance());
    const StampPageState& s = page_.State();
    ASSERT_EQ(s.OutlineBuilt, 1);
    ASSERT_EQ(s.EdgeCount, 2);
    EXPECT_EQ(s.pEdges[1].TopX, 4);
    EXPECT_EQ(s.pEdges[1].TopY, 2);
    EXPECT_EQ(s.pEdges[1].BottomY, 12);
    EXPECT_TRUE(Unmapped().empty());
}

TEST_F(StampOutline, MappedBucketsAndOpenStrokesGiveNone) {
    BucketStore(page_.Instance())->Lists[0].push_back(Stroke({{1, 1}, {9, 1}, {9, 9}, {1, 1}}, false));
    Unmapped().push_back(Stroke({{1, 1}, {9, 1}, {9, 9}}, false));
    BuildStampOutline(page_.Instance());
    EXPECT_EQ(page_.State().OutlineBuilt, 0);
    EXPECT_EQ(Unmapped().size(), 1u);
}

TEST_F(StampOutline, VectorJobKeepsItsBoxes) {
    page_.Instance().Record.JobType = kJobVector;
    ResetBoundingBoxes(page_.Instance());
    const BoundingBox before = page_.Instance().RasterBox;
    Unmapped().push_back(Stroke({{1, 1}, {9, 1}, {9, 9}, {1, 1}}, false));
    BuildStampOutline(page_.Instance());
    EXPECT_EQ(page_.State().OutlineBuilt, 1);
    EXPECT_EQ(page_.Instance().RasterBox.MinX, before.MinX);
}

// --- Stamp pages inside an outline ------------------------------------------------------------

TEST_F(StampOutline, WithoutAClosedStrokeOnlyTheBandCommandsAreSent) {
    page_.Stand(10, 10);
    page_.Run(10);
    const std::string band = kEsc + "&y0O" + kEsc + "*r1A" + kEsc + "*rC";
    EXPECT_EQ(page_.Stream(), band + band + band);
}

TEST_F(StampOutline, RowsAreSentOnlyBetweenTheCrossings) {
    // A diamond: rows cross it twice, in pairs from its left to its right.
    Unmapped().push_back(Stroke({{20, 2}, {32, 14}, {20, 26}, {8, 14}, {20, 2}}, false));
    page_.Stand(20, 14);
    page_.Run(10);
    const std::vector<SentRow> rows = page_.Rows();
    ASSERT_FALSE(rows.empty());
    LONG previousDirection = -1;
    for (const SentRow& row : rows) {
        ASSERT_GE(row.number, 2);
        ASSERT_LE(row.number, 25);
        const LONG half = row.number <= 14 ? row.number - 2 : 26 - row.number;
        EXPECT_EQ(row.x, 20 - half) << row.number;
        EXPECT_EQ(std::abs(row.count), 2 * half + 1) << row.number;
        for (LONG i = 0; i < std::abs(row.count); ++i) EXPECT_EQ(row.levels[i], page_.Expected(row.x + i, row.number));
        // Only rows that sent something turn the direction.
        const LONG direction = row.count < 0 ? 1 : 0;
        EXPECT_NE(direction, previousDirection) << row.number;
        previousDirection = direction;
    }
    EXPECT_EQ(rows.size(), 24u);
    // The outline is not engraved as a vector.
    EXPECT_TRUE(Unmapped().empty());
}

// Only modes 1 and 2 send stamp rows; any other value sends the band
// commands alone, and its closed stroke is not taken for an outline.
TEST_F(StampOutline, UnknownModesSendOnlyTheBandCommands) {
    for (const LONG mode : {0, 3, -1, 0x7FFFFFFF}) {
        StampPage page(40, 20, Settings());
        page.Instance().Record.StampMode = mode;
        BucketStore(page.Instance())->Lists[kUnmappedBucket].push_back(
            Stroke({{2, 2}, {30, 2}, {30, 18}, {2, 18}, {2, 2}}, false));
        page.Stand(10, 10);
        page.Run(10);
        const std::string band = kEsc + "&y0O" + kEsc + "*r1A" + kEsc + "*rC";
        EXPECT_EQ(page.Stream(), band + band) << mode;
        EXPECT_EQ(page.State().OutlineBuilt, 0) << mode;
        EXPECT_EQ(BucketStore(page.Instance())->Lists[kUnmappedBucket].size(), 1u) << mode;
    }
}

}  // namespace
}  // namespace orvale::test
