// The labels' stroke font: every glyph on its grid, text widths, and the
// rectangles that engrave the strokes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/testgrid/stroke_font.h"

namespace orvale::testgrid {
namespace {

// Checks the stroke font from its glyphs up to the rectangles that engrave a text. The character
// list drives the glyph test, where points must lie on a grid 4 wide and 6 high. The later tests
// rely on that grid, as a text height of 6 makes one unit 1 mm, with y growing downwards.
const std::string kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+.,:/%()_";

TEST(StrokeFont, EveryGlyphHasStrokesInsideItsGrid) {
    std::set<std::string> seen;
    for (char c : kCharacters) {
        const GlyphStrokes& glyph = Glyph(c);
        ASSERT_FALSE(glyph.empty()) << c;
        for (const auto& line : glyph) {
            EXPECT_GE(line.size(), 2u) << c;
            for (const PointMm& p : line) {
                EXPECT_TRUE(p.x >= 0 && p.x <= 4 && p.y >= 0 && p.y <= 6) << c << " at " << p.x << "," << p.y;
            }
        }
        // The strokes are written out as text to compare glyphs; the bar after each line keeps
        // equal points split into different strokes apart.
        std::string drawn;
        for (const auto& line : glyph) {
            for (const PointMm& p : line) drawn += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
            drawn += "| ";
        }
        seen.insert(drawn);
    }
    EXPECT_EQ(seen.size(), kCharacters.size()) << "no two characters look the same";
}

TEST(StrokeFont, LowerCaseIsDrawnAsCapitalsAndBlanksHaveNoStrokes) {
    EXPECT_EQ(Glyph('k'), Glyph('K'));
    EXPECT_TRUE(HasGlyph(' '));
    EXPECT_TRUE(Glyph(' ').empty());
    EXPECT_FALSE(HasGlyph('~'));
    EXPECT_EQ(MissingGlyphs("Oak ~3mm~ #1"), "~#");
    EXPECT_EQ(MissingGlyphs("Birch 4mm (x2), 50%"), "");
}

TEST(StrokeFont, TextIsPlacedAtItsOriginAndScaledToItsHeight) {
    // 6 mm high: one grid unit is 1 mm, glyphs 5.5 mm apart.
    EXPECT_DOUBLE_EQ(TextWidth("", 6), 0);
    EXPECT_DOUBLE_EQ(TextWidth("1", 6), 4);
    // Three glyphs need two advances of 5.5 and one width of 4, which is 15; half the height
    // halves it to 7.5.
    EXPECT_DOUBLE_EQ(TextWidth("100", 6), 15);
    EXPECT_DOUBLE_EQ(TextWidth("100", 3), 7.5);
    const auto lines = TextStrokes("-L", {10, 20}, 6);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<PointMm>{{10, 23}, {14, 23}}));
    // The second glyph starts one advance further, at 10 + 5.5 = 15.5.
    EXPECT_EQ(lines[1], (std::vector<PointMm>{{15.5, 20}, {15.5, 26}, {19.5, 26}}));
}

TEST(StrokeFont, FillsCoverStraightSegmentsWithOneRectangleAndSlantedOnesWithSquares) {
    const double t = StrokeThickness(6);
    EXPECT_DOUBLE_EQ(t, 0.9);
    const auto bar = TextFills("-", {0, 0}, 6);
    ASSERT_EQ(bar.size(), 1u);
    // The rectangle reaches half a stroke, 0.45, past both ends of the line, so it starts at -0.45
    // and is 4.9 long.
    EXPECT_DOUBLE_EQ(bar[0].x, -t / 2);
    EXPECT_DOUBLE_EQ(bar[0].y, 3 - t / 2);
    EXPECT_DOUBLE_EQ(bar[0].width, 4 + t);
    EXPECT_DOUBLE_EQ(bar[0].height, t);

    const auto slash = TextFills("/", {0, 0}, 6);
    ASSERT_GT(slash.size(), 2u);
    // Squares from the bottom left to the top right, close enough to overlap.
    EXPECT_DOUBLE_EQ(slash.front().x + t / 2, 0);
    EXPECT_DOUBLE_EQ(slash.front().y + t / 2, 6);
    EXPECT_DOUBLE_EQ(slash.back().x + t / 2, 4);
    EXPECT_DOUBLE_EQ(slash.back().y + t / 2, 0);
    for (std::size_t i = 1; i < slash.size(); ++i) {
        // On this slope of 4 by 6, x steps under 0.45 mean y steps under 0.675, so neighbouring
        // squares of 0.9 overlap.
        EXPECT_LT(slash[i].x - slash[i - 1].x, t / 2);
        EXPECT_DOUBLE_EQ(slash[i].width, t);
    }
    EXPECT_TRUE(TextFills("  ", {0, 0}, 6).empty());
}

}  // namespace
}  // namespace orvale::testgrid
