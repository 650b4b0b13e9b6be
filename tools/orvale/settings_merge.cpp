// `orvale settings merge`: builds a job record the way a device instance
// does (default record, printer defaults, document settings, each value
// validated) on a spooler printer set up for the run, writes it as a
// settings file and reports what the merge refused and the paper it chose.
#include <stdlib.h>  // mkdtemp

#include <cstdlib>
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
#include "description_json.h"

namespace orvale::tool {
namespace {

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
    "  -o, --output OUT.DAT   the settings file to write (replaced only when whole)\n"
    "\n"
    "A DEVMODE file may hold any layout; it must be as long as its own header\n"
    "says (dmSize + dmDriverExtra). Exit status: 0 when the record was written\n"
    "(refused values included), 1 when it could not be built or written, 2 for\n"
    "bad arguments or input files.\n";

constexpr std::u16string_view kPrinterName = u"Orvale Laser";

struct Options {
    std::optional<std::string> description;
    std::optional<std::string> printerDevMode;
    std::optional<std::string> devMode;
    std::optional<std::string> deviceName;
    std::optional<std::string> country;
    std::optional<std::string> measure;
    std::string output;
};

// A usage or input error of this sub-command.
int InputError(const std::string& message) { return UsageError("settings merge: " + message); }

int Failure(const std::string& message) {
    std::cerr << "orvale: settings merge: " << message << "\n";
    return kExitFailed;
}

bool IsDecimal(const std::string& text) {
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return text.size() <= 10;
}

// Parses the arguments; a message (and no options) on a bad one.
std::optional<Options> ParseOptions(Args args, std::string& error) {
    Options options;
    const struct {
        const char* flag;
        std::optional<std::string> Options::*value;
    } valued[] = {
        {"--description", &Options::description}, {"--printer-devmode", &Options::printerDevMode},
        {"--devmode", &Options::devMode},         {"--device-name", &Options::deviceName},
        {"--country", &Options::country},         {"--measure", &Options::measure},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-o" || arg == "--output") {
            if (!hasValue) return error = "'" + arg + "' needs a file name", std::nullopt;
            options.output = args[++i];
            continue;
        }
        bool known = false;
        for (const auto& v : valued) {
            if (arg != v.flag) continue;
            if (!hasValue) return error = "'" + arg + "' needs a value", std::nullopt;
            options.*v.value = args[++i];
            known = true;
        }
        if (!known) return error = "unknown argument '" + arg + "' (see 'orvale settings merge --help')", std::nullopt;
    }
    if (options.output.empty()) return error = "an output file is needed ('-o OUT.DAT')", std::nullopt;
    for (const auto* value : {&options.country, &options.measure}) {
        if (*value && !IsDecimal(**value)) {
            return error = "'" + **value + "' is not a decimal number (--country and --measure take one)",
                   std::nullopt;
        }
    }
    if (options.deviceName && options.deviceName->empty()) return error = "the device name is empty", std::nullopt;
    return options;
}

std::optional<std::vector<BYTE>> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A DEVMODE file of any layout, as long as it holds what its header
// announces: the merge reads that many bytes.
std::optional<std::vector<BYTE>> ReadDevModeFile(const std::string& option, const std::string& path,
                                                 std::string& error) {
    std::optional<std::vector<BYTE>> bytes = ReadWholeFile(path);
    if (!bytes) return error = option + " '" + path + "': the file cannot be read", std::nullopt;
    constexpr std::size_t kHeaderBytes = offsetof(DEVMODEW, dmFields);
    if (bytes->size() < kHeaderBytes) {
        return error = option + " '" + path + "': " + std::to_string(bytes->size()) +
                       " bytes, shorter than a DEVMODE header (" + std::to_string(kHeaderBytes) + " bytes)",
               std::nullopt;
    }
    DEVMODEW header{};
    std::memcpy(&header, bytes->data(), kHeaderBytes);
    const std::size_t announced = std::size_t{header.dmSize} + header.dmDriverExtra;
    if (bytes->size() < announced) {
        return error = option + " '" + path + "': " + std::to_string(bytes->size()) + " bytes, but its header says " +
                       std::to_string(announced) + " (dmSize " + std::to_string(header.dmSize) +
                       " + dmDriverExtra " + std::to_string(header.dmDriverExtra) + ")",
               std::nullopt;
    }
    return bytes;
}

std::string DefaultDescriptionSource() {
    if (const char* dir = std::getenv("ORVALE_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/machines/quarne.json";
    }
#ifdef ORVALE_DATA_DIR
    return std::string(ORVALE_DATA_DIR) + "/machines/quarne.json";
#else
    return "data/machines/quarne.json";
#endif
}

// A private folder (made with mkdtemp, so no other user can place a file
// there) for the description built for the run, removed whatever happens.
struct TemporaryFolder {
    std::filesystem::path path;
    bool Create() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvale-merge-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return false;
        path = pattern;
        return true;
    }
    ~TemporaryFolder() {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// The description file to install: the file itself, or one built from a
// JSON source into a temporary file. Checked as the driver loads it.
std::optional<std::string> PrepareDescription(const std::optional<std::string>& given, TemporaryFolder& built,
                                              std::string& error) {
    const std::string path = given.value_or(DefaultDescriptionSource());
    const std::optional<std::vector<BYTE>> bytes = ReadWholeFile(path);
    if (!bytes) return error = "description '" + path + "': the file cannot be read", std::nullopt;
    std::string descriptionPath = path;
    const bool binary = bytes->size() >= 4 && std::memcmp(bytes->data(), kDescriptionSignature, 4) == 0;
    if (!binary) {
        if (!built.Create()) return error = "no temporary folder for the description", std::nullopt;
        descriptionPath = (built.path / "description.bin").string();
        std::string buildError;
        if (!BuildDescriptionFile(path, descriptionPath, buildError)) {
            return error = "description '" + path + "': " + buildError, std::nullopt;
        }
    }
    DescriptionFault fault = DescriptionFault::None;
    const std::u16string wide = platform::Utf8ToUtf16(std::filesystem::absolute(descriptionPath).string());
    PrinterDescription* loaded = LoadPrinterDescription(wide.c_str(), &fault);
    if (loaded == nullptr) {
        return error = "description '" + path + "': " + std::string(DescribeDescriptionFault(fault)), std::nullopt;
    }
    LocalFree(loaded);
    return std::filesystem::absolute(descriptionPath).string();
}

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
    MergePrinter(const std::string& descriptionPath, std::vector<BYTE> printerDevMode) {
        InitPrinterDescriptionCache();
        platform::TestDriver driver;
        driver.name = u"Orvale Laser Driver";
        driver.dataFile = platform::Utf8ToUtf16(descriptionPath);
        platform::TestPrinter setup;
        setup.name = kPrinterName;
        setup.driver = driver;
        setup.devMode = std::move(printerDevMode);
        platform::AddTestPrinter(setup);
        std::u16string name(kPrinterName);
        if (!OpenPrinterW(name.data(), &handle_, nullptr)) handle_ = nullptr;
        if (handle_ != nullptr) description_ = GetPrinterDescription(handle_, nullptr, 0);
    }
    ~MergePrinter() {
        if (description_ != nullptr) ReleasePrinterDescription(description_);
        if (handle_ != nullptr) ClosePrinter(handle_);
        platform::RemoveTestPrinter(kPrinterName);
        FreePrinterDescriptionCache();
    }
    MergePrinter(const MergePrinter&) = delete;
    MergePrinter& operator=(const MergePrinter&) = delete;

    HANDLE handle() const { return handle_; }
    PrinterDescription* description() const { return description_; }

private:
    HANDLE handle_ = nullptr;
    PrinterDescription* description_ = nullptr;
};

int RunMerge(Args args) {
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
    std::optional<std::vector<BYTE>> documentDevMode;
    if (options->devMode) {
        documentDevMode = ReadDevModeFile("--devmode", *options->devMode, error);
        if (!documentDevMode) return InputError(error);
    }
    TemporaryFolder builtDescription;
    const std::optional<std::string> descriptionPath = PrepareDescription(options->description, builtDescription, error);
    if (!descriptionPath) return InputError(error);

    if (options->country) platform::SetInternationalValue(u"iCountry", platform::Utf8ToUtf16(*options->country));
    if (options->measure) platform::SetInternationalValue(u"iMeasure", platform::Utf8ToUtf16(*options->measure));

    MergePrinter printer(*descriptionPath, std::move(printerDevMode));
    if (printer.handle() == nullptr) return Failure("the printer of the run cannot be opened");
    if (printer.description() == nullptr) return Failure("the printer's description cannot be loaded");

    const std::u16string deviceName =
        options->deviceName ? platform::Utf8ToUtf16(*options->deviceName) : std::u16string(kPrinterName);
    const DEVMODEW* document =
        documentDevMode ? reinterpret_cast<const DEVMODEW*>(documentDevMode->data()) : nullptr;
    JobRecord record{};
    SelectedForm selected{};
    const DWORD mask =
        BuildJobRecord(printer.handle(), printer.description(), deviceName.c_str(), document, &record, &selected);

    const std::u16string output = platform::Utf8ToUtf16(options->output);
    if (const SettingsFileError saved = SaveSettingsFile(output.c_str(), record); saved != SettingsFileError::kNone) {
        return Failure("'" + options->output + "': " + std::string(SettingsFileMessageUtf8(saved)));
    }
    const nlohmann::ordered_json result = {
        {"mask", mask}, {"refused", RefusedNames(mask)}, {"selectedForm", SelectedFormJson(selected)}};
    std::cout << result.dump(2) << "\n";
    return kExitOk;
}

const SubcommandRegistration reg{{"settings", "merge", "build a job record from DEVMODE layers", &RunMerge}};

}  // namespace
}  // namespace orvale::tool
