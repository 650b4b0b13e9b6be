// Figures of a job page: millimetres, colours, lengths, areas and time.
#include "job_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "tools/recordjson/bounded_file.h"

namespace orvale::tool {
namespace {

using Json = nlohmann::ordered_json;

// Converts the dots and settings of a decoded page into millimetres, areas, a colour table and an
// estimated run time. Sums are kept in dots or unrounded seconds and pass through Round only when
// they enter the JSON, so rounding errors do not add up. FiredDots reads the raster rows for both
// the areas and the time, and MmPerDot supplies the scale. The time also needs a MotionProfile,
// which LoadMotionProfile checks before the estimate divides by its values.
double Round(double value, double step) {
    // Working with the whole number of steps per unit avoids the inexact 1 / 0.01: the factor is
    // 100, and 12.3456 becomes 1235 / 100 = 12.35. It suits steps that divide 1 evenly.
    const double perUnit = std::round(1 / step);
    return std::round(value * perUnit) / perUnit;
}

double MmPerDot(const jobstream::Page& page) {
    // Without a resolution the scale is 0, so lengths and areas come out as 0 instead of dividing
    // by zero. At 600 dots per inch a dot is about 0.0423 mm.
    return page.header.resolution > 0 ? 25.4 / static_cast<double>(page.header.resolution) : 0.0;
}

double Distance(jobstream::Point a, jobstream::Point b) {
    return std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

// The path is measured as open: no segment is added from the last point back to the first, and
// fewer than two points give 0.
double PathLength(const jobstream::VectorPath& path) {
    double length = 0;
    for (std::size_t i = 1; i < path.points.size(); ++i) length += Distance(path.points[i - 1], path.points[i]);
    return length;
}

// The dots a row fires and the first and last of them (-1 when none).
struct RowSpan {
    long long fired = 0;
    long long first = -1;
    long long last = -1;
};

// Rows come in two layouts: one byte per dot when `levels` is set, where a value other than 0
// fires, or eight dots per byte with the highest bit leftmost. In a bit row at x 100, the value
// 0x81 in byte 1 fires dots 108 and 115, so fired is 2, first 108 and last 115.
RowSpan FiredDots(const jobstream::RasterRow& row) {
    RowSpan span;
    const auto fire = [&span](long long x) {
        ++span.fired;
        if (span.first < 0) span.first = x;
        span.last = x;
    };
    for (std::size_t i = 0; i < row.bytes.size(); ++i) {
        const std::uint8_t b = row.bytes[i];
        if (b == 0) continue;
        if (row.levels) {
            fire(row.x + static_cast<long long>(i));
            continue;
        }
        for (int bit = 0; bit < 8; ++bit) {
            if ((b & (0x80 >> bit)) != 0) fire(row.x + static_cast<long long>(i) * 8 + bit);
        }
    }
    return span;
}

using SettingsKey = std::tuple<long long, long long, long long, long long, long long>;

// All five settings form the key, so one colour used at two speeds gives two table entries. The
// colour comes first and therefore leads the sort order of the table.
SettingsKey KeyOf(const jobstream::BurnSettings& s) { return {s.color, s.power, s.speed, s.frequency, s.focus}; }

std::string ColorText(long long color) {
    char text[8];
    // Masking to 24 bits holds the text to "#" and six digits, which fills the buffer exactly with
    // its terminator. A colour of 255 gives #0000FF.
    std::snprintf(text, sizeof text, "#%06llX", static_cast<unsigned long long>(color) & 0xFFFFFF);
    return text;
}

struct ColorFigures {
    jobstream::BurnSettings settings;
    long long rasterDots = 0;
    double cutDots = 0;
    std::size_t paths = 0;
};

double SpeedAt(double full, long long percent) {
    // A percentage below 1 counts as 1. A speed of 0 would make MoveSeconds return 0, and the
    // slowest work would appear to take no time.
    return full * static_cast<double>(std::clamp<long long>(percent, 1, 100)) / 100.0;
}

Json BoxMm(const jobstream::Box& box, double mm) {
    // An empty box has no meaningful edges, so the JSON gets null rather than zeros. For a box
    // from dot 0 to dot 599 at 600 dots per inch, the width is 600 dots, or 25.4 mm.
    if (box.empty) return nullptr;
    // A dot covers its whole cell: the far edges are those of the last dots.
    return {{"minX", Round(static_cast<double>(box.minX) * mm, 0.01)},
            {"minY", Round(static_cast<double>(box.minY) * mm, 0.01)},
            {"maxX", Round(static_cast<double>(box.maxX + 1) * mm, 0.01)},
            {"maxY", Round(static_cast<double>(box.maxY + 1) * mm, 0.01)},
            {"width", Round(static_cast<double>(box.maxX - box.minX + 1) * mm, 0.01)},
            {"height", Round(static_cast<double>(box.maxY - box.minY + 1) * mm, 0.01)}};
}

struct TimeParts {
    double raster = 0, vectors = 0, travel = 0;
};

// Splits the time into engraving, cutting and moving between paths. Raster rows are summed one by
// one, with no time added for stepping from one row to the next.
TimeParts EstimateParts(const jobstream::Page& page, const MotionProfile& profile) {
    TimeParts t;
    const double mm = MmPerDot(page);
    for (const auto& row : page.rows) {
        const RowSpan span = FiredDots(row);
        if (span.fired == 0) continue;
        // The head crosses the gaps between fired dots too, so the span counts and not the number
        // of dots. The overscan is added at both ends: dots 108 to 115 at 600 dots per inch with 5
        // mm overscan make about 10.34 mm.
        const double length = static_cast<double>(span.last - span.first + 1) * mm + 2 * profile.rasterOverscan;
        t.raster += MoveSeconds(length, SpeedAt(profile.rasterSpeed, row.settings.speed), profile.acceleration);
    }
    // Travel is measured from the origin to the first path, then from the end of each path to the
    // start of the next, so the order of the paths affects the estimate.
    jobstream::Point at{0, 0};
    for (const auto& path : page.vectors) {
        if (path.points.empty()) continue;
        t.travel += MoveSeconds(Distance(at, path.points.front()) * mm, profile.travelSpeed, profile.acceleration);
        const double speed = SpeedAt(profile.vectorSpeed, path.settings.speed);
        // Every corner is taken from rest: the slow side of the estimate.
        for (std::size_t i = 1; i < path.points.size(); ++i) {
            t.vectors += MoveSeconds(Distance(path.points[i - 1], path.points[i]) * mm, speed, profile.acceleration);
        }
        at = path.points.back();
    }
    return t;
}

bool ReadPositive(const nlohmann::json& j, const char* name, double& value, std::string& error) {
    // The presence test has to come first, because operator[] on a const JSON object is undefined
    // for a missing key.
    if (!j.contains(name) || !j[name].is_number() || !(j[name].get<double>() > 0)) {
        error = std::string("\"") + name + "\" must be a number above 0";
        return false;
    }
    value = j[name].get<double>();
    return true;
}

}  // namespace

// The environment variable wins over the folder compiled in, and the relative path is used only
// when neither is there. An empty variable counts as unset.
std::string DefaultMotionProfilePath() {
    if (const char* dir = std::getenv("ORVALE_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/machines/quarne-motion.json";
    }
#ifdef ORVALE_DATA_DIR
    return std::string(ORVALE_DATA_DIR) + "/machines/quarne-motion.json";
#else
    return "data/machines/quarne-motion.json";
#endif
}

std::optional<MotionProfile> LoadMotionProfile(const std::string& path, std::string& error) {
    std::string reason;
    const auto text = ReadFileAtMost(path, std::size_t{1} << 16, reason);
    if (!text) return error = "'" + path + "': " + reason, std::nullopt;
    // With exceptions turned off, bad JSON yields a discarded value, which the next line reports
    // as an ordinary error.
    const nlohmann::json j = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return error = "'" + path + "': not a JSON object", std::nullopt;
    MotionProfile p;
    p.machine = j.value("machine", std::string());
    std::string why;
    if (!ReadPositive(j, "vectorSpeedMmPerS", p.vectorSpeed, why) ||
        !ReadPositive(j, "rasterSpeedMmPerS", p.rasterSpeed, why) ||
        !ReadPositive(j, "travelSpeedMmPerS", p.travelSpeed, why) ||
        !ReadPositive(j, "accelerationMmPerS2", p.acceleration, why)) {
        return error = "'" + path + "': " + why, std::nullopt;
    }
    const auto overscan = j.find("rasterOverscanMm");
    // Unlike the speeds, the overscan may be 0, so it is not read with ReadPositive.
    if (overscan == j.end() || !overscan->is_number() || overscan->get<double>() < 0) {
        return error = "'" + path + "': \"rasterOverscanMm\" must be a number of at least 0", std::nullopt;
    }
    p.rasterOverscan = overscan->get<double>();
    return p;
}

// Time of a move that starts and ends at rest. At speed 100 and acceleration 1000 the two ramps
// need 10 mm: 50 mm takes 0.5 + 0.1 = 0.6 s, while 2.5 mm never reaches full speed and takes 2 *
// sqrt(0.0025) = 0.1 s. Both formulas give 0.2 s at exactly 10 mm.
double MoveSeconds(double length, double speed, double acceleration) {
    if (!(length > 0) || !(speed > 0) || !(acceleration > 0)) return 0;
    const double rampDistance = speed * speed / acceleration;  // up to speed and down again
    if (length >= rampDistance) return length / speed + speed / acceleration;
    return 2 * std::sqrt(length / acceleration);
}

Json ColorTableJson(const jobstream::Page& page) {
    std::map<SettingsKey, ColorFigures> table;
    for (const auto& row : page.rows) {
        auto& entry = table[KeyOf(row.settings)];
        entry.settings = row.settings;
        entry.rasterDots += FiredDots(row).fired;
    }
    for (const auto& path : page.vectors) {
        auto& entry = table[KeyOf(path.settings)];
        entry.settings = path.settings;
        entry.cutDots += PathLength(path);
        ++entry.paths;
    }
    const double mm = MmPerDot(page);
    Json colors = Json::array();
    for (const auto& [key, f] : table) {
        // Rows that fire nothing still create an entry, which is left out here. A path counts even
        // if its length is 0.
        if (f.rasterDots == 0 && f.paths == 0) continue;
        colors.push_back({{"color", ColorText(f.settings.color)},
                          {"power", f.settings.power},
                          {"speed", f.settings.speed},
                          {"frequency", f.settings.frequency},
                          {"focus", f.settings.focus},
                          {"engravedDots", f.rasterDots},
                          {"engravedAreaMm2", Round(static_cast<double>(f.rasterDots) * mm * mm, 0.01)},
                          {"cutPaths", f.paths},
                          {"cutLengthMm", Round(f.cutDots * mm, 0.01)}});
    }
    return colors;
}

Json MillimetreJson(const jobstream::Page& page) {
    const double mm = MmPerDot(page);
    long long dots = 0;
    for (const auto& row : page.rows) dots += FiredDots(row).fired;
    double cut = 0;
    for (const auto& path : page.vectors) cut += PathLength(path);
    return {{"pieceMm",
             {{"width", Round(static_cast<double>(page.header.widthDots) * mm, 0.01)},
              {"height", Round(static_cast<double>(page.header.heightDots) * mm, 0.01)}}},
            {"rasterBoxMm", BoxMm(page.RasterBox(), mm)},
            {"vectorBoxMm", BoxMm(page.VectorBox(), mm)},
            {"engravedAreaMm2", Round(static_cast<double>(dots) * mm * mm, 0.01)},
            {"cutLengthMm", Round(cut * mm, 0.01)}};
}

double EstimatedSeconds(const jobstream::Page& page, const MotionProfile& profile) {
    const TimeParts t = EstimateParts(page, profile);
    return t.raster + t.vectors + t.travel;
}

Json TimeEstimateJson(const jobstream::Page& page, const MotionProfile& profile) {
    const TimeParts t = EstimateParts(page, profile);
    const double total = t.raster + t.vectors + t.travel;
    // Each part is rounded separately, so the three may differ slightly from the rounded total.
    return {{"estimate", true},
            {"seconds", Round(total, 0.01)},
            {"text", "about " + DurationText(total) + " (estimate)"},
            {"rasterSeconds", Round(t.raster, 0.01)},
            {"vectorSeconds", Round(t.vectors, 0.01)},
            {"travelSeconds", Round(t.travel, 0.01)}};
}

std::string DurationText(double seconds) {
    char text[48];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
        return text;
    }
    // Rounding to whole seconds before splitting lets the carry reach the minutes and hours: 119.7
    // gives "2 min 00 s" and 3599.6 gives "1 h 00 min 00 s".
    const long long whole = std::llround(seconds);
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld h %02lld min %02lld s", whole / 3600, whole / 60 % 60, whole % 60);
    }
    return text;
}

}  // namespace orvale::tool
