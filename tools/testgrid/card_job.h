// What one test-card job prints: the settings of each cell, the colour-map
// entry that carries them (one colour per cell, the labels in black, which
// no entry holds, so they burn with the job's default settings), the job
// settings record and the JSON page description of the card, and the
// settings file a chosen cell is engraved with afterwards.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/record.h"
#include "tools/testgrid/card_layout.h"

namespace orvale::testgrid {

using namespace orvale::common;

struct Rgb {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour of colour-map entry `entry` (0..15): sixteen distinct colours,
// none of them black or white.
Rgb EntryColor(int entry);

// The colour labels are drawn in.
inline constexpr Rgb kLabelColor{0, 0, 0};

struct CellSettings {
    int power = 0;
    int speed = 0;
    int frequency = 0;
    int focus = 0;
    bool operator==(const CellSettings&) const = default;
};

struct LabelSetting {
    std::optional<int> power;  // none: the record's own
    std::optional<int> speed;
};

// The settings of the grid's cell (`row`, `column`): the two axes' values,
// and for the other settings the record's (the vector ones in a Vector
// card, the raster ones otherwise; focus 0).
CellSettings SettingsOfCell(const GridOptions& options, const JobRecord& base, int row, int column);

// The record a card is printed with: `base` with the job type of the mode,
// colour mapping on with one entry per cell (entry i in the colour of
// EntryColor(i)), the label setting as the raster and vector defaults, no
// 3D or stamp (a cell must burn flat with its own setting), and the piece
// as large as the card (a custom size, portrait, never turned).
JobRecord CardRecord(const GridOptions& options, const JobRecord& base, const LabelSetting& label,
                     const CardLayout& card);

// The card as a JSON page description in millimetres: the whole piece
// filled white (the driver leaves the last dots of some pages as they
// were), then cells as filled
// squares (raster), square outlines (vector) or both (combined); labels as
// filled strokes of the font in raster and combined cards (engraved), as
// strokes in vector cards (cut).
nlohmann::json CardPage(const GridOptions& options, const CardLayout& card);

// The piece size of the record, in tenths of a millimetre, for a card
// `mm` long: rounded up so that the card fits.
SHORT PieceTenths(double mm);

// A settings file for engraving with the cell's setting: `base` with the
// cell's power, speed and frequency as the raster and vector defaults and
// `ConfigurationName` set to `fileName`. Focus has no job-wide field: when
// the grid varies focus the file maps black (0, 0, 0) to the cell's
// setting, focus included, with colour mapping on.
JobRecord CellSettingsRecord(const JobRecord& base, const CellSettings& cell, bool focusVaries,
                             std::u16string_view fileName);

// "power60-speed40.DAT": the two settings of the cell with their values,
// the row's first.
std::string CellFileName(const GridOptions& options, int row, int column);

// The job's name: what it holds, e.g. "Test card OAK, part 1 of 2: rows
// 1-3, columns 1-5 (15 of 25 cells)".
std::string CardJobName(const GridOptions& options, const GridPart& part, int partNumber, int partCount);

}  // namespace orvale::testgrid
