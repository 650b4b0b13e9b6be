/*
 * Builds the table of print options for one printer and turns chosen values into changes of a
 * JobRecord. Each choice carries "field=value" assignments and the dmFields bits to set and clear,
 * so applying one needs no code of its own. Text passes through ParseCupsOptions into name and
 * value pairs, FindCupsOption finds the table entry for a name, and ApplyCupsChoice matches the
 * value against the listed choices before trying free numbers or custom sizes. An empty optional
 * from ApplyCupsChoice means success; otherwise it holds the message for the user and the record
 * is unchanged.
 */
#include "cups_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "tools/recordjson/record_fields.h"

namespace orvale::cups {

using namespace orvale::common;
namespace {

std::string Number(long long n) { return std::to_string(n); }

// "609.6" from tenths of a millimetre.
std::string Millimetres(long tenths) { return Number(tenths / 10) + "." + Number(tenths % 10); }

// Has no assignments and no field bits, so choosing it leaves the record as it was.
CupsChoice Keep() { return {std::string(kKeepChoice), "As the record has it", {}, 0, 0}; }

// A setting whose choices set one field each.
CupsOption Listed(std::string keyword, std::string text, std::string group, const std::string& field,
                  std::vector<std::pair<std::string, std::string>> keywordsAndTexts,
                  std::vector<long long> values) {
    CupsOption o{std::move(keyword), std::move(text), std::move(group), CupsOptionKind::kChoice, {Keep()},
                 std::string(kKeepChoice), {}, 0, 0};
    // Texts and values are paired by position, so both lists must be in the same order and there
    // must be a text for every value.
    for (std::size_t i = 0; i < values.size(); ++i) {
        o.choices.push_back({keywordsAndTexts[i].first, keywordsAndTexts[i].second,
                             {field + "=" + Number(values[i])}, 0, 0});
    }
    return o;
}

// A percent or frequency setting: steps of ten and any value of the field's
// range besides.
CupsOption Numeric(std::string keyword, std::string text, std::string group, const std::string& field) {
    // The name must be one that FindRecordField knows, as its limits are read straight away.
    const tool::RecordField* f = tool::FindRecordField(field);
    CupsOption o{std::move(keyword), std::move(text), std::move(group), CupsOptionKind::kNumber, {Keep()},
                 std::string(kKeepChoice), field, f->min, f->max};
    std::vector<long long> steps;
    // A range of 1..100 gives 1, 10, 20 and so on to 100: the lowest value is no multiple of ten
    // and would otherwise be absent from the list.
    if (f->min > 0) steps.push_back(f->min);
    for (long long v = 0; v <= f->max; v += 10) {
        if (v >= f->min) steps.push_back(v);
    }
    for (long long v : steps) o.choices.push_back({Number(v), Number(v), {field + "=" + Number(v)}, 0, 0});
    return o;
}

// A piece size as the user interfaces write one: a user-defined size.
CupsChoice PieceSize(std::string keyword, std::string text, long width, long length) {
    // Sizes are in tenths of a millimetre, as DEVMODE has them. The three size bits mark these
    // fields as valid, and DM_FORMNAME is cleared so that a form name set earlier no longer counts
    // beside the new size.
    return {std::move(keyword),
            std::move(text),
            {"dmPaperSize=" + Number(DMPAPER_USER), "dmPaperWidth=" + Number(width), "dmPaperLength=" + Number(length)},
            DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH,
            DM_FORMNAME};
}

// A piece fits if it does so either way round. A tenth of a millimetre is 100 micrometres, so 6096
// becomes 609600 before it is compared with the bed.
bool FitsBed(const PrinterDescription& d, long width, long length) {
    const long w = width * 100, l = length * 100;  // micrometres
    return (w <= d.MaxWidth && l <= d.MaxLength) || (l <= d.MaxWidth && w <= d.MaxLength);
}

// A PPD keyword from a form name: its letters, digits and dots.
std::string KeywordOf(std::string_view name) {
    std::string keyword;
    for (char c : name) {
        // "Letter 8.5 x 11" becomes "Letter8.5x11". The cast is needed because isalnum is
        // undefined for negative char values. A name without such characters gives an empty
        // keyword, which the caller must replace.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.') keyword += c;
    }
    return keyword.substr(0, 40);
}

// There is no "keep" choice here, unlike in most of the other settings, so a default has to be
// found among the forms that fit.
CupsOption PageSizes(const PrinterDescription& d) {
    CupsOption o{"PageSize", "Piece Size", "General", CupsOptionKind::kPageSize, {}, {}, {}, 0, 0};
    const DEVMODEW defaults = DefaultJobRecord().dmPublic;
    for (std::size_t i = 0; i < d.FormPart.Count; ++i) {
        const DescriptionFormEntry form = GetDescriptionForm(d, i);
        // The length is bounded because a name may fill its whole array without a terminating
        // zero.
        const std::string name(form.Name, strnlen(form.Name, sizeof form.Name));
        // Micrometres are rounded to the nearest tenth of a millimetre: 88950 gives 890, where
        // plain division would give 889.
        const long width = (form.Width + 50) / 100, length = (form.Length + 50) / 100;
        if (form.Length <= 0 || width < kMinPieceSize || length < kMinPieceSize || !FitsBed(d, width, length)) continue;
        std::string keyword = KeywordOf(name);
        // The number is the position in the description counted from 1, skipped forms included, so
        // it does not depend on which forms fit this bed.
        if (keyword.empty()) keyword = "Form" + Number(static_cast<long long>(i + 1));
        // Different names can shrink to the same keyword. If "A4" comes first and "A 4" second,
        // the second becomes "A4.2"; otherwise a lookup by keyword would only ever reach the
        // first.
        if (std::any_of(o.choices.begin(), o.choices.end(), [&](const CupsChoice& c) { return c.keyword == keyword; })) {
            keyword += "." + Number(static_cast<long long>(i + 1));
        }
        o.choices.push_back(PieceSize(keyword, name, width, length));
        // The first form with exactly the size of the default job wins. Width and length are not
        // swapped here, so a turned form does not match.
        if (o.defaultChoice.empty() && width == defaults.dmPaperWidth && length == defaults.dmPaperLength) {
            o.defaultChoice = keyword;
        }
    }
    // If no form has the default size, the first one listed stands in. With no fitting form at all
    // the default stays empty.
    if (o.defaultChoice.empty() && !o.choices.empty()) o.defaultChoice = o.choices.front().keyword;
    return o;
}

CupsOption Resolutions(const PrinterDescription& d) {
    CupsOption o{"Resolution", "Resolution", "General", CupsOptionKind::kChoice, {}, {}, {}, 0, 0};
    const SHORT standard = DefaultJobRecord().dmPublic.dmPrintQuality;
    for (SHORT dpi : kResolutions) {
        if (dpi > d.MaxResolution) continue;
        const std::string keyword = Number(dpi) + "dpi";
        o.choices.push_back({keyword, Number(dpi) + " dpi",
                             {"dmPrintQuality=" + Number(dpi), "dmYResolution=" + Number(dpi)},
                             DM_PRINTQUALITY | DM_YRESOLUTION, 0});
        // Each resolution up to that of the default job overwrites the one before, so with
        // kResolutions ascending the highest of them remains. A machine limited below the default
        // job thus gets its own highest resolution.
        if (dpi <= standard) o.defaultChoice = keyword;
    }
    if (o.defaultChoice.empty() && !o.choices.empty()) o.defaultChoice = o.choices.front().keyword;
    return o;
}

CupsOption Centring() {
    CupsOption o{"CenterEngraving", "Centering", "General", CupsOptionKind::kChoice, {Keep()},
                 std::string(kKeepChoice), {}, 0, 0};
    o.choices.push_back({"Off", "Off", {"CenterEngraving=0"}, 0, 0});
    // The position in this array is written as CenterMode, so the order must not change:
    // CenterCenter writes CenterMode=2.
    const std::pair<const char*, const char*> modes[] = {
        {"LeftCenter", "Left-Center"}, {"TopCenter", "Top-Center"}, {"CenterCenter", "Center-Center"},
        {"PageCenter", "Page-Center"}};
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        o.choices.push_back({modes[i].first, modes[i].second, {"CenterEngraving=1", "CenterMode=" + Number(static_cast<long long>(i))}, 0, 0});
    }
    return o;
}

CupsOption VectorOrder() {
    CupsOption o{"VectorOrder", "Vector Order", "Vector", CupsOptionKind::kChoice, {Keep()},
                 std::string(kKeepChoice), {}, 0, 0};
    o.choices.push_back({"DrawingOrder", "Drawing order (no sorting)", {"VectorSortingOff=1"}, 0, 0});
    // Both sorting choices also write VectorSortingOff=0, because the record may come with sorting
    // switched off and the mode alone would not switch it on. DrawingOrder leaves the mode
    // untouched.
    o.choices.push_back({"InsideOut", "Inside-Out", {"VectorSortingOff=0", "VectorSortMode=0"}, 0, 0});
    o.choices.push_back({"Optimize", "Optimize", {"VectorSortingOff=0", "VectorSortMode=1"}, 0, 0});
    return o;
}

// "None" is the only value ApplyCupsChoice accepts for this option; a file name given to it would
// come back as a refusal.
CupsOption SettingsFile() {
    return {"orvale-settings", "Settings File", "General", CupsOptionKind::kSettings,
            {{"None", "None", {}, 0, 0}}, "None", {}, 0, 0};
}

// The whole text has to be a number: "50%", "+50" and " 50" are refused, "-5" is read and left to
// the range check. Twelve characters cannot overflow a long long.
bool ParseWhole(std::string_view text, long long& value) {
    if (text.empty() || text.size() > 12) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Takes(const CupsOption& o) {
    std::string list;
    for (const auto& c : o.choices) list += (list.empty() ? "" : ", ") + c.keyword;
    if (o.kind == CupsOptionKind::kNumber) list += ", or a whole number " + Number(o.min) + ".." + Number(o.max);
    if (o.kind == CupsOptionKind::kPageSize) list += ", or Custom.WIDTHxLENGTH with a unit (pt, in, mm, cm, m, ft)";
    return list;
}

std::optional<std::string> Apply(JobRecord& record, const std::vector<std::string>& assignments, DWORD set,
                                 DWORD cleared) {
    // The assignments work on a copy, so a refusal halfway through the list leaves no partial
    // change in the record.
    JobRecord changed = record;
    if (auto refused = tool::ApplyAssignments(changed, assignments)) return refused;
    // The bits are changed after the assignments and so have the last word over dmFields. Clearing
    // comes before setting, so a bit in both masks ends up set.
    changed.dmPublic.dmFields = (changed.dmPublic.dmFields & ~cleared) | set;
    record = changed;
    return std::nullopt;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& CupsGroups() {
    // The first string of each pair must equal the group name used in the option table. The list
    // is static, so the returned reference stays valid.
    static const std::vector<std::pair<std::string, std::string>> groups = {
        {"General", "General"}, {"Raster", "Raster Engraving"}, {"Vector", "Vector Cutting"}};
    return groups;
}

// The description only affects PageSize and Resolution; the other options are the same for every
// printer.
std::vector<CupsOption> CupsOptionTable(const PrinterDescription& d) {
    std::vector<CupsOption> t;
    t.push_back(SettingsFile());
    t.push_back(PageSizes(d));
    t.push_back(Resolutions(d));
    t.push_back(Listed("JobType", "Job Type", "General", "JobType",
                       {{"Vector", "Vector"}, {"Raster", "Raster"}, {"Combined", "Combined"}},
                       {kJobVector, kJobRaster, kJobCombined}));
    t.push_back(Centring());
    t.push_back(Numeric("RasterPower", "Raster Power (%)", "Raster", "RasterPower"));
    t.push_back(Numeric("RasterSpeed", "Raster Speed (%)", "Raster", "RasterSpeed"));
    t.push_back(Numeric("RasterFrequency", "Raster Frequency", "Raster", "RasterFrequency"));
    t.push_back(Listed("DitherMode", "Dithering", "Raster", "DitherMode",
                       {{"None", "None"}, {"Standard", "Standard"}, {"Brighten", "Brighten"}, {"LowRes", "Low Res"},
                        {"FloydSteinberg", "Floyd Steinberg"}, {"Jarvis", "Jarvis"}, {"Stucki", "Stucki"}},
                       {kDitherNone, kDitherStandard, kDitherBrighten, kDitherLowRes, kDitherFloydSteinberg,
                        kDitherJarvis, kDitherStucki}));
    t.push_back(Listed("EngraveDirection", "Engrave Direction", "Raster", "EngraveDirection",
                       {{"TopDown", "Top-Down"}, {"BottomUp", "Bottom-Up"}}, {kEngraveTopDown, kEngraveBottomUp}));
    t.push_back(Numeric("VectorPower", "Vector Power (%)", "Vector", "VectorPower"));
    t.push_back(Numeric("VectorSpeed", "Vector Speed (%)", "Vector", "VectorSpeed"));
    t.push_back(Numeric("VectorFrequency", "Vector Frequency", "Vector", "VectorFrequency"));
    t.push_back(VectorOrder());
    return t;
}

// The match is case-sensitive. The pointer leads into the caller's table and holds only while that
// table exists unchanged; null means an unknown keyword.
const CupsOption* FindCupsOption(const std::vector<CupsOption>& table, std::string_view keyword) {
    for (const auto& o : table) {
        if (o.keyword == keyword) return &o;
    }
    return nullptr;
}

std::optional<std::pair<long, long>> ParseCustomPageSize(std::string_view value) {
    constexpr std::string_view kPrefix = "Custom.";
    if (value.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    value.remove_prefix(kPrefix.size());
    // The unit ends the value; points when there is none.
    const struct {
        std::string_view unit;
        double mm;
    } units[] = {{"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}, {"ft", 304.8}, {"pt", 25.4 / 72}, {"m", 1000.0}};
    double mmPerUnit = 25.4 / 72;
    for (const auto& u : units) {
        // The one unit at the end applies to both sizes: "Custom.10x20cm" gives 1000 by 2000
        // tenths of a millimetre. Without a unit, 612x792 counts as points and gives 2159 by 2794.
        if (value.size() > u.unit.size() && value.substr(value.size() - u.unit.size()) == u.unit) {
            mmPerUnit = u.mm;
            value.remove_suffix(u.unit.size());
            break;
        }
    }
    const auto x = value.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    double sizes[2];
    const std::string_view parts[2] = {value.substr(0, x), value.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        if (parts[i].empty() || parts[i].size() > 16) return std::nullopt;
        const auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), sizes[i]);
        // Written as !(size > 0) so that "nan", which from_chars accepts, is refused as well; the
        // upper limit also stops "inf". A second "x" leaves text behind the number and fails the
        // end check.
        if (ec != std::errc() || end != parts[i].data() + parts[i].size() || !(sizes[i] > 0) || sizes[i] > 1e6) {
            return std::nullopt;
        }
    }
    return std::pair<long, long>{std::lround(sizes[0] * mmPerUnit * 10), std::lround(sizes[1] * mmPerUnit * 10)};
}

std::optional<std::string> ApplyCupsChoice(JobRecord& record, const CupsOption& o, std::string_view value,
                                           const PrinterDescription& d) {
    const std::string what = o.keyword + "=" + std::string(value);
    for (const auto& c : o.choices) {
        if (c.keyword == value) return Apply(record, c.assignments, c.fieldsSet, c.fieldsCleared);
    }
    if (o.kind == CupsOptionKind::kNumber) {
        std::string_view number = value;
        // "Custom.55" and "55" mean the same here. A number outside the range falls through to the
        // closing message, which names the limits.
        if (number.substr(0, 7) == "Custom.") number.remove_prefix(7);
        long long n = 0;
        if (ParseWhole(number, n) && n >= o.min && n <= o.max) {
            return Apply(record, {o.field + "=" + Number(n)}, 0, 0);
        }
    }
    if (o.kind == CupsOptionKind::kPageSize) {
        if (const auto size = ParseCustomPageSize(value)) {
            const auto [width, length] = *size;
            // The limits are tested before FitsBed, so its multiplication by 100 only sees sizes
            // within them.
            if (width < kMinPieceSize || length < kMinPieceSize || width > kMaxPieceSize || length > kMaxPieceSize ||
                !FitsBed(d, width, length)) {
                return what + ": a piece of " + Millimetres(width) + " x " + Millimetres(length) + " mm does not fit on the bed of the machine (" +
                       Millimetres(d.MaxWidth / 100) + " x " + Millimetres(d.MaxLength / 100) + " mm, at least 1 mm)";
            }
            const CupsChoice custom = PieceSize({}, {}, width, length);
            return Apply(record, custom.assignments, custom.fieldsSet, custom.fieldsCleared);
        }
    }
    return what + ": " + o.keyword + " takes " + Takes(o);
}

std::vector<std::pair<std::string, std::string>> ParseCupsOptions(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> options;
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    while (true) {
        skipSpace();
        if (i >= text.size()) break;
        std::string name;
        while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) name += text[i++];
        if (i >= text.size() || text[i] != '=') {
            // "nocollate" becomes collate=false, while "no" alone is too short for the prefix and
            // becomes an option named "no" set to true.
            if (name.size() > 2 && name.compare(0, 2, "no") == 0) {
                options.emplace_back(name.substr(2), "false");
            } else if (!name.empty()) {
                options.emplace_back(name, "true");
            }
            continue;
        }
        ++i;  // '='
        std::string value;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            const char c = text[i];
            // Quotes may open and close anywhere within a value, so a"b c"d gives "ab cd". The
            // other kind of quote is ordinary text inside them, and an unclosed quote runs to the
            // end of the text.
            if (c == '\'' || c == '"') {
                ++i;
                while (i < text.size() && text[i] != c) {
                    // A backslash keeps the next character as it is, even the closing quote; as
                    // the very last character it stands for itself.
                    if (text[i] == '\\' && i + 1 < text.size()) ++i;
                    value += text[i++];
                }
                if (i < text.size()) ++i;  // closing quote
            } else if (c == '\\' && i + 1 < text.size()) {
                value += text[i + 1];
                i += 2;
            } else {
                value += c;
                ++i;
            }
        }
        // A value without a name is dropped. Spaces around "=" therefore split an option: "a = b"
        // gives a=true and b=true. Repeated names are all kept, in the order given.
        if (!name.empty()) options.emplace_back(name, value);
    }
    return options;
}

}  // namespace orvale::cups
