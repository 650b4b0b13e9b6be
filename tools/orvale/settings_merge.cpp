// `orvale settings merge`: builds a job record the way a device instance
// does (default record, printer defaults, document settings, each value
// validated) on a spooler printer set up for the run, writes it as a
// settings file and reports what the merge refused and the paper it chose.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <windows.h>
#include <winspool.h>

#include <platform/wstring.h>
#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>

#include "command.h"
#include "common/description.h"
#include "common/description_cache.h"
#include "common/merge.h"
#include "common/record.h"
#include "common/settings_file.h"
#include "spooler_setup.h"
#include "tools/recordjson/output_file.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

// The option list is kept by hand beside the parser, so a new option has to be added both here and
// in ParseOptions, and the exit statuses have to match what RunMerge returns.
constexpr const char* kMergeHelp =
    "Usage: orvale settings merge [--description FILE] [--printer-devmode FILE]\n"
    "                             [--devmode FILE] [--device-name NAME]\n"
    "                             [--country N] [--measure N] -o OUT.DAT\n"
    "\n"
    "Builds the job settings record exactly as the rendering driver builds it\n"
    "for a job: the printer's default record, then the printer's default DEVMODE,\n"
    "then the document's DEVMODE, each value checked against the machine. The\n"
    "record is written to OUT.DAT (a settings file) and the result is printed as\n"
    "JSON: `mask` (the DM_* bits whose values were refused), `refused` (their\n"
    "names) and `selectedForm` (width, length and imageable area in micrometres).\n"
    "\n"
    "  --description FILE     the printer description file, or its JSON source\n"
    "                         (default: the sample machine of the data folder)\n"
    "  --printer-devmode FILE the printer's default DEVMODE (any layout)\n"
    "  --devmode FILE         the document's DEVMODE (any layout)\n"
    "  --device-name NAME     the device name the spooler gives the driver\n"
    "                         (default: the printer's name, \"Orvale Laser\")\n"
    "  --country N            the regional country code (\"iCountry\") for the run\n"
    "  --measure N            the regional measure (\"iMeasure\") for the run\n"
    "  -o, --output OUT.DAT   the settings file to write (replaced only when whole;\n"
    "                         - for standard output, the JSON then on standard error)\n"
    "\n"
    "A DEVMODE file may hold any layout; it must be as long as its own header\n"
    "says (dmSize + dmDriverExtra). Exit status: 0 when the record was written\n"
    "(refused values included), 1 when it could not be built or written, 2 for\n"
    "bad arguments or input files.\n";

struct Options {
    // An unset optional means the option was not given, which RunMerge keeps apart from a given
    // value: no devMode means no document layer at all, and no country leaves the regional value
    // as it is.
    std::optional<std::string> description;
    std::optional<std::string> printerDevMode;
    std::optional<std::string> devMode;
    std::optional<std::string> deviceName;
    std::optional<std::string> country;
    std::optional<std::string> measure;
    // Left empty until '-o' is read, so an empty string is how ParseOptions recognises that the
    // option is missing.
    std::string output;
};

// A usage or input error of this sub-command.
int InputError(const std::string& message) { return UsageError("settings merge: " + message); }

// Used once the input has been accepted: the printer, its description or the output failed. Bad
// arguments and bad input files go through InputError instead, which gives the other exit status.
int Failure(const std::string& message) {
    std::cerr << "orvale: settings merge: " << message << "\n";
    return kExitFailed;
}

// Parses the arguments; a message (and no options) on a bad one.
std::optional<Options> ParseOptions(Args args, std::string& error) {
    Options options;
    // Maps each flag to the member that receives its value, so an option that takes plain text
    // needs only a row here. '-o' is handled apart because its member is a plain string and its
    // message asks for a file name.
    const struct {
        const char* flag;
        std::optional<std::string> Options::*value;
    } valued[] = {
        {"--description", &Options::description}, {"--printer-devmode", &Options::printerDevMode},
        {"--devmode", &Options::devMode},         {"--device-name", &Options::deviceName},
        {"--country", &Options::country},         {"--measure", &Options::measure},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // This reference stays on the flag when i moves on to the value, so the messages and the
        // table search below keep comparing the flag and not its value.
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-o" || arg == "--output") {
            // The comma expression stores the message first and then returns nullopt, so the
            // caller finds the reason in error whenever it gets no options.
            if (!hasValue) return error = "'" + arg + "' needs a file name", std::nullopt;
            options.output = args[++i];
            continue;
        }
        bool known = false;
        for (const auto& v : valued) {
            if (arg != v.flag) continue;
            if (!hasValue) return error = "'" + arg + "' needs a value", std::nullopt;
            // Stepping i here consumes the value, so a value that looks like a flag is taken as it
            // stands: '--device-name --country' sets the name to '--country'. A repeated option
            // overwrites the earlier one.
            options.*v.value = args[++i];
            known = true;
        }
        if (!known) return error = "unknown argument '" + arg + "' (see 'orvale settings merge --help')", std::nullopt;
    }
    if (options.output.empty()) return error = "an output file is needed ('-o OUT.DAT')", std::nullopt;
    // Checked after the loop, when both values are final. An option that was not given is skipped,
    // and the text is kept as text because SetRegionalValues passes it on in that form.
    for (const auto* value : {&options.country, &options.measure}) {
        if (*value && !IsDecimal(**value)) {
            return error = "'" + **value + "' is not a decimal number (--country and --measure take one)",
                   std::nullopt;
        }
    }
    if (options.deviceName && options.deviceName->empty()) return error = "the device name is empty", std::nullopt;
    return options;
}

// Turns the mask into names in table order, not in bit order of arrival. For example 0x102 holds
// 0x2 and 0x100 and gives DM_PAPERSIZE, then DM_COPIES. A bit without a row here adds no name but
// still shows in the printed `mask`; a mask of 0 gives an empty array, not null.
nlohmann::json RefusedNames(DWORD mask) {
    static const struct {
        DWORD bit;
        const char* name;
    } kNames[] = {
        {DM_ORIENTATION, "DM_ORIENTATION"}, {DM_PAPERSIZE, "DM_PAPERSIZE"},
        {DM_PAPERLENGTH, "DM_PAPERLENGTH"}, {DM_PAPERWIDTH, "DM_PAPERWIDTH"},
        {DM_COPIES, "DM_COPIES"},           {DM_PRINTQUALITY, "DM_PRINTQUALITY"},
        {DM_YRESOLUTION, "DM_YRESOLUTION"}, {DM_FORMNAME, "DM_FORMNAME"},
    };
    nlohmann::json names = nlohmann::json::array();
    for (const auto& n : kNames) {
        if ((mask & n.bit) != 0) names.push_back(n.name);
    }
    return names;
}

// The ordered JSON type keeps the keys as written here, so the output reads width and length first
// and then the four edges. The values are passed on without conversion.
nlohmann::ordered_json SelectedFormJson(const SelectedForm& form) {
    return {{"width", form.Width},
            {"length", form.Length},
            {"left", form.ImageableLeft},
            {"top", form.ImageableTop},
            {"right", form.ImageableRight},
            {"bottom", form.ImageableBottom}};
}

// The spooler printer of the run with its description cache, torn down in
// reverse order.
class MergePrinter {
public:
    // The DEVMODE bytes are moved on to the printer. An empty vector stands for a printer set up
    // without a default DEVMODE of its own.
    MergePrinter(const std::string& descriptionPath, std::vector<BYTE> printerDevMode)
        : printer_(descriptionPath, std::move(printerDevMode)) {}

    HANDLE handle() const { return opened_.handle(); }
    PrinterDescription* description() const { return opened_.description(); }

private:
    // The order of these two members matters: opened_ opens the printer by name in its
    // constructor, so printer_ must already have added it, and the handle and description must be
    // released before printer_ removes it.
    RunPrinter printer_;
    RunPrinterDescription opened_;
};

int RunMerge(Args args) {
    // Help is looked for before anything is parsed, so it is printed even when the other arguments
    // are wrong or '-o' is missing.
    for (const auto& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kMergeHelp;
            return kExitOk;
        }
    }
    std::string error;
    const std::optional<Options> options = ParseOptions(args, error);
    if (!options) return InputError(error);

    std::vector<BYTE> printerDevMode;
    if (options->printerDevMode) {
        auto bytes = ReadDevModeFile("--printer-devmode", *options->printerDevMode, error);
        if (!bytes) return InputError(error);
        printerDevMode = std::move(*bytes);
    }
    // Stays optional, unlike the printer's bytes, because BuildJobRecord gets a null pointer when
    // there is no document DEVMODE.
    std::optional<std::vector<BYTE>> documentDevMode;
    if (options->devMode) {
        documentDevMode = ReadDevModeFile("--devmode", *options->devMode, error);
        if (!documentDevMode) return InputError(error);
    }
    // Declared before the printer so that it is destroyed after it: a description built from JSON
    // lies in this folder and is the data file of the printer's driver.
    TemporaryFolder builtDescription;
    const std::optional<std::string> descriptionPath = PrepareDescription(options->description, builtDescription, error);
    if (!descriptionPath) return InputError(error);

    // Has to come before the printer is opened and the record is built, so that both steps run
    // under the regional values asked for.
    SetRegionalValues(options->country, options->measure);

    MergePrinter printer(*descriptionPath, std::move(printerDevMode));
    // The handle is tested first because a failed open also leaves the description null, and the
    // message should name the step that really failed.
    if (printer.handle() == nullptr) return Failure("the printer of the run cannot be opened");
    if (printer.description() == nullptr) return Failure("the printer's description cannot be loaded");

    const std::u16string deviceName =
        options->deviceName ? platform::Utf8ToUtf16(*options->deviceName) : std::u16string(kRunPrinterName);
    // Points into documentDevMode, which therefore has to stay unchanged until the record is
    // built. ReadDevModeFile has already checked that the bytes hold the size their header
    // announces.
    const DEVMODEW* document =
        documentDevMode ? reinterpret_cast<const DEVMODEW*>(documentDevMode->data()) : nullptr;
    JobRecord record{};
    SelectedForm selected{};
    const DWORD mask =
        BuildJobRecord(printer.handle(), printer.description(), deviceName.c_str(), document, &record, &selected);

    // The settings file is the record's own memory, byte for byte, so the layout of JobRecord is
    // the file format here.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    if (!WriteOutputBytes(options->output, std::span(bytes, sizeof record), error)) return Failure(error);
    const nlohmann::ordered_json result = {
        {"mask", mask}, {"refused", RefusedNames(mask)}, {"selectedForm", SelectedFormJson(selected)}};
    // With the record on standard output the result goes to standard error.
    (options->output == "-" ? std::cerr : std::cout) << result.dump(2) << "\n";
    // Refused values do not change the status: they are a result of the merge and are reported in
    // the JSON.
    return kExitOk;
}

// Nothing refers to this object by name; constructing it at program start is what makes the
// sub-command known.
const SubcommandRegistration reg{{"settings", "merge", "build a job record from DEVMODE layers", &RunMerge}};

}  // namespace
}  // namespace orvale::tool
