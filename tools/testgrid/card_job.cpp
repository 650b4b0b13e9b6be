/*
 * Turns a laid-out test card into a job record and a matching JSON page. CardRecord fills the
 * record's colour map with one entry per cell, and CardPage draws each cell in that entry's
 * colour; both get it from EntryColor, which ties a drawn square to its settings. Labels are drawn
 * in kLabelColor, and their power and speed go into the record's general fields instead of the
 * map. CellSettingsRecord stands apart from the card and builds a record holding one cell's
 * settings.
 */
#include "tools/testgrid/card_job.h"

#include <cmath>
#include <cstring>

namespace orvale::testgrid {
namespace {

// The colours must stay pairwise different, since the record's map may not hold the same Red,
// Green and Blue twice among its used entries. A list shorter than kCellsPerJob would be filled up
// with black.
constexpr Rgb kEntryColors[kCellsPerJob] = {
    {255, 0, 0},   {0, 160, 0},   {0, 0, 255},    {255, 160, 0},  {160, 0, 160}, {0, 160, 160},
    {128, 64, 0},  {255, 0, 160}, {96, 96, 255},  {160, 160, 0},  {0, 96, 48},   {255, 96, 96},
    {64, 0, 128},  {0, 200, 255}, {200, 0, 64},   {128, 128, 128},
};

void SetValue(CellSettings& cell, GridSetting setting, int value) {
    switch (setting) {
    case GridSetting::Power: cell.power = value; break;
    case GridSetting::Speed: cell.speed = value; break;
    case GridSetting::Frequency: cell.frequency = value; break;
    case GridSetting::Focus: cell.focus = value; break;
    }
}

LONG JobTypeOf(CardMode mode) {
    switch (mode) {
    case CardMode::Raster: return kJobRaster;
    case CardMode::Vector: return kJobVector;
    case CardMode::Combined: return kJobCombined;
    }
    // Reached only by a value that is none of the enumerators; it counts as raster.
    return kJobRaster;
}

// Power and speed are narrowed to a byte, so they must lie in 0..255. Members not assigned here,
// such as AirAssist, stay zero.
ColorMapEntry Entry(Rgb color, const CellSettings& s) {
    ColorMapEntry e{};
    e.Red = color.red;
    e.Green = color.green;
    e.Blue = color.blue;
    e.Power = static_cast<BYTE>(s.power);
    e.Speed = static_cast<BYTE>(s.speed);
    e.Frequency = s.frequency;
    e.Focus = s.focus;
    return e;
}

nlohmann::json Color(Rgb c) { return nlohmann::json::array({c.red, c.green, c.blue}); }

nlohmann::json Rect(const RectMm& r) { return nlohmann::json::array({r.x, r.y, r.width, r.height}); }

nlohmann::json Polyline(const std::vector<PointMm>& points) {
    nlohmann::json list = nlohmann::json::array();
    for (const PointMm& p : points) list.push_back(nlohmann::json::array({p.x, p.y}));
    return list;
}

// Clearing the whole field first removes the old text and supplies the terminator, because at most
// units - 1 characters are copied; longer text is cut. `units` must be at least 1, or the
// subtraction wraps round.
void SetText(WCHAR* field, std::size_t units, std::u16string_view text) {
    std::memset(field, 0, units * sizeof(WCHAR));
    const std::size_t n = std::min(text.size(), units - 1);
    std::memcpy(field, text.data(), n * sizeof(WCHAR));
}

// Turns a zero-based start into one-based text: first 4 with count 4 gives "5-8", with count 1
// just "5".
std::string Range(int first, int count) {
    return count == 1 ? std::to_string(first + 1) : std::to_string(first + 1) + "-" + std::to_string(first + count);
}

}  // namespace

Rgb EntryColor(int entry) { return kEntryColors[static_cast<std::size_t>(entry) % kCellsPerJob]; }

// Starts from the base record's vector or raster values (raster for combined jobs) and overwrites
// what the two axes vary. Focus is 0 unless an axis sets it. The column is applied last, so it
// wins if both axes name the same setting. An index outside an axis throws from at().
CellSettings SettingsOfCell(const GridOptions& options, const JobRecord& base, int row, int column) {
    CellSettings cell;
    if (options.mode == CardMode::Vector) {
        cell = {base.VectorPower, base.VectorSpeed, base.VectorFrequency, 0};
    } else {
        cell = {base.RasterPower, base.RasterSpeed, base.RasterFrequency, 0};
    }
    SetValue(cell, options.rows.setting, options.rows.Values().at(static_cast<std::size_t>(row)));
    SetValue(cell, options.columns.setting, options.columns.Values().at(static_cast<std::size_t>(column)));
    return cell;
}

// Rounds up to tenths of a millimetre so the piece is never smaller than the card: 50.01 gives
// 501. The small subtraction absorbs floating-point noise, so 508.0000000001 stays 508 instead of
// becoming 509.
SHORT PieceTenths(double mm) { return static_cast<SHORT>(std::ceil(mm * 10 - 1e-9)); }

JobRecord CardRecord(const GridOptions& options, const JobRecord& base, const LabelSetting& label,
                     const CardLayout& card) {
    JobRecord r = base;
    r.JobType = JobTypeOf(options.mode);
    r.ColorMapping = 1;
    r.ColorMapReserved = 0;
    // Entries are in use only below this count, so the cells' entry numbers must run from 0 to
    // size - 1.
    r.ColorCount = static_cast<LONG>(card.cells.size());
    std::memset(r.ColorMap, 0, sizeof r.ColorMap);
    for (const CardCell& cell : card.cells) {
        // Settings come from `base`, not `r`, so the label's power and speed cannot leak into a
        // cell.
        r.ColorMap[cell.entry] = Entry(EntryColor(cell.entry), SettingsOfCell(options, base, cell.row, cell.column));
    }
    // Tests whether a value is given, so a given 0 is applied too.
    if (label.power) r.RasterPower = r.VectorPower = *label.power;
    if (label.speed) r.RasterSpeed = r.VectorSpeed = *label.speed;
    r.Raster3D = 0;
    r.RasterStamp = 0;
    r.dmPublic.dmOrientation = 1;  // DMORIENT_PORTRAIT
    r.dmPublic.dmPaperSize = 256;  // DMPAPER_USER
    r.dmPublic.dmPaperWidth = PieceTenths(card.width);
    r.dmPublic.dmPaperLength = PieceTenths(card.height);
    // A member counts only when its bit is set. The form name loses its bit and its text, leaving
    // the custom width and length to describe the paper.
    r.dmPublic.dmFields = (r.dmPublic.dmFields | DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH) &
                          ~static_cast<DWORD>(DM_FORMNAME);
    SetText(r.dmPublic.dmFormName, sizeof r.dmPublic.dmFormName / sizeof(WCHAR), u"");
    return r;
}

nlohmann::json CardPage(const GridOptions& options, const CardLayout& card) {
    nlohmann::json items = nlohmann::json::array();
    // The driver whitens its surface only in whole 8-byte blocks, so the
    // last dots of a page can stay unwhitened (black) and burn; the card
    // whitens its whole piece itself first.
    const double pieceWidth = PieceTenths(card.width) / 10.0, pieceHeight = PieceTenths(card.height) / 10.0;
    // Uses the same rounding as the record's paper size, plus 1 mm: a width of 50.01 becomes 50.1
    // and the fill 51.1 wide.
    items.push_back({{"fill", Rect({0, 0, pieceWidth + 1, pieceHeight + 1})}, {"color", Color({255, 255, 255})}});
    // Combined mode makes both flags true, so a cell gets a fill and then an outline in the same
    // colour.
    const bool fills = options.mode != CardMode::Vector;
    const bool outlines = options.mode != CardMode::Raster;
    for (const CardCell& cell : card.cells) {
        const RectMm& s = cell.square;
        if (fills) items.push_back({{"fill", Rect(s)}, {"color", Color(EntryColor(cell.entry))}});
        if (outlines) {
            const std::vector<PointMm> corners = {
                {s.x, s.y}, {s.x + s.width, s.y}, {s.x + s.width, s.y + s.height}, {s.x, s.y + s.height}};
            items.push_back({{"stroke", Polyline(corners)}, {"color", Color(EntryColor(cell.entry))}, {"closed", true}});
        }
    }
    for (const CardLabel& label : card.labels) {
        if (fills) {
            for (const RectMm& r : TextFills(label.text, label.origin, label.height)) {
                items.push_back({{"fill", Rect(r)}, {"color", Color(kLabelColor)}});
            }
        } else {
            // Only pure vector cards draw labels as strokes; combined cards use the filled form
            // above.
            for (const auto& line : TextStrokes(label.text, label.origin, label.height)) {
                items.push_back({{"stroke", Polyline(line)}, {"color", Color(kLabelColor)}});
            }
        }
    }
    return {{"units", "mm"}, {"pages", nlohmann::json::array({{{"items", items}}})}};
}

// Sets the raster and vector fields alike, so the settings hold for either job type. Focus is
// carried only by a map entry, hence the one-entry map for kLabelColor; when focus does not vary,
// the base's colour map is kept as it is.
JobRecord CellSettingsRecord(const JobRecord& base, const CellSettings& cell, bool focusVaries,
                             std::u16string_view fileName) {
    JobRecord r = base;
    r.RasterPower = r.VectorPower = cell.power;
    r.RasterSpeed = r.VectorSpeed = cell.speed;
    r.RasterFrequency = r.VectorFrequency = cell.frequency;
    if (focusVaries) {
        r.ColorMapping = 1;
        r.ColorMapReserved = 0;
        r.ColorCount = 1;
        std::memset(r.ColorMap, 0, sizeof r.ColorMap);
        r.ColorMap[0] = Entry(kLabelColor, cell);
    }
    SetText(r.ConfigurationName, kRecordTextLength, fileName);
    return r;
}

std::string CellFileName(const GridOptions& options, int row, int column) {
    const int rowValue = options.rows.Values().at(static_cast<std::size_t>(row));
    const int columnValue = options.columns.Values().at(static_cast<std::size_t>(column));
    return std::string(SettingName(options.rows.setting)) + ValueText(rowValue) + "-" +
           std::string(SettingName(options.columns.setting)) + ValueText(columnValue) + ".DAT";
}

// `partNumber` is printed as given, so it counts from 1, unlike the part's zero-based rows and
// columns. Example: "Test card Oak, part 2 of 3: rows 5-8, columns 1-4 (16 of 48 cells)".
std::string CardJobName(const GridOptions& options, const GridPart& part, int partNumber, int partCount) {
    std::string name = "Test card";
    if (!options.title.empty()) name += " " + options.title;
    if (partCount > 1) name += ", part " + std::to_string(partNumber) + " of " + std::to_string(partCount);
    const int total = options.rows.steps * options.columns.steps;
    name += ": rows " + Range(part.firstRow, part.rowCount) + ", columns " + Range(part.firstColumn, part.columnCount) +
            " (" + std::to_string(part.Cells()) + " of " + std::to_string(total) + " cells)";
    return name;
}

}  // namespace orvale::testgrid
