// `orvale description`: build printer description files from their JSON
// source and show a file as the driver loads and corrects it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>
#include <windows.h>

#include <platform/wstring.h>

#include "command.h"
#include "common/description.h"
#include "spooler_setup.h"
#include "tools/recordjson/bounded_file.h"
#include "tools/recordjson/description_json.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

// Dispatches on the first argument to a build path and a show path, which share
// BuildDescriptionFile for turning JSON into the binary form and LoadPrinterDescription for
// reading it back. Build writes the output first, then loads it again to compare the loaded values
// with the source. Show takes either form and builds a JSON source into a temporary folder before
// loading it. Whoever loads a description releases it with LocalFree.
constexpr const char* kDescriptionHelp =
    "Usage: orvale description SUBCOMMAND [ARGS...]\n\n"
    "Printer description files: the machine's bed, margins, limits, colour\n"
    "description and forms, as the printer installation names them.\n\n"
    "Subcommands:\n"
    "  build SOURCE.json -o FILE   write the description file of a JSON source\n"
    "  show FILE                   print a description file as loaded and corrected (JSON)\n\n"
    "'orvale description SUBCOMMAND --help' describes a subcommand.\n";

constexpr const char* kBuildHelp =
    "Usage: orvale description build SOURCE.json -o FILE\n\n"
    "Writes the binary description file of a JSON source (a 256-byte header,\n"
    "then the variable data). Lengths are in micrometres. Keys: model, version,\n"
    "maxWidth, maxLength, margins [left, top, right, bottom], flags,\n"
    "maxResolution, maxScale, pens, maxCopies, maxPathPoints, colorInfo (30\n"
    "numbers or null), devicePixelsPerInch, forms (each name, width, length,\n"
    "margins), and the carried values value72, value84, value94, value228,\n"
    "rollWidth, rollLength, firstPart (hexadecimal bytes or null) and\n"
    "penEntries (numbers or null). Values the driver would correct are\n"
    "reported as notes. FILE is replaced only when the whole file is written.\n";

constexpr const char* kShowHelp =
    "Usage: orvale description show FILE\n\n"
    "Prints the description in FILE (a description file, or its JSON source,\n"
    "built first) as the driver loads it, with every correction applied, as\n"
    "JSON with the keys of a description source.\n"
    "A file the driver refuses is reported with the reason (exit status 2).\n";

std::u16string WidePath(const std::string& path) { return platform::Utf8ToUtf16(path); }

// Notes for the values the loader changes, so that a source's author sees
// what the driver will really use.
void ReportCorrections(const std::string& sourcePath, const std::string& outputPath) {
    std::string reason;
    const auto text = ReadFileAtMost(sourcePath, kDescriptionFileLimit, reason);
    // The output is already written by now, so a source that can't be read again only costs the
    // notes; the build still succeeds.
    if (!text) return;
    // The last two arguments turn exceptions off and let the source contain comments. A parse
    // failure gives a discarded value, tested below, instead of a throw.
    const nlohmann::json source = nlohmann::json::parse(text->begin(), text->end(), nullptr, false, true);
    PrinterDescription* loaded = LoadPrinterDescription(WidePath(outputPath).c_str());
    if (loaded == nullptr || source.is_discarded()) {
        // The load can succeed while the parse fails, so the description has to be released on
        // this path too.
        if (loaded != nullptr) LocalFree(loaded);
        return;
    }
    const nlohmann::json shown = DescriptionToJson(*loaded);
    LocalFree(loaded);
    // The walk goes over the loaded keys, so a source key that DescriptionToJson doesn't produce
    // gets no note.
    for (const auto& [key, value] : shown.items()) {
        // A missing key becomes null and is treated like an explicit null. The contains test must
        // come first, because reading an absent key of a const object is undefined.
        const nlohmann::json given = source.contains(key) ? source[key] : nlohmann::json();
        // A left-out value gets no note when it loads as null or an empty array, and a left-out
        // colorInfo gets none whatever it loads as. Any other default is reported: a missing key
        // that loads as 1 prints "loads as 1".
        if (given.is_null() && (value.is_null() || value == nlohmann::json::array() || key == "colorInfo")) continue;
        if (given != value) std::cerr << "orvale: note: '" << key << "' loads as " << value.dump() << "\n";
    }
}

int RunBuild(Args args) {
    if (!args.empty() && IsHelp(args[0])) {
        std::cout << kBuildHelp;
        return kExitOk;
    }
    std::string source;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (IsHelp(args[i])) {
            std::cout << kBuildHelp;
            return kExitOk;
        }
        if (args[i] == "-o" || args[i] == "--output") {
            if (i + 1 >= args.size()) return UsageError("description build: '-o' needs a file name");
            // Stepping i past the file name keeps the loop from taking it as the source. A
            // repeated -o replaces the earlier name.
            output = args[++i];
        } else if (source.empty() && (args[i].empty() || args[i][0] != '-')) {
            source = args[i];
        } else {
            return UsageError("description build: unexpected argument '" + args[i] + "' (see --help)");
        }
    }
    if (source.empty() || output.empty()) {
        return UsageError("description build: needs SOURCE.json and -o FILE (see --help)");
    }
    std::string error;
    if (!BuildDescriptionFile(source, output, error)) return UsageError("description build: " + error);
    // Has to follow a successful build, since it loads the file just written.
    ReportCorrections(source, output);
    return kExitOk;
}

int RunShow(Args args) {
    if (args.size() == 1 && IsHelp(args[0])) {
        std::cout << kShowHelp;
        return kExitOk;
    }
    if (args.size() != 1) return UsageError("description show: needs exactly one FILE (see --help)");
    // A JSON source is built into a file of its own first.
    std::string path = args[0];
    // Declared outside the if block so that it outlives the load of the file built inside it.
    TemporaryFolder built;
    std::string reason;
    // What cannot be read is left to the loader, which says why it refuses it.
    const auto bytes = ReadFileAtMost(path, kDescriptionFileLimit, reason);
    // The bytes are unsigned, as isspace requires. The empty iterator of an unread file is never
    // compared, because the next test checks bytes first.
    const auto first = bytes ? std::find_if(bytes->begin(), bytes->end(), [](std::uint8_t c) { return !std::isspace(c); })
                             : std::vector<std::uint8_t>::const_iterator{};
    // A first non-blank byte of '{' marks a JSON source. An empty or all-blank file goes to the
    // loader as it is.
    if (bytes && first != bytes->end() && *first == '{') {
        if (!built.Create()) return UsageError("description show: no temporary folder to build '" + path + "' in");
        path = (built.path / "description.bin").string();
        std::string error;
        // Builds from args[0], because path now names the output.
        if (!BuildDescriptionFile(args[0], path, error)) return UsageError("description show: " + error);
    }
    DescriptionFault fault = DescriptionFault::None;
    PrinterDescription* description =
        LoadPrinterDescription(WidePath(path).c_str(), &fault);
    if (description == nullptr) {
        return UsageError("description show: " + args[0] + " is refused: " +
                          std::string(DescribeDescriptionFault(fault)));
    }
    std::cout << DescriptionToJson(*description).dump(2) << "\n";
    LocalFree(description);
    return kExitOk;
}

int RunDescription(Args args) {
    if (args.empty()) {
        std::cerr << kDescriptionHelp;
        return kExitUsage;
    }
    if (IsHelp(args[0])) {
        std::cout << kDescriptionHelp;
        return kExitOk;
    }
    // Dropping the subcommand name lets each handler find its own arguments from index 0.
    if (args[0] == "build") return RunBuild(args.subspan(1));
    if (args[0] == "show") return RunShow(args.subspan(1));
    return UsageError("description: unknown subcommand '" + args[0] + "' (see 'orvale description --help')");
}

CommandRegistration reg{{"description", "build and show printer description files", &RunDescription}};

}  // namespace
}  // namespace orvale::tool
