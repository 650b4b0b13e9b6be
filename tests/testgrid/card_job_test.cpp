// What a card job prints: each cell's setting in its own colour-map entry,
// the labels in black with the job's default setting, the record's piece
// and job type, the page items per mode, and the settings file of a cell.
#include <gtest/gtest.h>

#include <set>

#include "tools/testgrid/card_job.h"

namespace orvale::testgrid {
namespace {

// Sets only the title; the ranges, the raster mode and the labels come from the defaults of
// GridOptions, so changing those defaults shifts the expected numbers in most tests below.
GridOptions FourByFour() {
    GridOptions options;  // power 10, 40, 70, 100 down; speed 10, 40, 70, 100 across
    options.title = "OAK";
    return options;
}

// A cell is matched to its setting by colour, so two equal colours would merge two cells. The set
// drops duplicates, and a size of 16 therefore proves all are distinct. Black is kept for the
// labels and white for the background of the piece.
TEST(CardJob, SixteenDistinctEntryColoursNoneBlackOrWhite) {
    std::set<std::tuple<int, int, int>> colours;
    for (int i = 0; i < kCellsPerJob; ++i) {
        const Rgb c = EntryColor(i);
        colours.insert({c.red, c.green, c.blue});
        EXPECT_FALSE(c == kLabelColor) << i;
        EXPECT_FALSE(c == (Rgb{255, 255, 255})) << i;
    }
    EXPECT_EQ(colours.size(), 16u);
}

// Settings the axes don't sweep come from the record, from its raster or vector fields depending
// on the mode. Row 2 gives power 10 + 2 x 30 = 70 and column 1 gives speed 40, with raster
// frequency 33. In vector mode column 2 of 10, 50, 90 gives frequency 90, row 0 gives focus -20,
// and power 12 is the record's vector power.
TEST(CardJob, ACellTakesItsAxesValuesAndTheRecordsOtherSettings) {
    GridOptions options = FourByFour();
    JobRecord base = DefaultJobRecord();
    base.RasterFrequency = 33;
    base.VectorFrequency = 44;
    base.VectorPower = 12;
    EXPECT_EQ(SettingsOfCell(options, base, 2, 1), (CellSettings{70, 40, 33, 0}));
    options.mode = CardMode::Vector;
    options.rows = {GridSetting::Focus, -20, 20, 5};
    options.columns = {GridSetting::Frequency, 10, 90, 3};
    EXPECT_EQ(SettingsOfCell(options, base, 0, 2), (CellSettings{12, 50, 90, -20}));
}

// The base record starts with 3D on and a stale value behind the sixteen used entries, so the test
// shows that CardRecord resets both instead of passing them through.
TEST(CardJob, TheRecordMapsEveryCellToItsEntryAndLabelsToTheDefaults) {
    const GridOptions options = FourByFour();
    JobRecord base = DefaultJobRecord();
    base.Raster3D = 1;
    base.ColorMap[16].Red = 9;  // the spare slot
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    const JobRecord r = CardRecord(options, base, {30, 20}, card);
    EXPECT_EQ(r.JobType, kJobRaster);
    EXPECT_EQ(r.ColorMapping, 1);
    EXPECT_EQ(r.ColorCount, 16);
    for (const CardCell& cell : card.cells) {
        const ColorMapEntry& e = r.ColorMap[cell.entry];
        const Rgb c = EntryColor(cell.entry);
        EXPECT_EQ(e.Red, c.red);
        EXPECT_EQ(e.Green, c.green);
        EXPECT_EQ(e.Blue, c.blue);
        // Both axes step by 30 from 10, so row 3 expects power 100. Frequency and focus aren't
        // swept and keep the record's values in every entry.
        EXPECT_EQ(e.Power, 10 + 30 * cell.row);
        EXPECT_EQ(e.Speed, 10 + 30 * cell.column);
        EXPECT_EQ(e.Frequency, 25);
        EXPECT_EQ(e.Focus, 0);
        EXPECT_EQ(e.AirAssist, 0);
    }
    EXPECT_EQ(r.ColorMap[16].Red, 0) << "nothing beyond the cells' entries";
    // The label setting, power 30 and speed 20, lands in the raster and the vector fields alike,
    // so labels get it whether they are filled or stroked.
    EXPECT_EQ(r.RasterPower, 30);
    EXPECT_EQ(r.RasterSpeed, 20);
    EXPECT_EQ(r.VectorPower, 30);
    EXPECT_EQ(r.VectorSpeed, 20);
    EXPECT_EQ(r.Raster3D, 0) << "3D would turn colour mapping off";
    EXPECT_EQ(r.dmPublic.dmPaperSize, 256);
    EXPECT_EQ(r.dmPublic.dmOrientation, 1);
    EXPECT_EQ(r.dmPublic.dmPaperWidth, PieceTenths(card.width));
    EXPECT_EQ(r.dmPublic.dmPaperLength, PieceTenths(card.height));
    // The mask includes DM_FORMNAME but the expected value does not: the size fields must be
    // marked as set and the form name as not set. Other bits are ignored.
    EXPECT_EQ(r.dmPublic.dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME),
              static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH));

    const JobRecord own = CardRecord(options, base, {}, card);
    EXPECT_EQ(own.RasterPower, 50) << "without a label setting the record's own";
    EXPECT_EQ(own.RasterSpeed, 50);
}

// Rounding up keeps the piece from being smaller than the card: 56.31 mm is 563.1 tenths and
// becomes 564. A size already in whole tenths must not gain one, even though 56.3 has no exact
// binary form.
TEST(CardJob, PieceSizesRoundUpToTenthsOfAMillimetre) {
    EXPECT_EQ(PieceTenths(56.3), 563);
    EXPECT_EQ(PieceTenths(56.31), 564);
    EXPECT_EQ(PieceTenths(10.0), 100);
}

// The counts are page items expected for the sixteen cells. labelFills tells whether labels are
// drawn only as fills or only as strokes; the test does not accept a mixture.
struct ModeCase {
    CardMode mode;
    JobTypeValue jobType;
    std::size_t cellFills, cellStrokes;
    bool labelFills;
};

class CardPageItems : public ::testing::TestWithParam<ModeCase> {};

// Sorts the page items by colour and shape, then compares the totals with the mode's. Black means
// label and any other colour means cell, which works only because no entry colour is black.
TEST_P(CardPageItems, CellsAndLabelsAsTheModeEngravesOrCutsThem) {
    GridOptions options = FourByFour();
    options.mode = GetParam().mode;
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    EXPECT_EQ(CardRecord(options, DefaultJobRecord(), {}, card).JobType, GetParam().jobType);
    const nlohmann::json page = CardPage(options, card);
    EXPECT_EQ(page["units"], "mm");
    ASSERT_EQ(page["pages"].size(), 1u);
    const auto& items = page["pages"][0]["items"];
    // First the whole piece in white, beyond its edges.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0]["color"], nlohmann::json::array({255, 255, 255}));
    EXPECT_EQ(items[0]["fill"][0], 0);
    EXPECT_EQ(items[0]["fill"][1], 0);
    EXPECT_GE(items[0]["fill"][2].get<double>(), PieceTenths(card.width) / 10.0);
    EXPECT_GE(items[0]["fill"][3].get<double>(), PieceTenths(card.height) / 10.0);
    std::size_t fills = 0, strokes = 0, labelFills = 0, labelStrokes = 0;
    std::set<std::vector<int>> cellColours;
    // Starts at 1 because item 0 is the white background; no later item may be white.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const auto& item = items[i];
        const std::vector<int> colour = item["color"].get<std::vector<int>>();
        EXPECT_NE(colour, (std::vector<int>{255, 255, 255}));
        const bool label = colour == std::vector<int>{0, 0, 0};
        if (!label) cellColours.insert(colour);
        // Fill and stroke are tested separately, not as alternatives, so an item holding both
        // would count in both totals.
        if (item.contains("fill")) (label ? labelFills : fills) += 1;
        if (item.contains("stroke")) {
            (label ? labelStrokes : strokes) += 1;
            if (!label) {
                EXPECT_EQ(item["closed"], true);
                EXPECT_EQ(item["stroke"].size(), 4u);
            }
        }
    }
    EXPECT_EQ(fills, GetParam().cellFills);
    EXPECT_EQ(strokes, GetParam().cellStrokes);
    EXPECT_EQ(cellColours.size(), 16u);
    EXPECT_EQ(labelFills > 0, GetParam().labelFills);
    EXPECT_EQ(labelStrokes > 0, !GetParam().labelFills);
    // Cell 5 is row 1, column 1 of the four-column grid. Its fill must match the laid-out square
    // as x, y, width, height and carry entry colour 5. In vector mode no fill may match, so found
    // has to stay false.
    const RectMm s = card.cells[5].square;
    bool found = false;
    for (const auto& item : page["pages"][0]["items"]) {
        if (item.contains("fill") && item["fill"] == nlohmann::json::array({s.x, s.y, s.width, s.height})) {
            found = true;
            const Rgb c = EntryColor(5);
            EXPECT_EQ(item["color"], nlohmann::json::array({c.red, c.green, c.blue}));
        }
    }
    EXPECT_EQ(found, GetParam().cellFills > 0);
}

// Combined expects each kind of cell item sixteen times, while its labels are filled as in raster
// mode.
INSTANTIATE_TEST_SUITE_P(Modes, CardPageItems,
                         ::testing::Values(ModeCase{CardMode::Raster, kJobRaster, 16, 0, true},
                                           ModeCase{CardMode::Vector, kJobVector, 0, 16, false},
                                           ModeCase{CardMode::Combined, kJobCombined, 16, 16, true}));

// Row 1 and column 3 give power 40 and speed 100, written to both the raster and the vector
// defaults. Without the flag colour mapping stays off.
TEST(CardJob, ACellsSettingsFileCarriesItsSettingAsTheJobDefaults) {
    const GridOptions options = FourByFour();
    JobRecord base = DefaultJobRecord();
    base.dmPublic.dmPaperWidth = 1234;
    const CellSettings cell = SettingsOfCell(options, base, 1, 3);
    EXPECT_EQ(CellFileName(options, 1, 3), "power40-speed100.DAT");
    const JobRecord r = CellSettingsRecord(base, cell, false, u"power40-speed100.DAT");
    EXPECT_EQ(r.RasterPower, 40);
    EXPECT_EQ(r.VectorPower, 40);
    EXPECT_EQ(r.RasterSpeed, 100);
    EXPECT_EQ(r.VectorSpeed, 100);
    EXPECT_EQ(r.RasterFrequency, 25);
    EXPECT_EQ(r.ColorMapping, 0);
    EXPECT_EQ(r.dmPublic.dmPaperWidth, 1234) << "the user's piece, not the card's";
    EXPECT_EQ(std::u16string(r.ConfigurationName), u"power40-speed100.DAT");

    // With focus on an axis the flag is passed as true, and the setting then sits in a single
    // black colour-map entry. Speed 50 comes from the record, since no axis sweeps it. In the file
    // name the hyphen before the last 10 is the minus sign of focus -10.
    GridOptions focus = options;
    focus.columns = {GridSetting::Focus, -10, 10, 3};
    EXPECT_EQ(CellFileName(focus, 0, 0), "power10-focus-10.DAT");
    const JobRecord f = CellSettingsRecord(base, SettingsOfCell(focus, base, 0, 0), true, u"x.DAT");
    EXPECT_EQ(f.ColorMapping, 1);
    EXPECT_EQ(f.ColorCount, 1);
    EXPECT_EQ(f.ColorMap[0].Red + f.ColorMap[0].Green + f.ColorMap[0].Blue, 0) << "black artwork";
    EXPECT_EQ(f.ColorMap[0].Focus, -10);
    EXPECT_EQ(f.ColorMap[0].Power, 10);
    EXPECT_EQ(f.ColorMap[0].Speed, 50);
}

// Parts hold first row, row count, first column and column count, counted from zero, while the
// name counts from one: {3, 2, 0, 5} reads rows 4-5, columns 1-5. A single row or column prints
// one number instead of a range, and the part number appears only when there is more than one job.
TEST(CardJob, TheJobNameSaysWhichCellsItHolds) {
    GridOptions options = FourByFour();
    EXPECT_EQ(CardJobName(options, {0, 4, 0, 4}, 1, 1), "Test card OAK: rows 1-4, columns 1-4 (16 of 16 cells)");
    options.rows = {GridSetting::Power, 20, 100, 5};
    options.columns = {GridSetting::Speed, 20, 100, 5};
    options.title.clear();
    EXPECT_EQ(CardJobName(options, {3, 2, 0, 5}, 2, 2), "Test card, part 2 of 2: rows 4-5, columns 1-5 (10 of 25 cells)");
    EXPECT_EQ(CardJobName(options, {4, 1, 2, 1}, 3, 9), "Test card, part 3 of 9: rows 5, columns 3 (1 of 25 cells)");
}

}  // namespace
}  // namespace orvale::testgrid
