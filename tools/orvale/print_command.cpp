// `orvale print`: a document through the real rendering driver by way of
// the print host, on a spooler printer set up for the run, into a job file
// and the print queue.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include <platform/printhost.h>
#include <platform/thin_strokes.h>
#include <platform/wstring.h>
#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>

#include "command.h"
#include "common/description.h"
#include "common/merge.h"
#include "job_file.h"
#include "print_input.h"
#include "print_options.h"
#include "tools/recordjson/record_fields.h"
#include "spooler_setup.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

namespace fs = std::filesystem;

int Failure(const std::string& message) {
    std::cerr << "orvale: print: " << message << "\n";
    return kExitFailed;
}

int InputError(const std::string& message) { return UsageError("print: " + message); }

// Shows which page and band the driver is at, on one line of a terminal.
class ProgressPage : public printhost::StrokedPage {
public:
    ProgressPage(std::shared_ptr<const printhost::PageSource> page, std::size_t number, std::size_t count)
        : page_(std::move(page)), number_(number), count_(count) {}
    const std::vector<printhost::ThinStroke>& ThinStrokes() const override {
        static const std::vector<printhost::ThinStroke> none;
        const auto* stroked = dynamic_cast<const printhost::StrokedPage*>(page_.get());
        return stroked != nullptr ? stroked->ThinStrokes() : none;
    }
    void RenderBand(const printhost::BandTarget& band) const override {
        ++bands_;
        std::fprintf(stderr, "\rpage %zu of %zu, band %d (rows %ld to %ld)   ", number_, count_, bands_,
                     static_cast<long>(band.top), static_cast<long>(band.top + band.rows - 1));
        std::fflush(stderr);
        page_->RenderBand(band);
    }

private:
    std::shared_ptr<const printhost::PageSource> page_;
    std::size_t number_, count_;
    mutable int bands_ = 0;
};

// The queue folder the driver uses: %appdata%\Orvale Laser\PrintQueue.
fs::path QueueFolder() {
    fs::path appData;
    if (const char* a = std::getenv("APPDATA"); a != nullptr && *a != '\0') {
        appData = a;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x != '\0') {
        appData = x;
    } else if (const char* h = std::getenv("HOME"); h != nullptr) {
        appData = fs::path(h) / ".local" / "share";
    }
    return appData / "Orvale Laser" / "PrintQueue";
}

std::set<std::string> QueueFiles(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
}

// --queue-dir: the driver finds its queue under %appdata%, so the run gets
// a private %appdata% whose queue folder is a link to DIR.
bool RedirectQueue(const std::string& dir, TemporaryFolder& appData, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return error = "--queue-dir '" + dir + "': not a folder that can be made", false;
    if (!appData.Create()) return error = "no temporary folder for the queue link", false;
    fs::create_directories(appData.path / "Orvale Laser", ec);
    fs::create_directory_symlink(fs::absolute(dir), appData.path / "Orvale Laser" / "PrintQueue", ec);
    if (ec) return error = "--queue-dir '" + dir + "': " + ec.message(), false;
    ::setenv("APPDATA", appData.path.c_str(), 1);
    return true;
}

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
        std::memcpy(&record, file->data(), sizeof record);
    }
    if (auto refused = ApplyAssignments(record, o.sets)) return error = "--set: " + *refused, std::nullopt;
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(bytes, bytes + sizeof record);
}

// The record the driver will build for the job, for the resolution the
// pages are drawn at and for where the job goes.
std::optional<JobRecord> MergedRecord(const std::vector<BYTE>& devMode, std::string& error) {
    RunPrinterDescription opened;
    if (opened.handle() == nullptr || opened.description() == nullptr) {
        return error = "the printer's description cannot be loaded", std::nullopt;
    }
    JobRecord record{};
    SelectedForm selected{};
    const std::u16string device(kRunPrinterName);
    BuildJobRecord(opened.handle(), opened.description(), device.c_str(),
                   devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devMode.data()), &record, &selected);
    return record;
}

const char* StageName(printhost::PrintStage stage) {
    switch (stage) {
    case printhost::PrintStage::OpenPrinter: return "the printer could not be opened";
    case printhost::PrintStage::LoadDriver: return "the rendering driver could not be loaded";
    case printhost::PrintStage::EnableDriver: return "the rendering driver refused to start";
    case printhost::PrintStage::EnablePDEV: return "the driver refused the job's settings (DrvEnablePDEV)";
    case printhost::PrintStage::EnableSurface: return "the driver could not make its surface (DrvEnableSurface)";
    case printhost::PrintStage::Done: break;
    }
    return "";
}

std::string Plural(std::size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string Summary(const jobstream::Job& job, std::size_t bytes, const std::string& where) {
    std::size_t rows = 0, vectors = 0;
    for (const auto& p : job.pages) {
        rows += p.rows.size();
        vectors += p.vectors.size();
    }
    return "printed " + Plural(job.pages.size(), "page", "pages") + ", " + Plural(bytes, "byte", "bytes") + ", " +
           Plural(rows, "raster row", "raster rows") + ", " + Plural(vectors, "vector", "vectors") + " -> " + where;
}

bool MoveInto(const fs::path& from, const std::string& output, std::string& error) {
    if (output == "-") {
        std::ifstream in(from, std::ios::binary);
        std::cout << in.rdbuf();
        std::cout.flush();
        if (!std::cout) return error = "standard output refused the job", false;
        return true;
    }
    std::error_code ec;
    fs::rename(from, output, ec);
    if (ec) return error = "'" + output + "': " + ec.message(), false;
    return true;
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
    const std::string input = options->input.value_or(SampleDocumentPath());
    const std::string inputName = fs::path(input).filename().string();
    const std::string output = options->output.value_or(fs::path(input).filename().replace_extension(".prn").string());
    const bool toStdout = output == "-";
    std::error_code folderCheck;
    if (!toStdout && fs::is_directory(output, folderCheck)) {
        return InputError("-o '" + output + "' is a folder; give the job's file name");
    }

    std::vector<BYTE> printerDevMode;
    if (options->printerDevMode) {
        auto bytes = ReadDevModeFile("--printer-devmode", *options->printerDevMode, error);
        if (!bytes) return InputError(error);
        printerDevMode = std::move(*bytes);
    }
    const auto devMode = DocumentDevMode(*options, error);
    if (!devMode) return InputError(error);
    TemporaryFolder builtDescription;
    const auto descriptionPath = PrepareDescription(options->description, builtDescription, error);
    if (!descriptionPath) return InputError(error);
    TemporaryFolder appData;
    if (options->queueDir && !RedirectQueue(*options->queueDir, appData, error)) return InputError(error);
    SetRegionalValues(options->country, options->measure);
    if (options->time) platform::FixLocalTime(*options->time);

    // The port writes beside the output, which is replaced only by a whole job.
    TemporaryFolder scratch;
    fs::path portFile;
    if (toStdout) {
        if (!scratch.Create()) return Failure("no temporary folder for the port");
        portFile = scratch.path / "port.prn";
    } else {
        portFile = fs::path(output).parent_path() / ("." + fs::path(output).filename().string() + ".partial");
    }
    struct Remove {
        fs::path path;
        ~Remove() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } removePortFile{portFile};

    RunPrinter printer(*descriptionPath, std::move(printerDevMode), platform::TestPort::File(portFile.string()));
    if (!options->notInstalled && !InstallRunPrinter(error)) return Failure(error);
    const auto merged = MergedRecord(*devMode, error);
    if (!merged) return Failure(error);
    const int dpi = merged->dmPublic.dmPrintQuality;

    auto document = LoadPrintInput(input, dpi, options->pages, error);
    if (!document) return InputError(error);

    printhost::PrintRequest request;
    request.printer = std::u16string(kRunPrinterName);
    request.documentName = platform::Utf8ToUtf16(options->documentName.value_or(inputName));
    request.devMode = *devMode;
    const bool progress = !options->quiet && ::isatty(STDERR_FILENO) != 0;
    for (std::size_t i = 0; i < document->pages.size(); ++i) {
        if (progress) {
            request.pages.push_back(std::make_shared<ProgressPage>(document->pages[i], i + 1, document->pages.size()));
        } else {
            request.pages.push_back(document->pages[i]);
        }
    }

    // With --queue-dir the job is reported where the user put it, not by
    // the link the driver goes through.
    const fs::path queue = options->queueDir ? fs::path(*options->queueDir) : QueueFolder();
    // %appdata% always exists on Windows; the driver makes only its own
    // folders below it.
    std::error_code ignored;
    if (!options->queueDir) fs::create_directories(queue.parent_path().parent_path(), ignored);
    const std::set<std::string> queuedBefore = QueueFiles(queue);
    const printhost::PrintOutcome outcome = printhost::PrintDocument(request);
    if (progress) std::fputc('\n', stderr);
    if (outcome.stoppedAt != printhost::PrintStage::Done) {
        return Failure(std::string(StageName(outcome.stoppedAt)) + " (error " + std::to_string(outcome.error) + ")");
    }
    for (std::size_t i = 0; i < outcome.pageResults.size(); ++i) {
        if (!outcome.pageResults[i]) return Failure("the driver failed page " + std::to_string(i + 1));
    }

    std::string queued;
    for (const std::string& name : QueueFiles(queue)) {
        if (!queuedBefore.count(name) && fs::path(name).extension() == ".prn") queued = (queue / name).string();
    }
    const std::vector<platform::SpooledJob> jobs = platform::TestPrinterJobs(kRunPrinterName);
    const bool toLaser = merged->SendToLaser != 0;
    fs::path jobFile;
    std::string where;
    if (toLaser) {
        if (jobs.empty() || jobs.back().state != platform::JobState::Printed) {
            return Failure("the printer port refused the job" + (toStdout ? std::string() : " ('" + output + "' cannot be written)"));
        }
        jobFile = portFile;
        where = toStdout ? "standard output" : output;
        if (!queued.empty()) where += " and the print queue (" + queued + ")";
    } else {
        if (queued.empty()) return Failure("SendToLaser is off and the job did not reach the print queue");
        jobFile = queued;
        where = "the print queue only (" + queued + "; SendToLaser is off, no port file)";
    }
    const auto bytes = ReadJobFile(jobFile.string());
    jobstream::Job job;
    jobstream::DecodeError decodeError;
    if (!bytes || !jobstream::DecodeWholeJob(*bytes, job, decodeError)) {
        return Failure("the job is incomplete: " + (bytes ? DecodeFailure(jobFile.string(), decodeError) : jobFile.string()));
    }
    if (toLaser && !MoveInto(portFile, output, error)) return Failure(error);
    (toStdout ? std::cerr : std::cout) << Summary(job, bytes->size(), where) << "\n";
    return kExitOk;
}

const CommandRegistration reg{{"print", "print a PDF or JSON page description through the driver", &RunPrint}};

}  // namespace
}  // namespace orvale::tool
