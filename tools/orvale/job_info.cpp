// `orvale job info FILE`: the job summarised as JSON: per page the settings
// of its header, its rows and vectors, their bounding boxes and the travel
// of the head with the laser off in the order the vectors are written.
#include <algorithm>
#include <cmath>
#include <vector>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "command.h"
#include "job_figures.h"
#include "job_file.h"

namespace orvale::tool {
namespace {

constexpr const char* kInfoHelp =
    "Usage: orvale job info FILE [--profile MOTION.json]\n"
    "\n"
    "Prints the job as JSON: the document name and, per page, the settings of\n"
    "its header (resolution, copies, raster power, speed, frequency and focus,\n"
    "colour mapping, centring, vector order, piece size in dots), the number\n"
    "of bands, raster rows and vectors, the bounding boxes of the burned raster\n"
    "dots and of the vector points (dots, edges included; null when empty),\n"
    "and the pen-up travel: the distance from the origin through the vectors in\n"
    "the order they are written, with the laser off, in dots and millimetres.\n"
    "Beside the dots, each page gives its figures in millimetres (`pieceMm`,\n"
    "`rasterBoxMm`, `vectorBoxMm` with the boxes' far edges at the far side of\n"
    "their last dots), its engraved area and cut length, the colour table (each\n"
    "colour's settings, engraved dots and area, cut paths and length) and\n"
    "`estimatedTime`: an estimate of one copy from the machine's motion model\n"
    "(speeds at 100 %, acceleration, raster overscan; every corner taken from\n"
    "rest). The job's `estimatedTime` counts the copies. FILE - reads standard\n"
    "input. A firmware update job lists its S-records instead of pages.\n"
    "\n"
    "  --profile MOTION.json  the motion model (default: the data folder's\n"
    "                         machines/quarne-motion.json)\n"
    "\n"
    "Exit status: 0, or 2 when the file cannot be read or the job is malformed.\n";

using Json = nlohmann::ordered_json;

// Raster and vector default settings are written without a colour; the header's first colour is
// written with one. The keys appear in the order they are assigned here, since Json keeps
// insertion order.
Json SettingsJson(const jobstream::BurnSettings& s, bool withColor) {
    Json j;
    if (withColor) j["color"] = s.color;
    j["power"] = s.power;
    j["speed"] = s.speed;
    j["frequency"] = s.frequency;
    j["focus"] = s.focus;
    return j;
}

Json BoxJson(const jobstream::Box& box) {
    // Null lets a reader tell a page with nothing burned or cut from one whose box is a single dot
    // at the origin.
    if (box.empty) return nullptr;
    return {{"minX", box.minX}, {"minY", box.minY}, {"maxX", box.maxX}, {"maxY", box.maxY}};
}

// A mode outside 0 to 2 is reported as "unknown" and does not stop the summary.
const char* SortName(long long mode) {
    switch (mode) {
    case 0: return "capture order";
    case 1: return "inside-out";
    case 2: return "optimize";
    default: return "unknown";
    }
}

Json HeaderJson(const jobstream::PageHeader& h) {
    Json j;
    j["deviceIdent"] = h.deviceIdent;
    j["time"] = h.timestamp;
    j["resolution"] = h.resolution;
    j["copies"] = h.copies;
    j["widthDots"] = h.widthDots;
    j["heightDots"] = h.heightDots;
    j["raster"] = SettingsJson(h.raster, false);
    j["colorMapping"] = h.colorMapping != 0;
    // The key is left out when the header carries no first colour, so readers must test for it.
    if (h.firstColor) j["firstColor"] = SettingsJson(*h.firstColor, true);
    j["centerEngraving"] = h.centerEngraving != 0;
    j["vectorOrder"] = SortName(h.sortMode);
    // Compression 7 alone means level rows here; every other value is reported as bits.
    j["rows"] = h.compression == 7 ? "levels" : "bits";
    return j;
}

Json PageJson(const jobstream::Page& page, std::size_t number, const MotionProfile& profile) {
    Json j;
    j["page"] = number;
    j["jobName"] = page.jobName;
    j["settings"] = HeaderJson(page.header);
    j["bands"] = page.bands.size();
    j["bottomUp"] = page.BottomUp();
    j["rows"] = page.rows.size();
    j["rasterBox"] = BoxJson(page.RasterBox());
    // Points are summed over all paths, so two paths of 5 and 3 points give 8 beside a `vectors`
    // count of 2.
    std::size_t points = 0;
    for (const auto& v : page.vectors) points += v.points.size();
    j["vectorSection"] = page.hasVectorSection;
    if (page.hasVectorSection) j["vectorDefaults"] = SettingsJson(page.vectorDefaults, false);
    j["vectors"] = page.vectors.size();
    j["vectorPoints"] = points;
    j["vectorBox"] = BoxJson(page.VectorBox());
    const double travel = page.PenUpTravel();
    // Dots become millimetres through the resolution in dots per inch: 3000 dots at 600 are 3000 *
    // 25.4 / 600 = 127 mm. A resolution of zero or less gives 0 instead of a division by zero.
    const double mm = page.header.resolution > 0 ? travel * 25.4 / static_cast<double>(page.header.resolution) : 0.0;
    // Dots are rounded to one decimal and millimetres to two. The millimetres come from the
    // unrounded travel, so the two roundings do not add up.
    j["penUpTravel"] = {{"dots", std::round(travel * 10) / 10}, {"mm", std::round(mm * 100) / 100}};
    if (page.centering) {
        j["centering"] = {{"x", page.centering->x}, {"y", page.centering->y}, {"minX", page.centering->minX},
                          {"minY", page.centering->minY}};
    }
    const Json millimetres = MillimetreJson(page);
    // Lifts the millimetre figures to the top level of the page, beside the dot figures, in their
    // own order. A key that also exists above would be overwritten, so the names in both places
    // must stay distinct.
    for (auto it = millimetres.begin(); it != millimetres.end(); ++it) j[it.key()] = *it;
    j["colors"] = ColorTableJson(page);
    j["estimatedTime"] = TimeEstimateJson(page, profile);
    return j;
}

// Help is recognised only as the first argument. The profile is loaded before the job, so a bad
// profile is reported first, even for a firmware job that makes no use of it. The JSON is printed
// only once it is complete, so a failure reported here leaves standard output empty.
int RunInfo(Args args) {
    if (!args.empty() && IsHelp(args[0])) {
        std::cout << kInfoHelp;
        return kExitOk;
    }
    std::vector<std::string> files;
    std::string profilePath = DefaultMotionProfilePath();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--profile") {
            if (i + 1 >= args.size()) return UsageError("job info: '--profile' needs a file name");
            // Replaces the default path; when the option is repeated, the last one counts.
            profilePath = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return UsageError("job info: unknown option '" + args[i] + "' (see 'orvale job info --help')");
        } else {
            // A lone "-" lands here too, because the option test above needs more than one
            // character.
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1) return UsageError("job info: one job file is needed (see 'orvale job info --help')");
    std::string message;
    const auto profile = LoadMotionProfile(profilePath, message);
    if (!profile) return UsageError("job info: --profile " + message);
    const auto job = LoadJob(files[0], message);
    if (!job) return UsageError("job info: " + message);
    Json j;
    // A firmware job gets its record count and filler only, without `pages` or `estimatedTime`.
    if (job->firmware) {
        j["firmware"] = {{"records", job->firmware->lines.size()}, {"filler", job->filler}};
    } else {
        j["documentName"] = job->documentName;
        j["filler"] = job->filler;
        Json pages = Json::array();
        double seconds = 0;
        for (std::size_t i = 0; i < job->pages.size(); ++i) {
            pages.push_back(PageJson(job->pages[i], i + 1, *profile));
            // Each page is weighted by its own copies, while the estimate inside the page stays
            // that of one copy. A page of 90 s with 3 copies adds 270 s; a copy count of 0 or less
            // still adds 90 s.
            seconds += EstimatedSeconds(job->pages[i], *profile) *
                       static_cast<double>(std::max<long long>(1, job->pages[i].header.copies));
        }
        j["pages"] = std::move(pages);
        // `seconds` is rounded to a tenth, but the text is made from the unrounded sum. The
        // profile path is included so that a reader can tell which motion model the figures rest
        // on.
        j["estimatedTime"] = {{"estimate", true},
                              {"seconds", std::round(seconds * 10) / 10},
                              {"text", "about " + DurationText(seconds) + " (estimate, all copies)"},
                              {"profile", profilePath}};
    }
    std::cout << j.dump(2) << "\n";
    return kExitOk;
}

// Constructed at program start, so that RunInfo is registered under "job info" before main looks
// for the command.
const SubcommandRegistration reg{{"job", "info", "pages, settings, rows, vectors and travel as JSON", &RunInfo}};

}  // namespace
}  // namespace orvale::tool
