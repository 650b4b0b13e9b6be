// Test-card layout: how a grid is cut into jobs of at most 16 cells, where
// cells and labels lie, and how large the piece is.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/testgrid/card_layout.h"

namespace orvale::testgrid {
namespace {

// The parts are compared in order: blocks run left to right, then down. Each one lists first row,
// row count, first column and column count.
struct SplitCase {
    int rows, columns;
    std::vector<GridPart> parts;
};

class GridSplit : public ::testing::TestWithParam<SplitCase> {};

// Besides the exact list, this counts how often each cell is covered, in a flat row-by-row array.
// A 0 would be a cell that is never printed, a 2 one that is printed twice.
TEST_P(GridSplit, BlocksOfAtMostSixteenCellsCoverTheGridOnce) {
    const SplitCase& c = GetParam();
    const auto parts = SplitGrid(c.rows, c.columns);
    EXPECT_EQ(parts, c.parts);
    std::vector<int> covered(static_cast<std::size_t>(c.rows * c.columns), 0);
    for (const GridPart& p : parts) {
        EXPECT_LE(p.Cells(), kCellsPerJob);
        for (int r = p.firstRow; r < p.firstRow + p.rowCount; ++r) {
            for (int col = p.firstColumn; col < p.firstColumn + p.columnCount; ++col) ++covered[r * c.columns + col];
        }
    }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
}

// Whole rows are kept where that needs no more jobs: sixteen cells hold three rows of five, so 5 x
// 5 splits into 3 and 2 rows. For 10 x 10 whole rows would mean ten jobs; halving the columns
// allows blocks of 15 cells, with rows split 3, 3, 3, 1, which makes eight.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridSplit,
    ::testing::Values(SplitCase{4, 4, {{0, 4, 0, 4}}}, SplitCase{1, 1, {{0, 1, 0, 1}}},
                      SplitCase{2, 8, {{0, 2, 0, 8}}}, SplitCase{1, 16, {{0, 1, 0, 16}}},
                      // 25 cells: two jobs of whole rows, 15 and 10 cells.
                      SplitCase{5, 5, {{0, 3, 0, 5}, {3, 2, 0, 5}}},
                      SplitCase{17, 1, {{0, 16, 0, 1}, {16, 1, 0, 1}}},
                      SplitCase{1, 20, {{0, 1, 0, 16}, {0, 1, 16, 4}}},
                      // Eight blocks of 5 x 3 rather than ten single rows.
                      SplitCase{10, 10, {{0, 3, 0, 5}, {0, 3, 5, 5}, {3, 3, 0, 5}, {3, 3, 5, 5},
                                         {6, 3, 0, 5}, {6, 3, 5, 5}, {9, 1, 0, 5}, {9, 1, 5, 5}}}));

// The comparisons are strict, so boxes that only share an edge don't overlap: a square from 0 to 8
// and one starting at 8 are apart.
bool Overlap(const RectMm& a, const RectMm& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

RectMm LabelBox(const CardLabel& l) {
    const double t = StrokeThickness(l.height) / 2;
    return {l.origin.x - t, l.origin.y - t, TextWidth(l.text, l.height) + 2 * t, l.height + 2 * t};
}

// Touching the card's edge still counts as inside.
bool Inside(const RectMm& r, const CardLayout& card) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= card.width && r.y + r.height <= card.height;
}

// With 8 mm cells and 2 mm gaps the pitch is 10 mm, so cell positions are checked relative to the
// first square and not to fixed coordinates.
TEST(CardLayout, CellsInRowsOfEntriesWithTheirLabelsBesideThem) {
    GridOptions options;  // power 10..100 down, speed 10..100 across, 8 mm cells, 2 mm gaps
    options.title = "OAK";
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    ASSERT_EQ(card.cells.size(), 16u);
    const RectMm first = card.cells[0].square;
    for (const CardCell& cell : card.cells) {
        EXPECT_EQ(cell.entry, cell.row * 4 + cell.column);
        EXPECT_DOUBLE_EQ(cell.square.x, first.x + cell.column * 10.0);
        EXPECT_DOUBLE_EQ(cell.square.y, first.y + cell.row * 10.0);
        EXPECT_DOUBLE_EQ(cell.square.width, 8);
        EXPECT_DOUBLE_EQ(cell.square.height, 8);
        EXPECT_TRUE(Inside(cell.square, card));
    }
    std::vector<std::string> texts;
    for (const CardLabel& label : card.labels) {
        texts.push_back(label.text);
        EXPECT_TRUE(Inside(LabelBox(label), card)) << label.text;
        for (const CardCell& cell : card.cells) EXPECT_FALSE(Overlap(LabelBox(label), cell.square)) << label.text;
        for (const CardLabel& other : card.labels) {
            // Compares addresses rather than texts, because the same value can label both a row
            // and a column, as "10" does here.
            if (&other != &label) {
                EXPECT_FALSE(Overlap(LabelBox(label), LabelBox(other))) << label.text << " / " << other.text;
            }
        }
    }
    // The order matters to the lookups by index below: title, column axis name, row axis name,
    // column values, then row values. Index 4 is therefore the column's 40 and index 9 the row's
    // 70.
    EXPECT_EQ(texts, (std::vector<std::string>{"OAK", "SPEED", "POWER", "10", "40", "70", "100", "10", "40", "70", "100"}));
    // Column values centred over their columns, row values right-aligned
    // beside their rows and centred on them.
    const CardLabel& column40 = card.labels[4];
    // One pitch of 10 plus half a cell, 4, is the centre of column 1. For row 2 below it is 20 +
    // 4.
    EXPECT_NEAR(column40.origin.x + TextWidth("40", column40.height) / 2, first.x + 10 + 4, 1e-9);
    const CardLabel& row70 = card.labels[9];
    EXPECT_NEAR(row70.origin.y + row70.height / 2, first.y + 20 + 4, 1e-9);
    // Row values end 1.5 mm to the left of the first square, however wide they are.
    EXPECT_NEAR(row70.origin.x + TextWidth("70", row70.height), first.x - 1.5, 1e-9);
    // The grid ends the card with the margin on the right and at the bottom.
    EXPECT_NEAR(card.width, first.x + 38 + kCardMargin, 1e-9);
    // The 38 is four cells of 8 mm and three gaps of 2 mm; no gap follows the last cell.
    EXPECT_NEAR(card.height, first.y + 38 + kCardMargin, 1e-9);
}

// A cell keeps its row and column in the whole grid, since its values depend on them, but entries
// restart at 0 in every job. The last cell is row 4, column 4, hence entry (4 - 3) x 5 + 4 = 9.
// The final two labels are the values of rows 3 and 4, 80 and 100.
TEST(CardLayout, APartOfASplitGridCarriesItsOwnValuesAndItsNumber) {
    GridOptions options;
    options.rows = {GridSetting::Power, 20, 100, 5};
    options.columns = {GridSetting::Speed, 20, 100, 5};
    const CardLayout card = LayOutCard(options, {3, 2, 0, 5}, 2, 2);
    ASSERT_EQ(card.cells.size(), 10u);
    EXPECT_EQ(card.cells[0].row, 3);
    EXPECT_EQ(card.cells[0].entry, 0);
    EXPECT_EQ(card.cells[9].row, 4);
    EXPECT_EQ(card.cells[9].column, 4);
    EXPECT_EQ(card.cells[9].entry, 9);
    ASSERT_GE(card.labels.size(), 1u);
    EXPECT_EQ(card.labels[0].text, "2/2") << "a split grid names its part even without a title";
    EXPECT_EQ(card.labels.back().text, "100");
    EXPECT_EQ(card.labels[card.labels.size() - 2].text, "80");
}

// No space is reserved for missing labels on either side. With a gap of 0 the grid measures 4 x 5
// = 20 mm, plus a margin at both ends.
TEST(CardLayout, WithoutLabelsTheGridStartsAtTheMargin) {
    GridOptions options;
    options.labels = false;
    options.cellMm = 5;
    options.gapMm = 0;
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    EXPECT_TRUE(card.labels.empty());
    EXPECT_DOUBLE_EQ(card.cells[0].square.x, kCardMargin);
    EXPECT_DOUBLE_EQ(card.cells[0].square.y, kCardMargin);
    EXPECT_DOUBLE_EQ(card.width, 20 + 2 * kCardMargin);
    EXPECT_DOUBLE_EQ(card.height, 20 + 2 * kCardMargin);
}

// The title keeps its own height and sets the card's width here, as the small grid is narrower.
// The remaining labels share one height, chosen so that the widest column value fills at most nine
// tenths of the pitch: 0.9 x (2 + 1) = 2.7 mm for "-1".
TEST(CardLayout, AWideTitleWidensTheCardAndSmallCellsGetSmallerLabels) {
    GridOptions options;
    options.rows = {GridSetting::Power, 10, 20, 2};
    options.columns = {GridSetting::Focus, -1, 1, 3};
    options.cellMm = 2;
    options.gapMm = 1;
    options.title = "PLYWOOD BIRCH 4MM";
    const CardLayout card = LayOutCard(options, {0, 2, 0, 3}, 1, 1);
    EXPECT_NEAR(card.width, kCardMargin + TextWidth(options.title, kTitleHeight) + kCardMargin, 1e-9);
    // "-1" over a 3 mm pitch sets every label below the 2 mm cell height.
    for (const CardLabel& label : card.labels) {
        if (label.text == options.title) continue;
        EXPECT_DOUBLE_EQ(label.height, card.labels[1].height) << label.text;
        EXPECT_LT(label.height, 2) << label.text;
    }
    EXPECT_NEAR(TextWidth("-1", card.labels[1].height), 0.9 * 3, 1e-9);
    EXPECT_EQ(card.labels[3].text, "-1");
}

// The speeds run downwards, 100, 99, 98, 97, on a pitch of 2.5 mm. The widest value, "100", is
// held to 2.25 mm, and the remaining 0.25 mm has to take up the stroke thickness between
// neighbours.
TEST(CardLayout, ColumnValuesTooWideForTheirCellsAreSetSmallerSoThatTheyStayApart) {
    GridOptions options;
    options.rows = {GridSetting::Power, 10, 100, 4};
    options.columns = {GridSetting::Speed, 100, 97, 4};
    options.cellMm = 2;
    options.gapMm = 0.5;
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    for (const CardLabel& label : card.labels) {
        EXPECT_LE(label.height, 2.0);
        for (const CardLabel& other : card.labels) {
            if (&other != &label) {
                EXPECT_FALSE(Overlap(LabelBox(label), LabelBox(other))) << label.text << " / " << other.text;
            }
        }
        for (const CardCell& cell : card.cells) EXPECT_FALSE(Overlap(LabelBox(label), cell.square)) << label.text;
    }
    // Any label but a title gives the shared height, so the index need not point at the "100"
    // itself.
    EXPECT_NEAR(TextWidth("100", card.labels[3].height), 0.9 * 2.5, 1e-9);
}

}  // namespace
}  // namespace orvale::testgrid
