// The layout of a test card: which cells of the grid each job holds (at
// most 16, one colour-map entry each), where the cells lie on the piece and
// where the labels go: the title (the material), the values of the rows
// and columns and the names of the two settings. Lengths in millimetres
// from the top left corner of the piece.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/testgrid/grid_axis.h"
#include "tools/testgrid/stroke_font.h"

namespace orvale::testgrid {

// Cells one job can give settings of their own: the colour map's entries.
inline constexpr int kCellsPerJob = 16;

enum class CardMode { Raster, Vector, Combined };

struct GridOptions {
    GridAxis rows{GridSetting::Power, 10, 100, kDefaultSteps};
    GridAxis columns{GridSetting::Speed, 10, 100, kDefaultSteps};
    double cellMm = 8;
    double gapMm = 2;
    CardMode mode = CardMode::Raster;
    bool labels = true;
    std::string title;  // the material; none when empty
};

// A block of the grid printed as one job: rows and columns counted from 0.
struct GridPart {
    int firstRow = 0;
    int rowCount = 0;
    int firstColumn = 0;
    int columnCount = 0;
    int Cells() const { return rowCount * columnCount; }
    bool operator==(const GridPart&) const = default;
};

// The grid cut into blocks of at most 16 cells, as few as the grid allows
// with blocks of one shape (the widest shape among equals), in reading
// order: a grid of up to 16 cells is one block.
std::vector<GridPart> SplitGrid(int rows, int columns);

struct CardCell {
    int row = 0;     // in the whole grid
    int column = 0;
    int entry = 0;   // colour-map entry: row by row within the part
    RectMm square;
};

struct CardLabel {
    std::string text;
    PointMm origin;  // top left
    double height = 0;
};

struct CardLayout {
    double width = 0;   // the piece, margins included
    double height = 0;
    std::vector<CardCell> cells;
    std::vector<CardLabel> labels;
};

// Margin around everything on the card, and the label heights.
inline constexpr double kCardMargin = 3.0;
inline constexpr double kLabelHeight = 2.5;
inline constexpr double kTitleHeight = 3.5;

// The card of `part` (`partNumber` of `partCount`, from 1): a split grid
// names its part after the title ("OAK 1/2").
CardLayout LayOutCard(const GridOptions& options, const GridPart& part, int partNumber, int partCount);

// The label of a value: "60", "-5".
std::string ValueText(int value);

// The name of a setting on the card: "POWER".
std::string SettingCaption(GridSetting setting);

}  // namespace orvale::testgrid
