/*
 * Cuts the grid into blocks that one job can hold and works out, for one block, where its squares
 * and labels lie. LayOutCard moves a top and a left edge inwards from the margin, past title,
 * captions and values, and places the cells from where they end. Label origins are top left
 * corners, so text is measured with TextWidth before it is centred or right-aligned. Nothing is
 * kept between calls: the cards of a split grid match only when they are laid out with the same
 * options.
 */
#include "tools/testgrid/card_layout.h"

#include <algorithm>

namespace orvale::testgrid {
namespace {

constexpr double kLabelGap = 1.5;  // between a label and what it names

double ValueColumnWidth(const std::vector<int>& values, std::string_view caption, double height) {
    double width = TextWidth(caption, height);
    for (int v : values) width = std::max(width, TextWidth(ValueText(v), height));
    return width;
}

// As high as the cells allow, and low enough that the widest column value
// leaves a tenth of the pitch free beside its neighbours (and a row value
// some room above and below).
double LabelHeight(const GridOptions& options, const std::vector<int>& columnValues) {
    double widest = 0;
    // Text width grows in proportion to height, so the width at height 1 gives the largest height
    // that fits by division. "100" is 2.5 wide at height 1: a pitch of 10 allows 0.9 * 10 / 2.5 =
    // 3.6 and kLabelHeight wins, a pitch of 4 allows only 1.44.
    for (int v : columnValues) widest = std::max(widest, TextWidth(ValueText(v), 1.0));
    const double pitch = options.cellMm + options.gapMm;
    return std::min({kLabelHeight, options.cellMm, 0.85 * pitch, 0.9 * pitch / widest});
}

std::string TitleText(const GridOptions& options, int partNumber, int partCount) {
    std::string title = options.title;
    // A split grid without a title still gets "1/2", so its cards can be told apart.
    if (partCount > 1) {
        if (!title.empty()) title += ' ';
        title += std::to_string(partNumber) + "/" + std::to_string(partCount);
    }
    return title;
}

}  // namespace

std::string ValueText(int value) { return std::to_string(value); }

std::string SettingCaption(GridSetting setting) {
    std::string caption(SettingName(setting));
    // The shift holds for a to z only; a setting name with a blank or a sign in it would come out
    // garbled.
    for (char& c : caption) c = static_cast<char>(c - 'a' + 'A');
    return caption;
}

// Tries each block width with the greatest height that 16 cells allow and counts the jobs,
// rounding up both ways. For 5 by 5, width 3 (height 5) and width 5 (height 3) both need 2 jobs;
// "<=" lets the later, wider one win, giving 15 and 10 cells. `rows` must be at least 1, because
// the height is a divisor.
std::vector<GridPart> SplitGrid(int rows, int columns) {
    int bestWidth = 1, bestJobs = 0;
    for (int width = 1; width <= std::min(columns, kCellsPerJob); ++width) {
        const int height = std::min(rows, kCellsPerJob / width);
        const int jobs = ((rows + height - 1) / height) * ((columns + width - 1) / width);
        if (bestJobs == 0 || jobs <= bestJobs) {
            bestJobs = jobs;
            bestWidth = width;
        }
    }
    const int bestHeight = std::min(rows, kCellsPerJob / bestWidth);
    std::vector<GridPart> parts;
    for (int r = 0; r < rows; r += bestHeight) {
        for (int c = 0; c < columns; c += bestWidth) {
            // Blocks at the bottom and right edges take only the rows and columns that are left.
            parts.push_back({r, std::min(bestHeight, rows - r), c, std::min(bestWidth, columns - c)});
        }
    }
    return parts;
}

CardLayout LayOutCard(const GridOptions& options, const GridPart& part, int partNumber, int partCount) {
    CardLayout card;
    const double pitch = options.cellMm + options.gapMm;
    const std::vector<int> rowValues = options.rows.Values();
    const std::vector<int> columnValues = options.columns.Values();
    // Measured over the columns of the whole grid, not just this part's, so split cards share one
    // label height.
    const double labelHeight = LabelHeight(options, columnValues);
    const std::string rowCaption = SettingCaption(options.rows.setting);
    const std::string columnCaption = SettingCaption(options.columns.setting);
    const double gridWidth = part.columnCount * options.cellMm + (part.columnCount - 1) * options.gapMm;
    const double gridHeight = part.rowCount * options.cellMm + (part.rowCount - 1) * options.gapMm;

    double top = kCardMargin;
    double left = kCardMargin;
    double right = 0;
    if (options.labels) {
        const std::string title = TitleText(options, partNumber, partCount);
        if (!title.empty()) {
            card.labels.push_back({title, {kCardMargin, top}, kTitleHeight});
            right = kCardMargin + TextWidth(title, kTitleHeight);
            top += kTitleHeight + 2 * kLabelGap;
        }
        std::vector<int> partRows(rowValues.begin() + part.firstRow, rowValues.begin() + part.firstRow + part.rowCount);
        left += ValueColumnWidth(partRows, rowCaption, labelHeight) + kLabelGap;
        // The column setting's name over the grid, the values over their
        // columns, the row setting's name at the corner.
        card.labels.push_back(
            {columnCaption, {left + (gridWidth - TextWidth(columnCaption, labelHeight)) / 2, top}, labelHeight});
        // The centred caption can be wider than a narrow grid, so its right edge counts towards
        // the card width too.
        right = std::max(right, left + (gridWidth + TextWidth(columnCaption, labelHeight)) / 2);
        top += labelHeight + kLabelGap;
        // Shares its line with the column values and ends where the row values below it end.
        card.labels.push_back({rowCaption, {left - kLabelGap - TextWidth(rowCaption, labelHeight), top}, labelHeight});
        for (int c = 0; c < part.columnCount; ++c) {
            const std::string text = ValueText(columnValues[static_cast<std::size_t>(part.firstColumn + c)]);
            const double centre = left + c * pitch + options.cellMm / 2;
            card.labels.push_back({text, {centre - TextWidth(text, labelHeight) / 2, top}, labelHeight});
        }
        top += labelHeight + kLabelGap;
        for (int r = 0; r < part.rowCount; ++r) {
            const std::string text = ValueText(rowValues[static_cast<std::size_t>(part.firstRow + r)]);
            const double middle = top + r * pitch + options.cellMm / 2;
            card.labels.push_back(
                {text, {left - kLabelGap - TextWidth(text, labelHeight), middle - labelHeight / 2}, labelHeight});
        }
    }
    for (int r = 0; r < part.rowCount; ++r) {
        for (int c = 0; c < part.columnCount; ++c) {
            // Row and column count in the whole grid, the entry within this part, so it starts at
            // 0 again on each card.
            card.cells.push_back({part.firstRow + r, part.firstColumn + c, r * part.columnCount + c,
                                  {left + c * pitch, top + r * pitch, options.cellMm, options.cellMm}});
        }
    }
    card.width = std::max(right, left + gridWidth) + kCardMargin;
    card.height = top + gridHeight + kCardMargin;
    return card;
}

}  // namespace orvale::testgrid
