// orvale settings: create, show and change settings files (".DAT", the raw
// job settings record) field by field.
#include <algorithm>
#include <cstdint>
#include <span>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <platform/wstring.h>

#include "command.h"
#include "common/record.h"
#include "common/settings_file.h"
#include "tools/recordjson/output_file.h"
#include "tools/recordjson/record_fields.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

constexpr const char* kSettingsHelp =
    "Usage: orvale settings SUBCOMMAND [ARGS...]\n"
    "\n"
    "Creates, shows and changes settings files: the job settings record as\n"
    "its raw 2860 bytes, as the driver's settings pages save and load them.\n"
    "\n"
    "Subcommands:\n"
    "  new -o FILE [--set FIELD=VALUE ...]  write the default record, with fields changed\n"
    "  show FILE | show --default           every field of a record as JSON\n"
    "  set FILE FIELD=VALUE ...             change fields of a settings file in place\n"
    "  fields                               every field with its allowed values\n";

// Kept apart from kSettingsHelp so that PrintSettingsHelp can put the registered subcommands
// between the two, directly below the built-in ones.
constexpr const char* kSettingsHelpTail =
    "\n"
    "Fields are named as in the record: dmPrintQuality, dmPaperWidth, RasterPower,\n"
    "JobType, ConfigurationName, ColorCount, ColorMap[3].Speed, ...; values with\n"
    "names also take the name (JobType=Raster, dmPaperSize=A4, DitherMode=Jarvis).\n"
    "Setting a public member (dm...) also sets its dmFields bit.\n"
    "'orvale settings SUBCOMMAND --help' describes a subcommand.\n";

constexpr const char* kNewHelp =
    "Usage: orvale settings new -o FILE [--set FIELD=VALUE ...]\n"
    "\n"
    "Writes the default record to FILE (replacing it) with the given fields\n"
    "changed. A refused value writes nothing.\n";

constexpr const char* kShowHelp =
    "Usage: orvale settings show FILE\n"
    "       orvale settings show --default\n"
    "\n"
    "Prints every field of the settings file (or of the default record) as JSON:\n"
    "texts as strings, the colour map as a list of all 17 slots. A field with\n"
    "named values is followed by its name (\"JobType\": 1, \"JobTypeName\": \"Raster\").\n";

constexpr const char* kSetHelp =
    "Usage: orvale settings set FILE FIELD=VALUE ...\n"
    "\n"
    "Changes fields of a settings file in place. Either every change is taken\n"
    "or, when one is refused, the file stays as it was.\n";

constexpr const char* kFieldsHelp =
    "Usage: orvale settings fields\n"
    "\n"
    "Lists every field of the record with its offset, width, allowed values\n"
    "(numbers, and names where the values have them), its meaning and its unit.\n";

std::u16string WidePath(const std::string& path) { return platform::Utf8ToUtf16(path); }

// Only a failed save counts as a failed run; every other error, such as a file that cannot be
// loaded, returns the usage status.
int SettingsFileFailure(const std::string& path, SettingsFileError error) {
    std::cerr << "orvale: " << path << ": " << SettingsFileMessageUtf8(error) << "\n";
    return error == SettingsFileError::kSaveFailed ? kExitFailed : kExitUsage;
}

// Loads a settings file against the default record's layout version.
std::optional<JobRecord> LoadOrReport(const std::string& path, int& status) {
    JobRecord record = DefaultJobRecord();
    const SettingsFileError error = LoadSettingsFile(WidePath(path).c_str(), record);
    if (error != SettingsFileError::kNone) {
        // `status` is written only on this path, so callers may read it as the exit code only when
        // no record comes back.
        status = SettingsFileFailure(path, error);
        return std::nullopt;
    }
    return record;
}

// The record goes to the file (a link followed, a pipe or "-" written in
// place); a failed write leaves the file as it was.
int SaveOrReport(const std::string& path, const JobRecord& record) {
    // The file is the record's memory image, byte for byte. Any change to the members of
    // JobRecord, their order or their padding therefore changes the file format.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    std::string error;
    OutputFailure failure = OutputFailure::kNone;
    if (WriteOutputBytes(path, std::span(bytes, sizeof record), error, &failure)) return kExitOk;
    std::cerr << "orvale: " << path << ": " << SettingsFileMessageUtf8(SettingsFileError::kSaveFailed) << " ("
              << (failure == OutputFailure::kFolder ? std::string("its folder cannot be written") : error) << ")\n";
    return kExitFailed;
}

// Arguments are read from left to right, so help or an error takes effect at the first one that
// calls for it. The file is written as the very last step, after every assignment has been
// accepted.
int RunNew(Args args) {
    std::optional<std::string> output;
    std::vector<std::string> assignments;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsHelp(arg)) {
            std::cout << kNewHelp;
            return kExitOk;
        }
        // This one test covers all the options that take a value, so each ++i below stays inside
        // the arguments. A new option with a value has to be added here too.
        if ((arg == "-o" || arg == "--output" || arg == "--set") && i + 1 >= args.size()) {
            return UsageError("settings new: " + arg + " needs a value");
        }
        if (arg == "-o" || arg == "--output") {
            // A repeated -o replaces the earlier path, while each --set is added to the list in
            // the order given. The next argument is taken as it is, even when it starts with a
            // dash.
            output = args[++i];
        } else if (arg == "--set") {
            assignments.push_back(args[++i]);
        } else {
            return UsageError("settings new: unexpected argument '" + arg + "' (see 'orvale settings new --help')");
        }
    }
    if (!output) return UsageError("settings new: no output file (-o FILE)");
    JobRecord record = DefaultJobRecord();
    // The changes go into a local copy of the default record, so returning on a refusal leaves
    // nothing behind, even if some assignments were already applied.
    if (auto refusal = ApplyAssignments(record, assignments)) return UsageError(*refusal);
    return SaveOrReport(*output, record);
}

int RunShow(Args args) {
    if (args.size() == 1 && IsHelp(args[0])) {
        std::cout << kShowHelp;
        return kExitOk;
    }
    if (args.size() != 1) return UsageError("settings show: expected one FILE or --default");
    JobRecord record = DefaultJobRecord();
    // The word --default is taken before any file of that name; such a file can be shown through a
    // path like ./--default.
    if (args[0] != "--default") {
        int status = kExitOk;
        auto loaded = LoadOrReport(args[0], status);
        if (!loaded) return status;
        record = *loaded;
    }
    std::cout << RecordToJson(record).dump(2) << "\n";
    return kExitOk;
}

int RunSet(Args args) {
    // Help is looked for in every position before the file is read, so asking for it never changes
    // a file.
    for (const auto& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kSetHelp;
            return kExitOk;
        }
    }
    // Two arguments are the least that makes sense: the file and one assignment. This also makes
    // args[0] and args.begin() + 1 below valid.
    if (args.size() < 2) return UsageError("settings set: expected FILE FIELD=VALUE ...");
    const std::string& path = args[0];
    const std::vector<std::string> assignments(args.begin() + 1, args.end());
    int status = kExitOk;
    auto record = LoadOrReport(path, status);
    if (!record) return status;
    // Every assignment works on the loaded copy, and the file is written only once all are
    // accepted. This order is what keeps the promise in kSetHelp that a refused change leaves the
    // file as it was.
    if (auto refusal = ApplyAssignments(*record, assignments)) return UsageError(*refusal);
    return SaveOrReport(path, *record);
}

int RunFields(Args args) {
    if (!args.empty()) {
        if (args.size() == 1 && IsHelp(args[0])) {
            std::cout << kFieldsHelp;
            return kExitOk;
        }
        return UsageError("settings fields: takes no arguments");
    }
    // The list is built from the same table of fields that carries their offsets and widths, so a
    // field added to RecordFields() shows up here without a change.
    for (const auto& field : RecordFields()) {
        const FieldMeaning meaning = MeaningOf(field);
        std::cout << field.name << "  offset " << field.offset << ", " << field.width << " bytes: "
                  << DescribeValueSet(field) << "\n    " << meaning.meaning;
        if (!meaning.unit.empty()) std::cout << "; unit: " << meaning.unit;
        // A dmBit of 0 marks a field that has no dmFields bit to set.
        if (field.dmBit != 0) std::cout << "; setting it sets its dmFields bit";
        std::cout << "\n";
    }
    return kExitOk;
}

// The help of the command, with the subcommands other files register.
void PrintSettingsHelp(std::ostream& out) {
    out << kSettingsHelp;
    for (const auto& s : Subcommands()) {
        if (s.command != "settings") continue;
        std::string line = "  " + s.name;
        // Pads the name so that the summary starts at column 39, where the summaries in
        // kSettingsHelp start: "  " and a four-letter name make 6 characters, filled up with 33
        // spaces. A line already 39 or longer grows by one, so a space still parts it from its
        // summary.
        line.resize(std::max<std::size_t>(line.size() + 1, 39), ' ');
        out << line << s.summary << "\n";
    }
    out << kSettingsHelpTail;
}

int RunSettings(Args args) {
    // Without arguments the help goes to the error stream with the usage status; when asked for,
    // it goes to standard output and counts as success.
    if (args.empty()) {
        PrintSettingsHelp(std::cerr);
        return kExitUsage;
    }
    const std::string& sub = args[0];
    // Drops the subcommand's name, so that each handler sees its own arguments from index 0. The
    // empty case has returned above, which subspan(1) needs.
    const Args rest = args.subspan(1);
    if (IsHelp(sub)) {
        PrintSettingsHelp(std::cout);
        return kExitOk;
    }
    // A new built-in subcommand needs its branch here and its own line in kSettingsHelp; neither
    // follows from the other.
    if (sub == "new") return RunNew(rest);
    if (sub == "show") return RunShow(rest);
    if (sub == "set") return RunSet(rest);
    if (sub == "fields") return RunFields(rest);
    return UsageError("settings: unknown subcommand '" + sub + "' (see 'orvale settings --help')");
}

// Building this object hands RunSettings over under the name "settings"; no other code here calls
// it.
const CommandRegistration reg{{"settings", "create, show and change settings files", &RunSettings}};

}  // namespace
}  // namespace orvale::tool
