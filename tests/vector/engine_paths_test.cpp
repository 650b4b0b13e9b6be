// The engine's path services as the vector capture meets them: pieces of a
// path with their flags, the path bounds, and the clipped lines with their
// runs handed out as far as the caller's buffer holds them.
#include "platform/engine_paths.h"
#include "platform_test/engine_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace orvale::test {
namespace {

using platform::PathFigure;

// Path coordinates are 28.4 fixed point, 16 units to a pixel: Px(3, 5) is {48, 80}. Points between
// pixels have to be written out in units, as the bounds test does.
POINTFIX Px(LONG x, LONG y) { return {x * 16, y * 16}; }

// Piece size and engine controls are set through free functions and outlive a single path object,
// so they are put back after a test as well as before it; a small piece size left behind would
// split the paths of the next one.
class EnginePaths : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetEngineControls(); }
    void TearDown() override {
        platform::SetPathPieceSize(0);
        platform::ResetEngineControls();
    }
};

// Each piece as "flags:count:first x" and what bEnum answered.
std::vector<std::string> Pieces(PATHOBJ* path) {
    std::vector<std::string> out;
    // Rewinds the path, which lets the same path be passed in twice.
    PATHOBJ_vEnumStart(path);
    // The limit turns an enumeration that keeps answering TRUE into a failed comparison instead of
    // a hang.
    for (int guard = 0; guard < 100; ++guard) {
        PATHDATA data{};
        const BOOL more = PATHOBJ_bEnum(path, &data);
        // The count is looked at before pptfx[0], since a piece without points has no first point
        // to read; it shows as "-".
        out.push_back(std::to_string(data.flags) + ":" + std::to_string(data.count) + ":" +
                      (data.count != 0 ? std::to_string(data.pptfx[0].x / 16) : std::string("-")) +
                      (more ? " more" : " last"));
        // Tested after the entry is stored, because the call that answers FALSE still delivers the
        // last piece.
        if (!more) break;
    }
    return out;
}

TEST_F(EnginePaths, PiecesCarryTheSubpathFlags) {
    const FLONG begin = PD_BEGINSUBPATH | PD_RESETSTYLE;
    const std::string b = std::to_string(begin), e = std::to_string(PD_ENDSUBPATH),
                      be = std::to_string(begin | PD_ENDSUBPATH),
                      bec = std::to_string(begin | PD_ENDSUBPATH | PD_CLOSEFIGURE),
                      ec = std::to_string(PD_ENDSUBPATH | PD_CLOSEFIGURE), none = "0";
    struct Case {
        const char* name;
        std::vector<PathFigure> figures;
        // Most points handed out in one piece; with 0 the three-point figures are expected whole.
        unsigned pieceSize;
        std::vector<std::string> pieces;
    };
    // Five closed points at two a piece come as 2, 2 and 1: the begin flags sit on the first piece
    // only, the middle one has no flags, and end and close wait for the last. A figure that fits
    // in one piece carries them all together.
    const Case cases[] = {
        {"one open figure", {{{Px(1, 0), Px(2, 0), Px(3, 0)}}}, 0, {be + ":3:1 last"}},
        {"closed figure", {{{Px(1, 0), Px(2, 0), Px(2, 2)}, true}}, 0, {bec + ":3:1 last"}},
        {"pieces of two points",
         {{{Px(1, 0), Px(2, 0), Px(3, 0), Px(4, 0), Px(5, 0)}, true}},
         2,
         {b + ":2:1 more", none + ":2:3 more", ec + ":1:5 last"}},
        {"two figures, the empty one between them skipped",
         {{{Px(1, 0), Px(2, 0)}}, {{}}, {{Px(7, 0), Px(8, 0), Px(9, 0)}}},
         2,
         {be + ":2:1 more", b + ":2:7 more", e + ":1:9 last"}},
        {"no points at all", {{{}}}, 0, {"0:0:- last"}},
    };
    for (const Case& c : cases) {
        platform::SetPathPieceSize(c.pieceSize);
        auto path = platform::MakePath(c.figures);
        EXPECT_EQ(Pieces(path.get()), c.pieces) << c.name;
        // Enumerating again starts over.
        EXPECT_EQ(Pieces(path.get()), c.pieces) << c.name << " again";
    }
}

TEST_F(EnginePaths, BoundsAndCurveFlag) {
    // The first figure supplies the left edge and the second the other three, so the bounds must
    // cover both. The right edge is 7 * 16 + 5 = 117 units; rounding to whole pixels would lose
    // the 5.
    auto path = platform::MakePath({{{Px(5, 9), Px(-3, 4)}}, {{Px(7, 2), {7 * 16 + 5, 12 * 16}}, false, true}});
    RECTFX bounds{};
    PATHOBJ_vGetBounds(path.get(), &bounds);
    EXPECT_EQ(bounds.xLeft, -3 * 16);
    EXPECT_EQ(bounds.yTop, 2 * 16);
    EXPECT_EQ(bounds.xRight, 7 * 16 + 5);
    EXPECT_EQ(bounds.yBottom, 12 * 16);
    EXPECT_NE(path->fl & PO_BEZIERS, 0u);
    auto lines = platform::MakePath({{{Px(0, 0), Px(1, 1)}}});
    EXPECT_EQ(lines->fl & PO_BEZIERS, 0u);
    BRUSHOBJ brush{0xFFFFFFFF, nullptr, 0};
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&brush), nullptr);
}

// What one enumeration call delivered. The runs are a copy, because the next call writes into the
// same buffer.
struct ClipLineCall {
    POINTFIX a, b;
    std::vector<RUN> runs;
    bool more;
};

// POINTFIX and RUN are plain structures without comparison operators, so the fields are compared
// one by one.
bool operator==(const ClipLineCall& x, const ClipLineCall& y) {
    if (x.a.x != y.a.x || x.a.y != y.a.y || x.b.x != y.b.x || x.b.y != y.b.y || x.more != y.more) return false;
    // Equal sizes are settled first, as the loop indexes both lists by the length of x.runs.
    if (x.runs.size() != y.runs.size()) return false;
    for (std::size_t i = 0; i < x.runs.size(); ++i)
        if (x.runs[i].iStart != y.runs[i].iStart || x.runs[i].iStop != y.runs[i].iStop) return false;
    return true;
}

// Lets a failed EXPECT_EQ print the calls readably; it stands in the namespace of ClipLineCall so
// that the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& os, const ClipLineCall& c) {
    os << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
    for (const RUN& r : c.runs) os << " [" << r.iStart << "," << r.iStop << "]";
    return os << (c.more ? " more" : " last");
}

std::vector<ClipLineCall> ClipLines(PATHOBJ* path, CLIPOBJ* clip, std::size_t runRoom) {
    // The 4 spare bytes are half a RUN: the service has to round the room down, and with runRoom 1
    // it may write one run, not two.
    std::vector<BYTE> buffer(offsetof(CLIPLINE, arun) + runRoom * sizeof(RUN) + 4);  // room for runRoom runs only
    auto* line = reinterpret_cast<CLIPLINE*>(buffer.data());
    PATHOBJ_vEnumStartClipLines(path, clip, nullptr, nullptr);
    std::vector<ClipLineCall> out;
    for (int guard = 0; guard < 100; ++guard) {
        const BOOL more = PATHOBJ_bEnumClipLines(path, static_cast<ULONG>(buffer.size()), line);
        // Only the first c entries of arun are taken, and they are stored before the answer is
        // tested, since the final call also carries a line.
        out.push_back({line->ptfxA, line->ptfxB, std::vector<RUN>(line->arun, line->arun + line->c), more != 0});
        if (!more) break;
    }
    return out;
}

TEST_F(EnginePaths, ClipLinesListTheVisibleRunsAlongTheMajorAxis) {
    struct Case {
        const char* name;
        std::vector<PathFigure> figures;
        std::vector<RECTL> region;  // empty: trivial clip
        // 51 is more than any case needs, so each listed line takes one call; 1 forces the line to
        // be repeated.
        std::size_t runRoom;
        std::vector<ClipLineCall> calls;
    };
    const std::vector<RECTL> columns{{0, 0, 20, 100}, {40, 0, 60, 100}, {80, 0, 90, 100}};
    // Runs are inclusive steps from the line's first point, while rectangles exclude their right
    // and bottom edges: column 0 to 20 gives 0..19. From x = 100 leftwards, step t is at 100 - t,
    // so column 80 to 90 becomes 11..20. In the closed figure the middle line at y = 0 misses the
    // clip, and the closing line reaches y = 40 at step 40.
    const Case cases[] = {
        {"trivial clip: the whole line", {{{Px(3, 5), Px(13, 5)}}}, {}, 51, {{Px(3, 5), Px(13, 5), {{0, 10}}, false}}},
        {"three runs in one call", {{{Px(0, 10), Px(100, 10)}}}, columns, 51,
         {{Px(0, 10), Px(100, 10), {{0, 19}, {40, 59}, {80, 89}}, false}}},
        {"one run per call: the line again until all its runs are listed", {{{Px(0, 10), Px(100, 10)}}}, columns, 1,
         {{Px(0, 10), Px(100, 10), {{0, 19}}, true},
          {Px(0, 10), Px(100, 10), {{40, 59}}, true},
          {Px(0, 10), Px(100, 10), {{80, 89}}, false}}},
        {"right to left: steps counted from the first point", {{{Px(100, 10), Px(0, 10)}}}, columns, 51,
         {{Px(100, 10), Px(0, 10), {{11, 20}, {41, 60}, {81, 100}}, false}}},
        {"steep line: y is the major axis", {{{Px(10, 0), Px(12, 50)}}}, {{0, 20, 100, 30}}, 51,
         {{Px(10, 0), Px(12, 50), {{20, 29}}, false}}},
        {"lines without visible pixels are left out; the closing line is listed",
         {{{Px(10, 50), Px(10, 0), Px(50, 0)}, true}}, {{0, 40, 100, 100}}, 51,
         {{Px(10, 50), Px(10, 0), {{0, 10}}, true}, {Px(50, 0), Px(10, 50), {{40, 50}}, false}}},
    };
    for (const Case& c : cases) {
        auto path = platform::MakePath(c.figures);
        // The number of rectangles picks the kind of clip: none, one or several. The trivial
        // clip's bounds hold the whole line of its case.
        platform::ClipObjectPtr clip(c.region.empty()                ? platform::CreateTrivialClip({0, 0, 1000, 1000})
                                     : c.region.size() == 1 ? platform::CreateRectClip(c.region.front())
                                                            : platform::CreateRegionClip(c.region));
        const auto calls = ClipLines(path.get(), clip.get(), c.runRoom);
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST_F(EnginePaths, ClipLinesOfAPathOutsideTheClipEndAtOnce) {
    auto path = platform::MakePath({{{Px(0, 10), Px(100, 10)}}});
    platform::ClipObjectPtr clip(platform::CreateRectClip({0, 50, 100, 60}));
    const auto calls = ClipLines(path.get(), clip.get(), 51);
    // Even with nothing visible there is one call, answering FALSE with zero runs, so a caller
    // must accept an empty list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].runs.empty());
    EXPECT_FALSE(calls[0].more);
    // A buffer too small for one run is refused.
    CLIPLINE small{};
    EXPECT_FALSE(PATHOBJ_bEnumClipLines(path.get(), offsetof(CLIPLINE, arun), &small));
}

// The runs as a driver finds them stepping the line pixel by pixel from a
// CLIPLINE: the visible steps, consecutive ones joined.
std::vector<RUN> RunsPixelByPixel(POINTFIX a, POINTFIX b, const std::vector<RECTL>& region) {
    // Plain LONG differences suit the random lines, which stay within -1600..9600 units. Ends near
    // the 32-bit limits would overflow here, so the test of very long lines states its runs
    // outright.
    const LONG dx = b.x - a.x, dy = b.y - a.y;
    const LONG sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const LONG ax = std::abs(dx), ay = std::abs(dy);
    // Nearest pixel with halves going up: 7 gives 0, 8 gives 1, -8 gives 0 and -9 gives -1.
    const auto round = [](LONG v) { return ((v >> 3) + 1) >> 1; };
    std::vector<RUN> runs;
    bool open = false;
    for (LONG t = 0; t <= std::max(ax, ay) / 16; ++t) {
        // Equal extents count as x-major. When both are zero the line is a point, and the check on
        // ax keeps MulDiv from a zero divisor, for which it returns -1 and would shift y.
        const POINTFIX p = ax >= ay ? POINTFIX{a.x + sx * 16 * t, a.y + (ax == 0 ? 0 : MulDiv(sy * 16 * t, ay, ax))}
                                    : POINTFIX{a.x + MulDiv(sx * 16 * t, ax, ay), a.y + sy * 16 * t};
        const LONG x = round(p.x), y = round(p.y);
        bool visible = false;
        // A pixel covered by several rectangles counts once, so overlapping or touching rectangles
        // yield one joined run.
        for (const RECTL& r : region) visible = visible || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        // A new run must be pushed before the next line extends runs.back(). Visible steps 0, 1
        // and 3 give [0,1] and [3,3].
        if (visible && !open) runs.push_back({t, t});
        if (visible) runs.back().iStop = t;
        open = visible;
    }
    return runs;
}

// The service meets each line with the clip's rectangles directly: the
// runs are those of the pixel-by-pixel walk, for lines of every slope and
// direction, fractional end points and overlapping rectangles.
TEST_F(EnginePaths, ClipLineRunsAreThoseOfThePixelWalk) {
    // The fixed seed repeats the same lines on each run, so the round number in a message leads
    // back to its case.
    std::mt19937 random(23);
    std::uniform_int_distribution<LONG> coordinate(-100 * 16, 600 * 16);
    // An extent of 0 makes an empty rectangle, which must add no pixels.
    std::uniform_int_distribution<LONG> corner(-50, 500), extent(0, 200);
    for (int round = 0; round < 400; ++round) {
        std::vector<RECTL> region;
        for (int i = 1 + round % 4; i > 0; --i) {
            const LONG left = corner(random), top = corner(random);
            region.push_back({left, top, left + extent(random), top + extent(random)});
        }
        const POINTFIX a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)};
        auto path = platform::MakePath({{{a, b}}});
        platform::ClipObjectPtr clip(region.size() == 1 ? platform::CreateRectClip(region.front())
                                                        : platform::CreateRegionClip(region));
        std::vector<RUN> runs;
        for (const ClipLineCall& call : ClipLines(path.get(), clip.get(), 51)) runs.insert(runs.end(), call.runs.begin(), call.runs.end());
        const std::vector<RUN> expected = RunsPixelByPixel(a, b, region);
        // Stops here on a different count, because the loop below indexes expected by the size of
        // runs.
        ASSERT_EQ(runs.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].iStart, expected[i].iStart) << "round " << round << " run " << i;
            EXPECT_EQ(runs[i].iStop, expected[i].iStop) << "round " << round << " run " << i;
        }
    }
}

// Lines tens of millions of pixels long, and lines between the ends of
// the 32-bit range (where a NaN lands), cost what the clip holds: the few
// visible steps are found without walking the line, and nothing overflows.
TEST_F(EnginePaths, ClipLinesOfAnyLengthCostWhatTheClipHolds) {
    // INT_MIN is pixel -(1 << 27), so x = 100 is reached at step (1 << 27) + 100. Leftwards from
    // pixel (1 << 26) - 1, x = 199 comes first, at step (1 << 26) - 200. The last line stays far
    // right of the clip and has no runs.
    const struct {
        POINTFIX a, b;
        std::vector<RUN> runs;
    } cases[] = {
        {{0, 160}, {(1 << 26) * 16 - 16, 160}, {{100, 199}}},
        {{(1 << 26) * 16 - 16, 160}, {0, 160}, {{(1 << 26) - 200, (1 << 26) - 101}}},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {{(1 << 27) + 100, (1 << 27) + 199}}},
        {{INT_MIN, 160}, {INT_MAX, 160}, {{(1 << 27) + 100, (1 << 27) + 199}}},
        {{INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, {}},
    };
    // The rectangles meet at x = 150, yet one run 100..199 is expected, not two.
    platform::ClipObjectPtr clip(platform::CreateRegionClip({{100, 0, 150, 1000}, {150, 0, 200, 1000}}));
    for (const auto& c : cases) {
        auto path = platform::MakePath({{{c.a, c.b}}});
        std::vector<RUN> runs;
        for (const ClipLineCall& call : ClipLines(path.get(), clip.get(), 51)) runs.insert(runs.end(), call.runs.begin(), call.runs.end());
        ASSERT_EQ(runs.size(), c.runs.size()) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].iStart, c.runs[i].iStart);
            EXPECT_EQ(runs[i].iStop, c.runs[i].iStop);
        }
    }
}

}  // namespace
}  // namespace orvale::test
