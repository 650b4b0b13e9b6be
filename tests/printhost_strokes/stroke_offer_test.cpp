// The print host's side of strokes without a driver library: what a
// DrvStrokePath is handed in each band (path in band coordinates, clip,
// brush, mix, line attributes) and the one-pixel lines the host draws when
// the driver does not hook strokes or refuses one.
#include "platform/stroke_offer.h"
#include "tests/printhost_strokes/strokes_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvale::test {
namespace {

using printhost::BandTarget;
using printhost::PixelPoint;
using printhost::ThinStroke;

// A band of the page surface: `rows` rows of `width` pixels from page row
// `top`, white.
struct Band {
    // Rows are packed at three bytes per pixel with no padding, so the stride is width * 3.
    // `target` borrows `bits.data()`: a copied Band would still draw into the original's buffer,
    // which is why Run takes the band by reference.
    Band(LONG width, LONG rows, LONG top) : bits(static_cast<std::size_t>(width) * rows * 3, 0xFF) {
        target = {bits.data(), width * 3, width, rows, top};
    }
    // '#' where the stroke colour (black) was drawn, '.' where the band is white.
    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (LONG y = 0; y < target.rows; ++y) {
            std::string row;
            for (LONG x = 0; x < target.width; ++x) {
                // Pixel() is addressed by page row, so the band's own row y has to be offset by
                // `top`. A pixel counts as white only when its three bytes are all 0xFF; a
                // coloured stroke shows as '#' too.
                const BYTE* p = target.Pixel(x, target.top + y);
                row += (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<BYTE> bits;
    BandTarget target;
};

// --- What the driver receives --------------------------------------------------------

struct Piece {
    // The PD_ flags of one enumerated PATHDATA. They tell where a figure begins, ends and closes,
    // so a figure handed over in one piece carries the begin and end flags together.
    FLONG flags;
    std::vector<POINTFIX> points;
};

// One DrvStrokePath call, copied out by value because the path, clip, brush and line attributes
// are only the driver's to read during the call. The default complexity 0xFF is none of the DC_
// values, so a field left unset cannot pass for DC_TRIVIAL, which is 0.
struct Call {
    BYTE complexity = 0xFF;
    RECTL bounds{};
    FLONG pathFlags = 0;
    std::vector<Piece> pieces;
    ULONG color = 0;
    MIX mix = 0;
    FLONG lineFlags = 0;
    std::vector<LONG> style;
    LONG styleState = 0;
};

// Global because DrvStrokePath is a plain function pointer with no argument through which a test
// could pass its own recorder.
std::vector<Call> g_calls;
// What the recording driver returns: TRUE takes the stroke, FALSE refuses it and leaves the
// drawing to the host.
BOOL g_answer = TRUE;

// Stands in for the driver's DrvStrokePath: it copies its arguments into g_calls, draws nothing
// and returns g_answer. Any pixel found in a band afterwards was therefore drawn by the host.
BOOL RecordingStrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS* la,
                         MIX mix) {
    Call call;
    call.complexity = pco->iDComplexity;
    call.bounds = pco->rclBounds;
    call.pathFlags = ppo->fl;
    PATHOBJ_vEnumStart(ppo);
    BOOL more = TRUE;
    while (more) {
        PATHDATA data{};
        // PATHOBJ_bEnum returns FALSE together with the last piece, not after it, so the data is
        // stored before `more` is tested. Leaving the loop on FALSE first would lose the end of
        // each path.
        more = PATHOBJ_bEnum(ppo, &data);
        if (data.count > 0) call.pieces.push_back({data.flags, {data.pptfx, data.pptfx + data.count}});
    }
    call.color = pbo->iSolidColor;
    call.mix = mix;
    call.lineFlags = la->fl;
    // A solid or alternate line has cstyle 0, so pstyle is not read for it. The integer member of
    // FLOAT_LONG is used because cosmetic line styles are counted in whole style units.
    for (ULONG i = 0; i < la->cstyle; ++i) call.style.push_back(la->pstyle[i].l);
    call.styleState = la->elStyleState.l;
    g_calls.push_back(call);
    return g_answer;
}

class Offer : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so both are reset here; otherwise calls from an earlier case
        // would be counted and a FALSE answer from a Refusals case would carry over.
        g_calls.clear();
        g_answer = TRUE;
    }

    // A driver at 600 DPI (style unit 24 pixels) hooking strokes.
    static printhost::StrokeOffer Driver(bool banded, FLONG hooks = HOOK_STROKEPATH, FLONG caps = 0) {
        GDIINFO gdi{};
        // A step of 1 over a denominator of 24 advances the style by 1/24 unit per pixel on either
        // axis, so a dash of 72 pixels becomes 72 / 24 = 3 units.
        gdi.xStyleStep = 1;
        gdi.yStyleStep = 1;
        gdi.denStyleStep = 24;
        DEVINFO dev{};
        dev.flGraphicsCaps = caps;
        // The function pointer is passed whatever `hooks` says, so that the NotHooked case shows
        // the flag, not the pointer, deciding whether the driver is called.
        return printhost::MakeStrokeOffer(&RecordingStrokePath, hooks, gdi, dev, banded);
    }

    static void Run(const printhost::StrokeOffer& offer, const ThinStroke& stroke, Band& band) {
        // An empty surface is enough, since the recorder ignores it; what the host draws goes to
        // band.target.
        SURFOBJ surface{};
        printhost::OfferStrokes(offer, std::span<const ThinStroke>(&stroke, 1), &surface, band.target);
    }
};

using Fixed = std::pair<LONG, LONG>;

// Whole pixels in the 28.4 fixed point of POINTFIX, 16 steps to a pixel: Fix(100, 200) is {1600,
// 3200}.
Fixed Fix(LONG x, LONG y) { return {x * 16, y * 16}; }

// Turns the points into pairs, which compare with == and are printed by gtest when an expectation
// fails.
std::vector<Fixed> Points(const std::vector<POINTFIX>& points) {
    std::vector<Fixed> pairs;
    for (const POINTFIX& p : points) pairs.push_back({p.x, p.y});
    return pairs;
}

bool Same(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Offer, AClosedFigureOnAnUnbandedPage) {
    Band band(600, 600, 0);
    ThinStroke square = Polyline(SquareCorners(100, 100, 100), true, RGB(1, 2, 3));
    Run(Driver(false), square, band);
    ASSERT_EQ(g_calls.size(), 1u);
    const Call& c = g_calls[0];
    EXPECT_EQ(c.complexity, DC_TRIVIAL);
    EXPECT_EQ(c.color, 0x030201u) << "0x00BBGGRR";
    EXPECT_EQ(c.mix, 0x0D0Du) << "R2_COPYPEN for both mixes";
    EXPECT_EQ(c.lineFlags, 0u);
    EXPECT_TRUE(c.style.empty());
    ASSERT_EQ(c.pieces.size(), 1u);
    // The whole figure fits in one piece, so that piece carries both the begin and the end flags,
    // and PD_CLOSEFIGURE stands for the side back to the first point.
    EXPECT_EQ(c.pieces[0].flags, PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH | PD_CLOSEFIGURE);
    const std::vector<Fixed> expected = {Fix(100, 100), Fix(200, 100), Fix(200, 200), Fix(100, 200)};
    EXPECT_EQ(Points(c.pieces[0].points), expected) << "the first point is not repeated";
    // Row 100 holds the square's top side, so a host that drew the stroke as well would leave '#'
    // there.
    EXPECT_EQ(band.Picture()[100].find('#'), std::string::npos) << "a stroke the driver takes is not drawn";
}

// A case with `calls` 0 expects the host to skip the driver; its complexity and bounds are then
// not looked at.
struct ClipCase {
    const char* name;
    bool banded;
    LONG bandTop;
    ThinStroke stroke;
    int calls;
    BYTE complexity;
    RECTL bounds;  // band coordinates
};

class Clips : public Offer, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(Clips, AreTheBandsAndTheStrokes) {
    const ClipCase& c = GetParam();
    Band band(600, 100, c.bandTop);
    Run(Driver(c.banded), c.stroke, band);
    ASSERT_EQ(g_calls.size(), static_cast<std::size_t>(c.calls));
    // With no call recorded there is no g_calls[0] to examine.
    if (c.calls == 0) return;
    EXPECT_EQ(g_calls[0].complexity, c.complexity);
    EXPECT_TRUE(Same(g_calls[0].bounds, c.bounds)) << g_calls[0].bounds.left << "," << g_calls[0].bounds.top << ","
                                               << g_calls[0].bounds.right << "," << g_calls[0].bounds.bottom;
    // Points in band coordinates.
    EXPECT_EQ(g_calls[0].pieces.at(0).points.front().y, c.stroke.figures[0].points.front().y - c.bandTop * 16);
}

// Replaces both clips at once: nullopt means no rectangle and an empty vector no region. The
// stroke is taken by value, so the shared kCrossing stays unchanged.
ThinStroke WithClip(ThinStroke s, std::optional<RECTL> clip, std::vector<RECTL> region = {}) {
    s.clip = clip;
    s.clipRegion = std::move(region);
    return s;
}

// Enters the band of rows 200 to 299 from above and ends inside it.
const ThinStroke kCrossing = Polyline({{10, 150}, {10, 250}});

// Expected bounds are the clip moved up by the band's top, then cut to the band. Rows 180 to 240
// in the band at 200 become -20 to 40, cut to 0 to 40. Two region rectangles left in the band give
// DC_COMPLEX with their common bounds; if only one reaches it, the clip is a plain DC_RECT.
// Unbanded, the clip is trivial only while the stroke stays on the surface.
INSTANTIATE_TEST_SUITE_P(
    Bands, Clips,
    ::testing::Values(
        ClipCase{"UnbandedInside", false, 0, Polyline({{10, 10}, {50, 50}}), 1, DC_TRIVIAL, {0, 0, 600, 100}},
        ClipCase{"UnbandedLeavingTheSurface", false, 0, Polyline({{10, 10}, {700, 50}}), 1, DC_RECT, {0, 0, 600, 100}},
        ClipCase{"BandedIsTheBand", true, 200, kCrossing, 1, DC_RECT, {0, 0, 600, 100}},
        ClipCase{"OwnRectangleInTheBand", true, 200, WithClip(kCrossing, RECTL{5, 180, 400, 240}), 1, DC_RECT,
                 {5, 0, 400, 40}},
        ClipCase{"OwnRectangleUnbanded", false, 0, WithClip(Polyline({{10, 10}, {50, 50}}), RECTL{5, 5, 30, 700}), 1,
                 DC_RECT, {5, 5, 30, 100}},
        ClipCase{"RegionInTheBand", true, 200, WithClip(kCrossing, std::nullopt, {{0, 210, 20, 220}, {40, 250, 60, 260}}),
                 1, DC_COMPLEX, {0, 10, 60, 60}},
        ClipCase{"RegionWithOneRectangleInTheBand", true, 200,
                 WithClip(kCrossing, std::nullopt, {{0, 0, 20, 20}, {40, 250, 60, 260}}), 1, DC_RECT, {40, 50, 60, 60}},
        ClipCase{"ClipOutsideTheBand", true, 200, WithClip(kCrossing, RECTL{0, 0, 600, 150}), 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// `dash` and `phase` are in pixels, `style` in units of 24 pixels. `state` holds whole units in
// its high 16 bits and the remaining pixels in its low 16.
struct StyleCase {
    const char* name;
    std::vector<double> dash;
    double phase;
    bool alternate;
    FLONG flags;
    std::vector<LONG> style;
    LONG state;
};

class Styles : public Offer, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, BecomeLineAttributesInStyleUnits) {
    Band band(600, 100, 0);
    ThinStroke s = Polyline({{10, 10}, {500, 10}});
    s.dash = GetParam().dash;
    s.dashPhase = GetParam().phase;
    s.alternate = GetParam().alternate;
    Run(Driver(false), s, band);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].lineFlags, GetParam().flags);
    EXPECT_EQ(g_calls[0].style, GetParam().style);
    EXPECT_EQ(g_calls[0].styleState, GetParam().state);
}

// Dashes are rounded to the nearest unit but to no less than one: 80 / 24 gives 3, 5 / 24 would
// give 0 and becomes 1, 30 / 24 gives 1. An alternate line drops its dash array.
INSTANTIATE_TEST_SUITE_P(
    Lines, Styles,
    ::testing::Values(StyleCase{"Solid", {}, 0, false, 0, {}, 0},
                      StyleCase{"ThreeOne", {72, 24}, 0, false, LA_STYLED, {3, 1}, 0},
                      StyleCase{"RoundedToUnitsNoneVanishing", {80, 5, 30}, 0, false, LA_STYLED, {3, 1, 1}, 0},
                      // 30 pixels: one unit and 6 pixels.
                      StyleCase{"Phase", {72, 24}, 30, false, LA_STYLED, {3, 1}, (1 << 16) | 6},
                      // The phase runs on past the pattern's end: 100 = 96 + 4.
                      StyleCase{"PhaseBeyondThePattern", {72, 24}, 100, false, LA_STYLED, {3, 1}, 4},
                      StyleCase{"Alternate", {72, 24}, 0, true, LA_ALTERNATE, {}, 0},
                      StyleCase{"ZeroDashesAreSolid", {0, 0}, 0, false, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Offer, BezierFiguresAreFlattenedForADriverWithoutCurves) {
    Band band(600, 100, 0);
    ThinStroke s;
    // The control points lie on one row, so the curve is a straight run whose end point is known
    // exactly, however finely it is flattened.
    s.figures.push_back(printhost::MakeFigure({{10, 10}, {30, 10}, {70, 10}, {90, 10}}, false));
    s.figures[0].beziers = true;
    Run(Driver(false), s, band);
    Run(Driver(false, HOOK_STROKEPATH, GCAPS_BEZIERS), s, band);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].pathFlags & PO_BEZIERS, 0u);
    ASSERT_EQ(g_calls[0].pieces.size(), 1u);
    // More points than the four control points show that the curve was really subdivided and not
    // just passed on with the Bezier flag removed.
    EXPECT_GT(g_calls[0].pieces[0].points.size(), 4u);
    EXPECT_EQ(Points(g_calls[0].pieces[0].points).back(), Fix(90, 10));
    EXPECT_EQ(g_calls[1].pathFlags & PO_BEZIERS, static_cast<FLONG>(PO_BEZIERS));
    EXPECT_EQ(g_calls[1].pieces[0].points.size(), 4u);
}

struct RefusalCase {
    const char* name;
    FLONG hooks;
    BOOL answer;
    int calls;
    bool drawn;
};

class Refusals : public Offer, public ::testing::WithParamInterface<RefusalCase> {};

// The band starts at page row 100, so the stroke on row 103 appears in Picture()[3]. It covers x 2
// to 11, ten pixels, because the end point at 12 is not drawn.
TEST_P(Refusals, LeaveTheStrokeToTheHost) {
    g_answer = GetParam().answer;
    Band band(20, 10, 100);
    Run(Driver(true, GetParam().hooks), Polyline({{2, 103}, {12, 103}}), band);
    EXPECT_EQ(g_calls.size(), static_cast<std::size_t>(GetParam().calls));
    EXPECT_EQ(band.Picture()[3], GetParam().drawn ? "..##########........" : "....................");
}

INSTANTIATE_TEST_SUITE_P(Drivers, Refusals,
                         ::testing::Values(RefusalCase{"Taken", HOOK_STROKEPATH, TRUE, 1, false},
                                           RefusalCase{"Refused", HOOK_STROKEPATH, FALSE, 1, true},
                                           RefusalCase{"NotHooked", HOOK_BITBLT, TRUE, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What the host draws itself ------------------------------------------------------

struct DrawCase {
    const char* name;
    ThinStroke stroke;
    std::vector<std::string> picture;  // page rows 10 to 15
};

// Calls DrawStroke directly, with no driver offer involved, so it needs neither the Offer fixture
// nor the recorder's globals.
class Drawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Drawing, IsOnePixelLinesInsideTheBandAndTheClip) {
    Band band(12, 6, 10);
    printhost::DrawStroke(GetParam().stroke, band.target);
    EXPECT_EQ(band.Picture(), GetParam().picture);
}

// Dashes and phase stay in pixels here: the host's own drawing does not round them to style units.
ThinStroke Styled(ThinStroke s, std::vector<double> dash, double phase = 0, bool alternate = false) {
    s.dash = std::move(dash);
    s.dashPhase = phase;
    s.alternate = alternate;
    return s;
}

ThinStroke Curve() {
    ThinStroke s;
    s.figures.push_back(printhost::MakeFigure({{0, 12}, {3, 12}, {7, 12}, {10, 12}}, false));
    s.figures[0].beziers = true;
    return s;
}

// Eleven pixels, x 0 to 10; the end point at 11 stays white, so the last column is blank in each
// picture made from it.
const std::vector<PixelPoint> kRow13 = {{0, 13}, {11, 13}};

// CutByTheBand loses rows 8 and 9 above the band and its end point on row 13, leaving rows 10 to
// 12. Clip rectangles exclude their right edge: 3 to 6 shows x 3, 4 and 5. A phase of 1 in {2, 1}
// starts one pixel into the dash, so the first gap falls at x 1 instead of 2. The single entry {3}
// acts as {3, 3}.
INSTANTIATE_TEST_SUITE_P(
    Strokes, Drawing,
    ::testing::Values(
        // The last pixel of a line is left to the next line, as GDI does.
        DrawCase{"Horizontal", Polyline({{1, 11}, {8, 11}}),
                 {"............", ".#######....", "............", "............", "............", "............"}},
        DrawCase{"CutByTheBand", Polyline({{2, 8}, {2, 13}}),
                 {"..#.........", "..#.........", "..#.........", "............", "............", "............"}},
        DrawCase{"Diagonal", Polyline({{0, 10}, {6, 13}}),
                 {"##..........", "..##........", "....##......", "............", "............", "............"}},
        DrawCase{"ClosedSquare", Polyline(SquareCorners(1, 11, 3), true),
                 {"............", ".####.......", ".#..#.......", ".#..#.......", ".####.......", "............"}},
        DrawCase{"InsideItsClip", WithClip(Polyline({{0, 12}, {11, 12}}), RECTL{3, 0, 6, 100}),
                 {"............", "............", "...###......", "............", "............", "............"}},
        DrawCase{"InsideItsRegion", WithClip(Polyline({{0, 12}, {11, 12}}), std::nullopt, {{0, 0, 2, 100}, {5, 0, 7, 100}}),
                 {"............", "............", "##...##.....", "............", "............", "............"}},
        DrawCase{"Dashed", Styled(Polyline(kRow13), {2, 1}),
                 {"............", "............", "............", "##.##.##.##.", "............", "............"}},
        DrawCase{"DashedWithAPhase", Styled(Polyline(kRow13), {2, 1}, 1),
                 {"............", "............", "............", "#.##.##.##..", "............", "............"}},
        DrawCase{"OddPatternRunsTwice", Styled(Polyline(kRow13), {3}),
                 {"............", "............", "............", "###...###...", "............", "............"}},
        DrawCase{"Alternate", Styled(Polyline(kRow13), {}, 0, true),
                 {"............", "............", "............", "#.#.#.#.#.#.", "............", "............"}},
        DrawCase{"FlattenedCurve", Curve(),
                 {"............", "............", "##########..", "............", "............", "............"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingColour, IsTheStrokesInRedGreenBlueOrder) {
    Band band(4, 1, 0);
    ThinStroke s = Polyline({{0, 0}, {3, 0}}, false, RGB(10, 20, 30));
    printhost::DrawStroke(s, band.target);
    // The whole buffer is compared: three pixels with red first in memory, then the end pixel at x
    // 3, still white.
    EXPECT_EQ(std::vector<BYTE>(band.bits.begin(), band.bits.end()),
              (std::vector<BYTE>{10, 20, 30, 10, 20, 30, 10, 20, 30, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace orvale::test
