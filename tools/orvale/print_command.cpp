// `orvale print`: the command line of one print job (print_job.h does the
// printing).
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "command.h"
#include "print_job.h"
#include "print_options.h"
#include "tools/recordjson/record_fields.h"
#include "spooler_setup.h"
#include "tools/recordjson/output_file.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

namespace fs = std::filesystem;

int InputError(const std::string& message) { return UsageError("print: " + message); }

// The document's DEVMODE: the file as given, or a record (the file's, the
// sample's or the default one) with the --set fields changed.
std::optional<std::vector<BYTE>> DocumentDevMode(const PrintOptions& o, std::string& error) {
    std::optional<std::vector<BYTE>> file;
    if (o.devMode) {
        file = ReadDevModeFile("--devmode", *o.devMode, error);
        if (!file) return std::nullopt;
        if (o.sets.empty()) return file;
    }
    JobRecord record = o.input ? DefaultJobRecord() : SampleRecord();
    if (file) {
        if (file->size() < sizeof(JobRecord)) {
            return error = "--set needs the whole job settings record in --devmode ('" + *o.devMode + "' holds " +
                           std::to_string(file->size()) + " bytes)",
                   std::nullopt;
        }
        // The fields are set in the record's own layout; a file whose header
        // names another one would hand the driver a record that claims more
        // (or other) bytes than it holds.
        std::memcpy(&record, file->data(), sizeof record);
        if (record.dmPublic.dmSize != kPublicSize || record.dmPublic.dmDriverExtra != kPrivateSize) {
            return error = "--set needs the whole job settings record in --devmode ('" + *o.devMode +
                           "' says dmSize " + std::to_string(record.dmPublic.dmSize) + " and dmDriverExtra " +
                           std::to_string(record.dmPublic.dmDriverExtra) + "; the record has " +
                           std::to_string(kPublicSize) + " and " + std::to_string(kPrivateSize) + ")",
                   std::nullopt;
        }
    }
    if (auto refused = ApplyAssignments(record, o.sets)) return error = "--set: " + *refused, std::nullopt;
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(bytes, bytes + sizeof record);
}

// The piece follows the document's pages unless the settings give one:
// --piece, a --set of a paper field, a --devmode file (its paper as it
// stands), or the built-in sample's own plate.
PieceRule PieceRuleOf(const PrintOptions& o) {
    if (!o.input || o.piece || o.devMode) return PieceRule::CheckedSettings;
    for (const std::string& set : o.sets) {
        const std::string field = set.substr(0, set.find('='));
        for (const char* paper : {"dmPaperSize", "dmPaperWidth", "dmPaperLength", "dmFormName"}) {
            if (strcasecmp(field.c_str(), paper) == 0) return PieceRule::CheckedSettings;
        }
    }
    return PieceRule::Pages;
}

// Shows which page and band the driver is at, on one line of a terminal.
void ShowProgress(std::size_t page, std::size_t pages, int band, const printhost::BandTarget& target) {
    std::fprintf(stderr, "\rpage %zu of %zu, band %d (rows %ld to %ld)   ", page, pages, band,
                 static_cast<long>(target.top), static_cast<long>(target.top + target.rows - 1));
    std::fflush(stderr);
}

int RunPrint(Args args) {
    for (const auto& a : args) {
        if (IsHelp(a)) {
            std::cout << kPrintHelp;
            return kExitOk;
        }
    }
    std::string error;
    const auto options = ParsePrintOptions(args, error);
    if (!options) return InputError(error);
    PrintJobRequest request;
    request.input = options->input.value_or(SampleDocumentPath());
    // A document read from standard input goes to standard output unless
    // -o names a file.
    const bool fromStdin = request.input == "-";
    const std::string inputName = fromStdin ? "standard input" : fs::path(request.input).filename().string();
    request.output = options->output.value_or(
        fromStdin ? std::string("-") : fs::path(request.input).filename().replace_extension(".prn").string());
    const bool toStdout = request.output == "-";
    std::error_code folderCheck;
    if (!toStdout && fs::is_directory(OutputTarget(request.output), folderCheck)) {
        return InputError("-o '" + request.output + "' is a folder; give the job's file name");
    }
    if (options->printerDevMode) {
        auto bytes = ReadDevModeFile("--printer-devmode", *options->printerDevMode, error);
        if (!bytes) return InputError(error);
        request.printerDevMode = std::move(*bytes);
    }
    const auto devMode = DocumentDevMode(*options, error);
    if (!devMode) return InputError(error);
    request.devMode = *devMode;
    request.description = options->description;
    request.documentName = options->documentName.value_or(inputName);
    request.time = options->time;
    request.queueDir = options->queueDir;
    request.country = options->country;
    request.measure = options->measure;
    request.pages = options->pages;
    request.notInstalled = options->notInstalled;
    request.crop = options->crop;
    request.fit = options->fit;
    request.piece = PieceRuleOf(*options);
    if (options->hairlineMm) request.hairlineMm = *options->hairlineMm;
    const bool progress = !options->quiet && ::isatty(STDERR_FILENO) != 0;
    if (progress) request.onBand = ShowProgress;

    const PrintJobOutcome outcome = RunPrintJob(request);
    if (progress) std::fputc('\n', stderr);
    for (const auto& warning : outcome.warnings) std::cerr << "orvale: print: warning: " << warning << "\n";
    if (outcome.status == kExitUsage) return InputError(outcome.message);
    if (outcome.status != kExitOk) {
        std::cerr << "orvale: print: " << outcome.message << "\n";
        return outcome.status;
    }
    (toStdout ? std::cerr : std::cout) << outcome.message << "\n";
    return kExitOk;
}

const CommandRegistration reg{{"print", "print a PDF, JSON page description, image or SVG drawing through the driver", &RunPrint}};

}  // namespace
}  // namespace orvale::tool
