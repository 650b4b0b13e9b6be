// `orvale job preview FILE -o OUT.png`: one PNG per page of what the laser
// burns: raster in grey levels, vectors over it in their colours.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "command.h"
#include "job_file.h"

namespace orvale::tool {
namespace {

// The longer side of a preview unless the user chooses.
constexpr int kDefaultPreviewSide = 1600;

// The default of 1600 pixels is spelled out twice in this text and must be changed together with
// kDefaultPreviewSide, as must the limits that Parse enforces.
constexpr const char* kPreviewHelp =
    "Usage: orvale job preview FILE [-o OUT.png] [--page N] [--travel] [--order]\n"
    "                          [--scale F | --dpi N | --max-size N]\n"
    "\n"
    "Draws each page of the job as a PNG file: OUT.png for the first page,\n"
    "OUT-2.png, OUT-3.png ... for the next ones (without -o, FILE's name with\n"
    "\".png\" beside it). The page is reduced to fit 1600 pixels on its longer\n"
    "side unless --scale, --dpi or --max-size says otherwise. Raster rows are\n"
    "grey: white where the laser stays off, black where it fires (level rows by\n"
    "their depth); a colour-mapped pass in its map colour. Vectors are drawn\n"
    "over the raster in the colour their settings carry; those cut with the\n"
    "job's default settings in red. The edge of the piece is drawn in blue.\n"
    "\n"
    "  -o, --output OUT.png  the file of the first page (- for standard output,\n"
    "                        of a one-page job or with --page)\n"
    "  --page N              draw page N only, to OUT.png\n"
    "  --travel              also draw the moves with the laser off (dashed green)\n"
    "  --order               number the vector paths in the order they are cut\n"
    "  --scale F             draw F pixels per dot (0 < F <= 1); reduced pixels\n"
    "                        show the share of their dots that burn as grey\n"
    "  --dpi N               draw N pixels per inch of the piece (at most the\n"
    "                        job's resolution)\n"
    "  --max-size N          reduce pages to fit N pixels each way (default 1600)\n"
    "\n"
    "Exit status: 0 when every page was written, 1 when a file could not be\n"
    "written, 2 for bad arguments, an unreadable file or a malformed job.\n";

// The choices of one call. An empty optional means the option was not given. Parse lets at most
// one of `scale` and `dpi` through; `maxSize` matters when neither settles the size, so --scale
// silently wins over --max-size.
struct Options {
    std::string input;
    std::string output;
    bool travel = false;
    bool order = false;
    std::optional<double> scale;
    std::optional<double> dpi;
    int maxSize = kDefaultPreviewSide;
    std::optional<std::size_t> page;  // 1-based
};

// Walks the arguments once, then checks what only the whole line can show: a missing input, two
// options that both choose the size, and the output name. A repeated option overrides the earlier
// one, but a second input file is an error.
std::optional<Options> Parse(Args args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Guards each `++i` below. A value is taken as it stands even if it begins with a dash,
        // which is what makes "-o -" work.
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" || a == "--output") {
            // The comma expression sets `error` first and then returns none; the same form serves
            // every failure below.
            if (!hasValue) return error = "'" + a + "' needs a file name", std::nullopt;
            o.output = args[++i];
        } else if (a == "--travel") {
            o.travel = true;
        } else if (a == "--order") {
            o.order = true;
        } else if (a == "--dpi") {
            if (!hasValue) return error = "'--dpi' needs a value", std::nullopt;
            const std::string& v = args[++i];
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // An empty value needs its own test, since strtod then stops at the terminator and
            // looks successful. `*end` catches trailing text such as "300x", and the negated range
            // also refuses NaN, for which every comparison is false.
            if (v.empty() || *end != '\0' || !(d >= 1 && d <= 1200)) {
                return error = "--dpi '" + v + "': a number from 1 to 1200 is needed", std::nullopt;
            }
            o.dpi = d;
        } else if (a == "--scale") {
            if (!hasValue) return error = "'--scale' needs a value", std::nullopt;
            const std::string& v = args[++i];
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // Zero is refused and 1, a pixel for each dot, is the most; 0.5 halves the width and
            // height in dots.
            if (v.empty() || *end != '\0' || !(s > 0 && s <= 1)) {
                return error = "--scale '" + v + "': a number above 0 and at most 1 is needed", std::nullopt;
            }
            o.scale = s;
        } else if (a == "--page") {
            if (!hasValue) return error = "'--page' needs a page number", std::nullopt;
            const std::string& v = args[++i];
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // A number too large for long comes back from strtol as the largest long. It passes
            // here and is turned down in RunPreview, which knows how many pages there are.
            if (v.empty() || *end != '\0' || n < 1) {
                return error = "--page '" + v + "': a page number from 1 is needed", std::nullopt;
            }
            o.page = static_cast<std::size_t>(n);
        } else if (a == "--max-size") {
            if (!hasValue) return error = "'--max-size' needs a value", std::nullopt;
            const std::string& v = args[++i];
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // The range is checked while the number is still a long, so the cast to int below
            // cannot change it.
            if (v.empty() || *end != '\0' || n < 16 || n > 65535) {
                return error = "--max-size '" + v + "': a whole number from 16 to 65535 is needed", std::nullopt;
            }
            o.maxSize = static_cast<int>(n);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return error = "unknown option '" + a + "' (see 'orvale job preview --help')", std::nullopt;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            return error = "one job file is needed, '" + a + "' is one too many", std::nullopt;
        }
    }
    if (o.input.empty()) return error = "a job file is needed (see 'orvale job preview --help')", std::nullopt;
    if (o.scale && o.dpi) return error = "--scale and --dpi both choose the size; give one", std::nullopt;
    if (o.output.empty()) {
        if (o.input == "-") return error = "a job from standard input needs an output file ('-o OUT.png')", std::nullopt;
        // "jobs/sign.prn" gives "jobs/sign.png", in the same folder; a name without an extension
        // gains one.
        o.output = std::filesystem::path(o.input).replace_extension(".png").string();
    }
    return o;
}

// Help is looked for in every position before parsing, so it is shown even beside a bad option.
// All checks on the page choice and the output run before the loop, so a wrong argument leaves no
// files behind.
int RunPreview(Args args) {
    for (const auto& a : args) {
        if (IsHelp(a)) {
            std::cout << kPreviewHelp;
            return kExitOk;
        }
    }
    std::string error;
    const auto options = Parse(args, error);
    if (!options) return UsageError("job preview: " + error);
    const auto job = LoadJob(options->input, error);
    if (!job) return UsageError("job preview: " + error);
    // Without this check a job with no pages would skip the loop and report success without
    // drawing anything.
    if (job->pages.empty()) {
        return UsageError("job preview: '" + options->input + "': the job has no pages" +
                          (job->firmware ? " (it is a firmware update)" : ""));
    }
    if (options->page && *options->page > job->pages.size()) {
        return UsageError("job preview: --page " + std::to_string(*options->page) + ": the job has " +
                          std::to_string(job->pages.size()) + " page" + (job->pages.size() == 1 ? "" : "s"));
    }
    const bool toStdout = options->output == "-";
    // Several pictures cannot share one stream, so a job of more than one page needs --page here.
    if (toStdout && !options->page && job->pages.size() > 1) {
        return UsageError("job preview: -o - takes one picture; the job has " + std::to_string(job->pages.size()) +
                          " pages (choose one with --page N)");
    }
    // With the picture on standard output the report goes to standard error.
    std::ostream& report = toStdout ? std::cerr : std::cout;
    for (std::size_t i = 0; i < job->pages.size(); ++i) {
        if (options->page && i + 1 != *options->page) continue;
        const auto& page = job->pages[i];
        jobstream::PreviewOptions draw;
        draw.travel = options->travel;
        draw.order = options->order;
        draw.outline = true;
        // The user's scale comes first, otherwise one that fits the page into `maxSize`; --dpi may
        // replace it below.
        draw.scale = options->scale.value_or(jobstream::FitScale(page, options->maxSize));
        if (options->dpi && page.header.resolution > 0) {
            // 300 pixels per inch of a 600 dpi job give a scale of 0.5. Asking for 1200 would give
            // 2, which is capped at 1. Without a usable resolution the fitted scale stays.
            draw.scale = std::min(1.0, *options->dpi / static_cast<double>(page.header.resolution));
        }
        const jobstream::PreviewImage image = jobstream::RenderPreview(page, draw);
        // A page chosen with --page goes to the output name as given, even if it is the third;
        // otherwise the third page gets "-3" before the extension.
        const std::string file = options->page ? options->output : PreviewPageFile(options->output, i);
        // The first failure ends the run; files of earlier pages stay in place.
        if (!WritePngFile(file, image, error)) {
            std::cerr << "orvale: job preview: " << error << "\n";
            return kExitFailed;
        }
        report << (toStdout ? std::string("standard output") : file) << ": page " << i + 1 << ", " << image.width << " x " << image.height << " pixels\n";
    }
    return kExitOk;
}

// Ties the words "job preview" to RunPreview at program start, before main searches the
// sub-commands.
const SubcommandRegistration reg{{"job", "preview", "one PNG per page: raster in grey, vectors in colour", &RunPreview}};

}  // namespace
}  // namespace orvale::tool
