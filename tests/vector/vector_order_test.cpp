// The ordering structures: list insertion, tree insertion, open-end joins
// and the walk, against the plain chain-scanning rules on random pages.
#include "render/vector/vector_buckets.h"
#include "render/vector/vector_tree.h"
#include "tests/vector/reference_order.h"
#include "tests/vector/vector_pages.h"

#include <gtest/gtest.h>

using namespace orvale::render;

namespace orvale::test {
namespace {

// Reduces each stored node to depth, first point and point count, so that it compares directly
// with reference::Tree::Layout(). A join shows in the count, a reversal in the first point.
std::vector<std::vector<LONG>> Layout(const VectorTree& tree) {
    std::vector<std::vector<LONG>> out;
    for (const auto& v : tree.Layout())
        out.push_back({v.depth, v.record->Points.front().x, v.record->Points.front().y,
                       static_cast<LONG>(v.record->Points.size())});
    return out;
}

// Copies each record as the walk hands it over, because the walk takes the paths it reaches out of
// the tree.
std::vector<VectorRecord> Walked(VectorTree& tree, LONG resolution) {
    std::vector<VectorRecord> out;
    tree.Walk(resolution, [&](VectorRecord& r) { out.push_back(r); });
    return out;
}

// What emission depends on: origin, flags, points.
std::vector<LONG> Flat(const std::vector<VectorRecord>& records) {
    std::vector<LONG> out;
    for (const auto& r : records) {
        // The point count goes in front of the points so that the flat list also fixes where one
        // path ends and the next begins. A record of two points becomes eight numbers.
        out.insert(out.end(), {r.Origin.x, r.Origin.y, static_cast<LONG>(r.Flags), static_cast<LONG>(r.Points.size())});
        for (const POINTFIX& p : r.Points) out.insert(out.end(), {p.x, p.y});
    }
    return out;
}

struct RandomCase {
    const char* name;
    // Each round adds 0 to 3 to the seed, so the seeds of the cases stand ten apart to keep their
    // pages different.
    unsigned seed;
    std::size_t count;
    PageShape shape;
    LONG resolution;
};

class SameOrderAsChainScan : public ::testing::TestWithParam<RandomCase> {};

TEST_P(SameOrderAsChainScan, StructureAndCuttingOrder) {
    const RandomCase& c = GetParam();
    for (unsigned round = 0; round < 4; ++round) {
        const auto page = MakePage(c.seed + round, c.count, c.shape);
        VectorTree fast;
        reference::Tree plain;
        for (const auto& r : page) {
            // Both trees take the same records in the same order, since joins and nesting depend
            // on what is already stored.
            AddToTree(fast, r);
            plain.Add(r);
        }
        // The structures are compared before walking, as the walk empties them. ASSERT ends the
        // case at the first difference, because the cutting order could hardly agree after it.
        ASSERT_EQ(Layout(fast), plain.Layout()) << c.name << " round " << round;
        const auto a = Walked(fast, c.resolution);
        // The reference takes the distance itself where VectorTree takes a resolution.
        // WalkThreshold converts, so both stop at the same reach.
        const auto b = plain.Walk(WalkThreshold(c.resolution));
        ASSERT_EQ(a.size(), b.size()) << c.name << " round " << round;
        ASSERT_EQ(Flat(a), Flat(b)) << c.name << " round " << round;
    }
}

// What the two percentages leave of 100 becomes loose polylines: 20 and 70 leave 10. MakePage
// draws squares of up to 60 pixels and lattice cells from 0 to columns - 2, so a page needs at
// least 61 pixels and two lattice steps each way.
PageShape Shape(LONG w, LONG h, LONG lattice, int closed, int segments) {
    PageShape s;
    s.width = w;
    s.height = h;
    s.lattice = lattice;
    s.closedPercent = closed;
    s.segmentPercent = segments;
    return s;
}

// With a band of 230, a path starting at y = 500 gets the origin 460 and points relative to it.
// The fractions move lattice ends by up to 7/16 pixel, so many ends nearly meet instead of meeting
// exactly.
PageShape WithBands(PageShape s, LONG band) {
    s.bandHeight = band;
    s.fractions = true;
    return s;
}

// The shift is drawn for each shape separately, so an inner shape can be moved away from the
// outline that held it.
PageShape WithFar(PageShape s, int percent, LONG at) {
    s.farPercent = percent;
    s.farAt = at;
    return s;
}

// The last case has coordinates so far apart that a squared distance can exceed a signed 32-bit
// number: 46341 squared is 2147488281. Tests are named by index because googletest allows no
// spaces or commas in parameter names.
INSTANTIATE_TEST_SUITE_P(
    RandomPages, SameOrderAsChainScan,
    ::testing::Values(RandomCase{"mixed", 1, 3000, PageShape{}, 600},
                      RandomCase{"dense lattice, many ties and joins", 11, 4000, Shape(600, 600, 10, 20, 70), 600},
                      RandomCase{"only outlines", 21, 3000, Shape(1500, 1500, 20, 100, 0), 600},
                      RandomCase{"only segments", 31, 3000, Shape(800, 800, 8, 0, 100), 300},
                      RandomCase{"banded with fractions", 41, 3000, WithBands(Shape(2000, 2000, 10, 30, 50), 230), 600},
                      RandomCase{"beyond the threshold", 51, 2000, WithFar(Shape(1000, 1000, 10, 30, 40), 20, 9000), 75},
                      RandomCase{"small pages", 61, 60, Shape(200, 200, 10, 40, 40), 600},
                      RandomCase{"large bed beyond 46000 pixels", 71, 2000, Shape(60000, 30000, 500, 30, 40), 1200}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The walk leaves the paths beyond its threshold in the tree and drops the
// insertion indexes; paths stored after it must still go where the plain
// rules put them, and join the ends left behind.
TEST(TreeWalk, StoringAfterAWalkFollowsThePlainRules) {
    const auto page = MakePage(5, 4000, WithFar(Shape(1000, 1000, 10, 30, 40), 40, 9000));
    const std::size_t half = page.size() / 2;
    VectorTree fast;
    reference::Tree plain;
    for (std::size_t i = 0; i < half; ++i) {
        AddToTree(fast, page[i]);
        plain.Add(page[i]);
    }
    const auto first = Walked(fast, 75);
    ASSERT_EQ(Flat(first), Flat(plain.Walk(WalkThreshold(75))));
    // Without this check the test could pass on an emptied tree and prove nothing about joining
    // the ends left behind.
    ASSERT_GT(fast.NodeCount(), 100u);  // the far paths are still there
    for (std::size_t i = half; i < page.size(); ++i) {
        AddToTree(fast, page[i]);
        plain.Add(page[i]);
    }
    ASSERT_EQ(Layout(fast), plain.Layout());
    EXPECT_EQ(Flat(Walked(fast, 1200)), Flat(plain.Walk(WalkThreshold(1200))));
}

// Capture order and Inside-Out with an outer square captured first.
TEST(InsertInList, CaptureOrderAndInsideOut) {
    const VectorRecord outer = MakeRecord(Square(0, 0, 100), true, 0);
    const VectorRecord inner = MakeRecord(Square(10, 10, 20), true, 0);
    const VectorRecord apart = MakeRecord(Square(300, 300, 20), true, 0);
    struct Case {
        bool sorted;
        std::vector<LONG> firstX;  // pixels, emission order
    };
    // Unsorted, the list keeps capture order. Sorted, the square at 10 moves ahead of the one at 0
    // that encloses it, while the separate square at 300 stays last.
    for (const Case& c : {Case{false, {0, 10, 300}}, Case{true, {10, 0, 300}}}) {
        VectorList list;
        for (const auto* r : {&outer, &inner, &apart}) InsertInList(list, *r, c.sorted);
        std::vector<LONG> xs;
        for (const auto& r : list) xs.push_back(r.Points.front().x / 16);
        EXPECT_EQ(xs, c.firstX) << c.sorted;
    }
}

TEST(JoinOpenEnds, LinesMeetingEndToStartBecomeOnePath) {
    VectorTree tree;
    AddToTree(tree, MakeRecord({{0, 0}, {1600, 0}}, false, 0));
    AddToTree(tree, MakeRecord({{1600, 0}, {3200, 0}}, false, 0));
    ASSERT_EQ(tree.NodeCount(), 1u);
    const auto walked = Walked(tree, 600);
    ASSERT_EQ(walked.size(), 1u);
    // The meeting point appears twice: a join appends the points of the second line whole and does
    // not merge the equal ends.
    const std::vector<POINTFIX> expected{{0, 0}, {1600, 0}, {1600, 0}, {3200, 0}};
    ASSERT_EQ(walked[0].Points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(walked[0].Points[i].x, expected[i].x);
        EXPECT_EQ(walked[0].Points[i].y, expected[i].y);
    }
}

TEST(JoinOpenEnds, StartMeetingStartReversesTheNodeAndClosingStopsJoins) {
    VectorTree tree;
    AddToTree(tree, MakeRecord({{1600, 0}, {0, 0}}, false, 0));        // ends at (0,0)
    // The stored line runs from (1600,0) to (0,0) and shares its start with this one. Once
    // reversed it ends at (1600,0), where the new points can follow.
    AddToTree(tree, MakeRecord({{1600, 0}, {1600, 1600}}, false, 0));  // starts where the first starts
    auto layout = tree.Layout();
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].record->Points.front().x, 0);  // the first line reversed, in front
    // Start has to turn round together with the points, or later joins would be tested against the
    // wrong end.
    EXPECT_EQ(layout[0].record->Start.x, 0);
    // A closed record joins nothing, even where an open end meets its start.
    VectorRecord square = MakeRecord(Square(0, 0, 100), true, 0);
    // Called directly instead of through AddToTree, so that a refused join leaves the node count
    // at 1.
    EXPECT_FALSE(tree.JoinOpenEnds(square));
    EXPECT_EQ(tree.NodeCount(), 1u);
}

// The walk sets out from the page origin and goes on from where each path ends. From 1001, the
// start at 1100 is 99 pixels away and the one at 2000 is 999, so 1100 comes first although it was
// stored last.
TEST(TreeWalk, NearestFirstReversedAndEnclosingLast) {
    struct Case {
        const char* name;
        std::vector<VectorRecord> records;
        std::vector<POINTL> firstPoints;  // of each emitted path, pixels
    };
    const Case cases[] = {
        {"nearest first",
         {MakeRecord({{16000, 0}, {16016, 0}}, false, 0), MakeRecord({{32000, 0}, {32016, 0}}, false, 0),
          MakeRecord({{17600, 0}, {17616, 0}}, false, 0)},
         {{1000, 0}, {1100, 0}, {2000, 0}}},
        {"end nearer: written backwards",
         {MakeRecord({{16000, 0}, {1600, 0}}, false, 0)},
         {{100, 0}}},
        {"closed path after the three it encloses",
         {MakeRecord(Square(0, 0, 1000), true, 0), MakeRecord(Square(10, 10, 10), true, 0),
          MakeRecord(Square(100, 100, 10), true, 0), MakeRecord(Square(500, 500, 10), true, 0)},
         {{10, 10}, {100, 100}, {500, 500}, {0, 0}}},
    };
    for (const Case& c : cases) {
        VectorTree tree;
        for (const auto& r : c.records) AddToTree(tree, r);
        std::vector<POINTL> got;
        for (const auto& r : Walked(tree, 600)) got.push_back({RoundFix(r.Points.front().x), RoundFix(r.Points.front().y)});
        // An ASSERT, because the loop below indexes firstPoints by the size of got.
        ASSERT_EQ(got.size(), c.firstPoints.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.firstPoints[i].x) << c.name << " " << i;
            EXPECT_EQ(got[i].y, c.firstPoints[i].y) << c.name << " " << i;
        }
    }
}

TEST(TreeWalk, PathsBeyondTheThresholdAreNotReachedAndClearFreesThem) {
    VectorTree tree;
    AddToTree(tree, MakeRecord({{16, 0}, {32, 0}}, false, 0));
    AddToTree(tree, MakeRecord({{7600 * 16, 0}, {7601 * 16, 0}}, false, 0));  // 7500 pixels on at 75 DPI
    EXPECT_EQ(Walked(tree, 75).size(), 1u);
    EXPECT_EQ(tree.NodeCount(), 1u);
    tree.Clear();
    EXPECT_EQ(tree.NodeCount(), 0u);
    // The threshold is not simply proportional: 1200 DPI gives 100 per DPI, 500 DPI gives 120.
    EXPECT_EQ(WalkThreshold(500), 60000);
    EXPECT_EQ(WalkThreshold(1200), 120000);
}

}  // namespace
}  // namespace orvale::test
