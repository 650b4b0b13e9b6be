// `orvale testgrid`: material test cards. The grid, its labels and its
// colour map come from the testgrid library; each card is printed by
// `orvale print` from a JSON page description and its settings record, so
// the job holds the bytes the driver writes for any document.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <platform/wstring.h>

#include "command.h"
#include "common/description.h"
#include "common/settings_file.h"
#include "job_file.h"
#include "spooler_setup.h"
#include "tools/recordjson/record_fields.h"
#include "tools/testgrid/card_job.h"

namespace orvale::tool {
namespace {

namespace fs = std::filesystem;
using namespace orvale::common;
using namespace orvale::testgrid;

// The ranges and the title's character set given here are written out again in Parse, so a change
// to either has to be made in both places.
constexpr const char* kTestgridHelp =
    "Usage: orvale testgrid -o OUT.prn [options]\n"
    "\n"
    "Makes a material test card: a grid of small squares, each burnt with its\n"
    "own setting, labelled with the values along its rows and columns, so that\n"
    "the best setting can be read off the burnt card. Each cell has its own\n"
    "colour and colour-map entry carrying its setting; the labels are black,\n"
    "which no entry holds, so they burn with the label setting (the job's\n"
    "default). A job carries at most 16 cells: a larger grid is cut into\n"
    "blocks printed as OUT-1.prn, OUT-2.prn, ..., each named by the rows and\n"
    "columns it holds (its job name and the \"1/2\" after the title).\n"
    "The cards are printed through the rendering driver as 'orvale print'\n"
    "prints a JSON page description.\n"
    "\n"
    "  --rows SETTING:FIRST:LAST[:STEPS]     the setting that changes down the\n"
    "                        grid (default power:10:100, 4 steps)\n"
    "  --columns SETTING:FIRST:LAST[:STEPS]  the setting that changes across\n"
    "                        (default speed:10:100, 4 steps)\n"
    "                        SETTING is power (0..100), speed (1..100),\n"
    "                        frequency (1..100) or focus (-50..50, the record's\n"
    "                        steps); STEPS is the number of cells, default 4\n"
    "  --cell LENGTH         side of a cell (default 8mm; 1mm to 100mm)\n"
    "  --gap LENGTH          space between cells (default 2mm; 0mm to 50mm)\n"
    "  --mode MODE           raster (filled squares, the default), vector\n"
    "                        (square outlines) or combined (both)\n"
    "  --dither NAME         the raster image mode (none, Standard, Brighten,\n"
    "                        \"Low Res\", \"Floyd Steinberg\", Jarvis, Stucki)\n"
    "  --labels, --no-labels engrave the labels (the default) or none at all\n"
    "  --title TEXT          the material, engraved above the grid (letters,\n"
    "                        digits, space and - + . , : / % ( ) _)\n"
    "  --label-power N, --label-speed N  the label setting (default: the\n"
    "                        record's raster and vector power and speed)\n"
    "  --devmode FILE        the settings record to start from (a settings file)\n"
    "  --set FIELD=VALUE     change a field of that record (repeatable; names and\n"
    "                        values as in 'orvale settings')\n"
    "  -o, --output OUT.prn  the job file\n"
    "  --preview             also write each job's preview beside it (OUT.png)\n"
    "  --settings-out DIR    write one settings file per cell into DIR, named by\n"
    "                        its values (power60-speed40.DAT), with the cell's\n"
    "                        power, speed and frequency as the job's defaults\n"
    "  --description FILE    the printer description (default: the shipped machine)\n"
    "  --time YYYY-MM-DDTHH:MM:SS, --queue-dir DIR, --quiet  as for 'orvale print'\n"
    "\n"
    "The piece is as large as the card needs (a 3 mm margin included) and must\n"
    "fit the machine's bed as it lies (the description's maximum width and\n"
    "length); a larger card is refused with both sizes.\n"
    "\n"
    "Exit status: 0 when every job was written, 1 when a job failed, 2 for bad\n"
    "usage or a card that does not fit.\n";

struct TestgridOptions {
    GridOptions grid;
    // Its power and speed are set only by --label-power and --label-speed; otherwise the label
    // setting comes from the record.
    LabelSetting label;
    std::optional<std::string> dither;
    std::optional<std::string> devMode;
    // Kept in the order given, because BaseRecord applies them as one list to the same record.
    std::vector<std::string> sets;
    std::string output;
    bool preview = false;
    // When unset, no cell settings are written. WriteCellSettings dereferences it without a test,
    // so it may be called only when this is given.
    std::optional<std::string> settingsOut;
    std::optional<std::string> description;
    std::optional<std::string> time;
    std::optional<std::string> queueDir;
    bool quiet = false;
};

// For trouble after the arguments were accepted. Bad usage, bad input files and a card that does
// not fit go through InputError.
int Failure(const std::string& message) {
    std::cerr << "orvale: testgrid: " << message << "\n";
    return kExitFailed;
}

int InputError(const std::string& message) { return UsageError("testgrid: " + message); }

// "8mm" or "8": millimetres within min..max.
std::optional<double> ParseLength(const std::string& option, const std::string& text, double min, double max,
                                  std::string& error) {
    std::string number = text;
    // The unit is cut off only when something stands before it: '8mm' becomes '8', while 'mm'
    // stays whole and fails as a number. '8cm' and '8 mm' fail too, since text is left after the
    // digits.
    if (number.size() > 2 && number.compare(number.size() - 2, 2, "mm") == 0) number.resize(number.size() - 2);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // The range is written as a negated 'inside' test so that a NaN, which compares false with
    // everything, is refused as well.
    if (number.empty() || *end != '\0' || !(value >= min && value <= max)) {
        error = option + " '" + text + "': a length from " + std::to_string(static_cast<int>(min)) + "mm to " +
                std::to_string(static_cast<int>(max)) + "mm is needed (e.g. 8mm)";
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseSetting(const std::string& option, const std::string& text, int min, int max,
                                std::string& error) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A number too large for long comes back from strtol as its largest or smallest value and so
    // falls outside the range. '40%' is refused because the parse stops before the end, and the
    // cast below is exact because both limits are ints.
    if (text.empty() || *end != '\0' || value < min || value > max) {
        error = option + " '" + text + "': a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                " is needed";
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<TestgridOptions> Parse(Args args, std::string& error) {
    TestgridOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Each call moves i on by one, so a branch must call it exactly once. The reference `a`
        // still names the option afterwards, which the messages rely on.
        auto value = [&]() -> const std::string& { return args[++i]; };
        // Every option whose branch calls value() must be in this list, because the test below is
        // what keeps args[++i] inside the arguments when the option comes last.
        const bool takesValue = a == "--rows" || a == "--columns" || a == "--cell" || a == "--gap" || a == "--mode" ||
                                a == "--dither" || a == "--title" || a == "--label-power" || a == "--label-speed" ||
                                a == "--devmode" || a == "--set" || a == "-o" || a == "--output" ||
                                a == "--settings-out" || a == "--description" || a == "--time" || a == "--queue-dir";
        if (takesValue && !hasValue) return error = "'" + a + "' needs a value", std::nullopt;
        if (a == "--rows" || a == "--columns") {
            auto axis = ParseGridAxis(value(), error);
            // ParseGridAxis explains only what is wrong with the text, so the option is put in
            // front here to show which axis is meant.
            if (!axis) return error = a + " " + error, std::nullopt;
            (a == "--rows" ? o.grid.rows : o.grid.columns) = *axis;
        } else if (a == "--cell") {
            auto v = ParseLength(a, value(), 1, 100, error);
            if (!v) return std::nullopt;
            o.grid.cellMm = *v;
        } else if (a == "--gap") {
            auto v = ParseLength(a, value(), 0, 50, error);
            if (!v) return std::nullopt;
            o.grid.gapMm = *v;
        } else if (a == "--mode") {
            const std::string& m = value();
            if (m == "raster") o.grid.mode = CardMode::Raster;
            else if (m == "vector") o.grid.mode = CardMode::Vector;
            else if (m == "combined") o.grid.mode = CardMode::Combined;
            else return error = "--mode '" + m + "': raster, vector or combined is needed", std::nullopt;
        } else if (a == "--dither") {
            o.dither = value();
        } else if (a == "--labels" || a == "--no-labels") {
            // Both spellings set the same flag, so the last one given wins.
            o.grid.labels = a == "--labels";
        } else if (a == "--title") {
            o.grid.title = value();
        } else if (a == "--label-power") {
            auto v = ParseSetting(a, value(), kMinPower, kMaxPower, error);
            if (!v) return std::nullopt;
            // Stored only when given, so that an absent option differs from a chosen power and the
            // record's own values can be used.
            o.label.power = v;
        } else if (a == "--label-speed") {
            auto v = ParseSetting(a, value(), kMinSpeed, kMaxSpeed, error);
            if (!v) return std::nullopt;
            o.label.speed = v;
        } else if (a == "--devmode") {
            o.devMode = value();
        } else if (a == "--set") {
            o.sets.push_back(value());
        } else if (a == "-o" || a == "--output") {
            o.output = value();
        } else if (a == "--preview") {
            o.preview = true;
        } else if (a == "--settings-out") {
            o.settingsOut = value();
        } else if (a == "--description") {
            o.description = value();
        } else if (a == "--time") {
            o.time = value();
        } else if (a == "--queue-dir") {
            o.queueDir = value();
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            return error = "unknown argument '" + a + "' (see 'orvale testgrid --help')", std::nullopt;
        }
    }
    // A real file name is needed: the names of the parts and previews are derived from it, the
    // preview reads the job back from it, and standard output carries the progress lines.
    if (o.output.empty() || o.output == "-") return error = "a job file is needed ('-o OUT.prn')", std::nullopt;
    // Tested after the loop because the defaults take part. '--rows speed:10:100' alone is
    // refused, since the columns already vary speed by default; '--columns power:10:100' has to be
    // given with it.
    if (o.grid.rows.setting == o.grid.columns.setting) {
        return error = "--rows and --columns both vary " + std::string(SettingName(o.grid.rows.setting)) +
                       "; give them different settings",
               std::nullopt;
    }
    // Also left until the end, so that the order of --title and --no-labels does not matter.
    if (!o.grid.title.empty() && !o.grid.labels) {
        return error = "--title is a label; --no-labels engraves none", std::nullopt;
    }
    if (const std::string missing = MissingGlyphs(o.grid.title); !missing.empty()) {
        return error = "--title: '" + missing +
                       "' cannot be engraved (letters, digits, space and - + . , : / % ( ) _ can)",
               std::nullopt;
    }
    if (o.grid.title.size() > 64) return error = "--title: at most 64 characters", std::nullopt;
    return o;
}

// The record the cards start from: the default one, or --devmode's, with
// --set and --dither applied.
std::optional<JobRecord> BaseRecord(const TestgridOptions& o, std::string& error) {
    // The layers go from weak to strong: the default record, then the file, then --set, then
    // --dither. With both '--set DitherMode=Jarvis' and '--dither Stucki', Stucki is what remains.
    JobRecord record = DefaultJobRecord();
    if (o.devMode) {
        auto file = ReadDevModeFile("--devmode", *o.devMode, error);
        if (!file) return std::nullopt;
        // ReadDevModeFile accepts a DEVMODE of any layout, also one shorter than a job record, so
        // the length is checked again before the whole record is copied.
        if (file->size() < sizeof(JobRecord)) {
            return error = "--devmode '" + *o.devMode + "' holds " + std::to_string(file->size()) +
                           " bytes, not a whole job settings record",
                   std::nullopt;
        }
        // Replaces the default record completely; bytes of the file beyond the record are not
        // used.
        std::memcpy(&record, file->data(), sizeof record);
    }
    if (auto refused = ApplyAssignments(record, o.sets)) return error = "--set: " + *refused, std::nullopt;
    if (o.dither) {
        // The lookup result is dereferenced directly, so 'DitherMode' has to remain a field name
        // known to FindRecordField.
        if (auto refused = SetRecordField(record, *FindRecordField("DitherMode"), *o.dither)) {
            return error = "--dither: " + *refused, std::nullopt;
        }
    }
    return record;
}

struct Bed {
    // Both sizes are in the unit of the description, while the card layout works in millimetres;
    // RunTestgrid converts before comparing.
    LONG width = 0;   // micrometres
    LONG length = 0;
};

// The machine's bed as the driver finds it in the description.
std::optional<Bed> MachineBed(const std::string& descriptionPath, std::string& error) {
    // The printer lives only inside this function. It is removed again before the cards are
    // printed, which matters because the run's printer has one fixed name. It must also be
    // declared before `opened`, which opens it by that name.
    RunPrinter printer(descriptionPath, {});
    RunPrinterDescription opened;
    // One test covers both steps, since the description stays null when the printer could not be
    // opened.
    if (opened.description() == nullptr) return error = "the printer's description cannot be loaded", std::nullopt;
    // The sizes are copied out, because the description is released when the function returns.
    return Bed{opened.description()->MaxWidth, opened.description()->MaxLength};
}

// One decimal is enough for messages: 76 gives '76.0' and 76.25 is cut to a single decimal by
// rounding. The text is for reading only and takes no part in the size check.
std::string Millimetres(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", mm);
    return text;
}

std::string PartFile(const std::string& output, int number, int count) {
    // A single card keeps the name the user gave. Otherwise the number goes before the extension:
    // 'out/card.prn' as part 2 of 3 becomes 'out/card-2.prn'.
    if (count == 1) return output;
    const fs::path p(output);
    const std::string name = p.stem().string() + "-" + std::to_string(number) + p.extension().string();
    return (p.parent_path() / name).string();
}

// Works on the name of the part, so 'card-2.prn' gets 'card-2.png' beside it and the previews of
// several parts stay apart.
std::string PreviewFile(const std::string& job) { return fs::path(job).replace_extension(".png").string(); }

bool WriteFile(const fs::path& path, const void* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Files (and the settings folder) this run made, removed again, the last
// first, unless the whole run succeeds.
struct WrittenFiles {
    // The order is part of the contract: a folder is added before the files in it, so that going
    // backwards empties it before its own turn comes.
    std::vector<fs::path> paths;
    // Set as the last step of RunTestgrid. An early return on any path leaves it false and so
    // cleans up without code of its own.
    bool keep = false;
    ~WrittenFiles() {
        if (keep) return;
        // Failures are ignored one by one, so a file that cannot be removed does not stop the
        // rest. fs::remove does not delete a folder that still holds something.
        std::error_code ec;
        for (auto p = paths.rbegin(); p != paths.rend(); ++p) fs::remove(*p, ec);
    }
};

bool WritePreview(const std::string& job, const std::string& png, std::string& error) {
    // The preview is drawn from the finished job file and not from the card layout, so it shows
    // what the job really holds.
    const auto decoded = LoadJob(job, error);
    // When the job could not be loaded, the message LoadJob left is kept; the other message is for
    // a job that loaded but has no page.
    if (!decoded || decoded->pages.empty()) return error = decoded ? "'" + job + "' has no page" : error, false;
    // Only the first page is drawn.
    const auto& page = decoded->pages.front();
    jobstream::PreviewOptions draw;
    draw.scale = jobstream::FitScale(page, 16384);
    return WritePngFile(png, jobstream::RenderPreview(page, draw), error);
}

bool WriteCellSettings(const TestgridOptions& o, const JobRecord& base, WrittenFiles& written, std::string& error) {
    const fs::path folder = *o.settingsOut;
    // True when either axis is focus; CellSettingsRecord is told so separately, because the cell's
    // settings alone do not show which of them the grid varies.
    const bool focusVaries = o.grid.rows.setting == GridSetting::Focus || o.grid.columns.setting == GridSetting::Focus;
    // Runs over the whole grid and not over the printed parts, so the files do not depend on how
    // SplitGrid cuts it. Four rows and four columns give 16 files.
    for (int r = 0; r < o.grid.rows.steps; ++r) {
        for (int c = 0; c < o.grid.columns.steps; ++c) {
            // The same text serves as the file name and as the name handed to the record, so the
            // two agree.
            const std::string name = CellFileName(o.grid, r, c);
            const JobRecord record =
                CellSettingsRecord(base, SettingsOfCell(o.grid, base, r, c), focusVaries, platform::Utf8ToUtf16(name));
            const fs::path path = folder / name;
            const std::u16string wide = platform::Utf8ToUtf16(path.string());
            if (const SettingsFileError e = SaveSettingsFile(wide.c_str(), record); e != SettingsFileError::kNone) {
                return error = "'" + path.string() + "': " + std::string(SettingsFileMessageUtf8(e)), false;
            }
            // Added as soon as the file is saved, so that a failure at a later cell takes back the
            // ones before it.
            written.paths.push_back(path);
        }
    }
    return true;
}

// Works in three stages: it checks the options, the record, the description and the size of every
// card; then it prints the cards one after another through the print command; last it writes the
// cell settings. Files are recorded in `written` as they appear and are kept only if all stages
// succeed.
int RunTestgrid(Args args) {
    for (const auto& a : args) {
        if (IsHelp(a)) {
            std::cout << kTestgridHelp;
            return kExitOk;
        }
    }
    std::string error;
    const auto options = Parse(args, error);
    if (!options) return InputError(error);
    const auto base = BaseRecord(*options, error);
    if (!base) return InputError(error);
    // Checked on the finished record, since either --devmode or --set can switch it off. The later
    // steps count on a job file existing at the output path.
    if (base->SendToLaser == 0) {
        return InputError("SendToLaser is off: the cards would go only to the print queue, not into '" +
                          options->output + "'");
    }

    // Must live until the last card is printed, because each print run is given the path of the
    // description that may lie in this folder.
    TemporaryFolder builtDescription;
    const auto descriptionPath = PrepareDescription(options->description, builtDescription, error);
    if (!descriptionPath) return InputError(error);
    const auto bed = MachineBed(*descriptionPath, error);
    if (!bed) return Failure(error);

    const GridOptions& grid = options->grid;
    const std::vector<GridPart> parts = SplitGrid(grid.rows.steps, grid.columns.steps);
    const int count = static_cast<int>(parts.size());
    // Every card is laid out and measured before the first is printed, so a second card that is
    // too large is refused while there is still nothing to take back.
    std::vector<CardLayout> cards;
    for (int i = 0; i < count; ++i) {
        // The index counts from 0 but the card number from 1, as in the '1/2' after the title.
        cards.push_back(LayOutCard(grid, parts[static_cast<std::size_t>(i)], i + 1, count));
        const CardLayout& card = cards.back();
        // A tenth of a millimetre is 100 micrometres, so a piece of 760 tenths is compared with
        // the bed as 76000. The limit kMaxPieceSize is compared in tenths, without that
        // conversion.
        const double widthUm = PieceTenths(card.width) * 100.0, lengthUm = PieceTenths(card.height) * 100.0;
        if (widthUm > bed->width || lengthUm > bed->length || PieceTenths(card.width) > kMaxPieceSize ||
            PieceTenths(card.height) > kMaxPieceSize) {
            return InputError("the card" + (count > 1 ? " " + std::to_string(i + 1) + " of " + std::to_string(count) : "") +
                              " needs a piece of " + Millimetres(card.width) + " x " + Millimetres(card.height) +
                              " mm, larger than the bed of " + Millimetres(bed->width / 1000.0) + " x " +
                              Millimetres(bed->length / 1000.0) + " mm; use smaller cells or gaps, or fewer steps");
        }
    }
    // Declared before the first thing is created on disk, so that each return from here on passes
    // through its clean-up.
    WrittenFiles written;
    if (options->settingsOut) {
        std::error_code ec;
        // The folder is recorded only when it did not exist, and this has to be asked before
        // create_directories. A folder the user already had is therefore not removed after a
        // failure.
        if (!fs::exists(*options->settingsOut, ec)) written.paths.push_back(*options->settingsOut);
        fs::create_directories(*options->settingsOut, ec);
        // This one test covers both a folder that could not be made and a path that already names
        // a file, so the error codes of the calls above need no look.
        if (!fs::is_directory(*options->settingsOut, ec)) {
            return InputError("--settings-out '" + *options->settingsOut + "': not a folder that can be made");
        }
    }

    // The command is found by name among the registered ones and run in this process, so the cards
    // take the same path as a document printed by the user.
    const auto print = std::find_if(Commands().begin(), Commands().end(), [](const Command& c) { return c.name == "print"; });
    if (print == Commands().end()) return Failure("the print command is missing");
    // Holds the page and the record of each card only for the print runs and goes away with them,
    // whether or not the run succeeds.
    TemporaryFolder scratch;
    if (!scratch.Create()) return Failure("no temporary folder for the cards");
    for (int i = 0; i < count; ++i) {
        const GridPart& part = parts[static_cast<std::size_t>(i)];
        const CardLayout& card = cards[static_cast<std::size_t>(i)];
        const std::string stem = "card-" + std::to_string(i + 1);
        const fs::path page = scratch.path / (stem + ".json"), record = scratch.path / (stem + ".DAT");
        // Each card starts again from the unchanged base record, so nothing carries over from one
        // card to the next.
        const JobRecord cardRecord = CardRecord(grid, *base, options->label, card);
        const std::string pageText = CardPage(grid, card).dump();
        if (!WriteFile(page, pageText.data(), pageText.size()) ||
            !WriteFile(record, &cardRecord, sizeof cardRecord)) {
            return Failure("the card cannot be written into " + scratch.path.string());
        }
        const std::string output = PartFile(options->output, i + 1, count);
        // The description is passed as the prepared path, so the bed that the cards were checked
        // against and the machine they are printed for come from the same file. The card's
        // settings reach print as an ordinary --devmode file.
        std::vector<std::string> printArgs = {page.string(), "-o", output, "--devmode", record.string(),
                                              "--document-name", CardJobName(grid, part, i + 1, count),
                                              "--description", *descriptionPath};
        // Passed on only when given, so that otherwise the defaults of the print command apply.
        if (options->time) printArgs.insert(printArgs.end(), {"--time", *options->time});
        if (options->queueDir) printArgs.insert(printArgs.end(), {"--queue-dir", *options->queueDir});
        if (options->quiet) printArgs.push_back("--quiet");
        // The status of print is returned unchanged, so its distinction between a failed job and
        // bad usage is kept. Cards printed before this one are removed by `written`.
        if (const int status = print->run(Args(printArgs)); status != kExitOk) {
            std::cerr << "orvale: testgrid: card " << i + 1 << " of " << count << " was not printed\n";
            return status;
        }
        // Recorded only after print reported success, and before the preview, whose failure must
        // take back the job as well.
        written.paths.push_back(output);
        std::cout << output << ": " << CardJobName(grid, part, i + 1, count) << ", piece " << Millimetres(card.width)
                  << " x " << Millimetres(card.height) << " mm\n";
        if (options->preview) {
            const std::string png = PreviewFile(output);
            if (!WritePreview(output, png, error)) return Failure(error);
            written.paths.push_back(png);
            std::cout << png << ": its preview\n";
        }
    }
    // Comes after all cards, so a failed print leaves no settings files to remove.
    if (options->settingsOut) {
        if (!WriteCellSettings(*options, *base, written, error)) return Failure(error);
        std::cout << grid.rows.steps * grid.columns.steps << " settings files in " << *options->settingsOut << "\n";
    }
    // Must stay the last step before the return: once it is set, the destructor leaves every file
    // in place.
    written.keep = true;
    return kExitOk;
}

// Constructing this object at program start is what adds the command; nothing else refers to it by
// name.
const CommandRegistration reg{{"testgrid", "material test cards: a grid of cells, each with its own setting", &RunTestgrid}};

}  // namespace
}  // namespace orvale::tool
