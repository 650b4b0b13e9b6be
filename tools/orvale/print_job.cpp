#include "print_job.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <vector>

#include <platform/printhost.h>
#include <platform/thin_strokes.h>
#include <platform/wstring.h>
#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>

#include "command.h"
#include "common/description.h"
#include "common/merge.h"
#include "jobstream/tally.h"
#include "job_file.h"
#include "print_checks.h"
#include "print_input.h"
#include "print_piece.h"
#include "print_strokes.h"
#include "spooler_setup.h"
#include "tools/recordjson/output_file.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

namespace fs = std::filesystem;

PrintJobOutcome Failure(const std::string& message) { return {kExitFailed, message, 0, false, {}}; }
PrintJobOutcome InputError(const std::string& message) { return {kExitUsage, message, 0, false, {}}; }

// A page that tells the request's watcher which band is drawn next.
class WatchedPage : public printhost::PageSource {
public:
    WatchedPage(std::shared_ptr<const printhost::PageSource> page, std::size_t number, std::size_t count,
                const PrintJobRequest& request)
        : page_(std::move(page)), number_(number), count_(count), request_(request) {}
    std::span<const printhost::ThinStroke> PageStrokes() const override { return page_->PageStrokes(); }
    void RenderBand(const printhost::BandTarget& band) const override {
        request_.onBand(number_, count_, ++bands_, band);
        page_->RenderBand(band);
    }

private:
    std::shared_ptr<const printhost::PageSource> page_;
    std::size_t number_, count_;
    const PrintJobRequest& request_;
    mutable int bands_ = 0;
};

// The file this run's job became in the queue folder: the driver finishes
// it by renaming it to ".prn". Other runs may finish files in the same
// folder meanwhile; only this process's own rename names this job's file.
std::string OwnQueueFile(const fs::path& folder) {
    const std::vector<std::string> moved = platform::MovedFileHostPaths();
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const fs::path path(*it);
        std::error_code ec;
        if (path.extension() == ".prn" && fs::equivalent(path.parent_path(), folder, ec)) {
            return (folder / path.filename()).string();
        }
    }
    return {};
}

// A queue folder of the run's own: the driver finds its queue under
// %appdata%, so the run gets a private %appdata% whose queue folder is a
// link to DIR.
bool RedirectQueue(const std::string& dir, TemporaryFolder& appData, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return error = "--queue-dir '" + dir + "': not a folder that can be made", false;
    if (!appData.Create()) return error = "no temporary folder for the queue link: " + appData.reason, false;
    fs::create_directories(appData.path / "Orvale Laser", ec);
    fs::create_directory_symlink(fs::absolute(dir), appData.path / "Orvale Laser" / "PrintQueue", ec);
    if (ec) return error = "--queue-dir '" + dir + "': " + ec.message(), false;
    ::setenv("APPDATA", appData.path.c_str(), 1);
    return true;
}

// The record the driver will build for the job, for the resolution the
// pages are drawn at and for where the job goes.
std::optional<JobRecord> MergedRecord(const std::vector<BYTE>& devMode, DWORD& refused, std::string& error) {
    RunPrinterDescription opened;
    if (opened.handle() == nullptr || opened.description() == nullptr) {
        return error = "the printer's description cannot be loaded", std::nullopt;
    }
    JobRecord record{};
    SelectedForm selected{};
    const std::u16string device(kRunPrinterName);
    refused = BuildJobRecord(opened.handle(), opened.description(), device.c_str(),
                             devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devMode.data()), &record,
                             &selected);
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

// What the driver's last error says, in the words of the machine's user.
std::string ErrorText(DWORD error) {
    switch (error) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "not enough memory";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return "a folder it needs does not exist";
    case ERROR_ACCESS_DENIED: return "a file it needs cannot be written";
    case ERROR_CANNOT_MAKE: return "a temporary file cannot be made";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_WRITE_FAULT: return "a write failed";
    case ERROR_READ_FAULT: return "a read failed";
    case ERROR_HANDLE_EOF: return "a temporary file came back short";
    case ERROR_PRINT_CANCELLED: return "the job was cancelled";
    case ERROR_INVALID_PARAMETER: return "the page is wider than a row the driver can engrave";
    default: return "the driver's error";
    }
}

std::string RefusalText(const printhost::DriverRefusal& refusal) {
    std::string text = "the driver failed the job (" + refusal.call;
    if (refusal.page != 0) text += " on page " + std::to_string(refusal.page);
    return text + "): " + ErrorText(refusal.error) + " (error " + std::to_string(refusal.error) +
           "); nothing was sent";
}


// `strokes` follows the vectors (StrokeSummary).
std::string Summary(const jobstream::JobTally& job, std::size_t bytes, const std::string& strokes, const std::string& where) {
    const std::size_t rows = job.rasterRows(), vectors = job.vectors();
    return "printed " + Plural(job.pages(), "page", "pages") + ", " + Plural(bytes, "byte", "bytes") + ", " +
           Plural(rows, "raster row", "raster rows") + ", " + Plural(vectors, "vector", "vectors") + strokes + " -> " +
           where;
}

// The page with its bands checked for what they burn unannounced, when the
// job's settings call for a check.
std::shared_ptr<const printhost::PageSource> CheckedBands(std::shared_ptr<const printhost::PageSource> page,
                                                          const JobRecord& record, std::size_t number, int dpi,
                                                          std::vector<std::shared_ptr<const CheckedPage>>& checked) {
    if (BurnRuleFor(record) == BurnRule::None) return page;
    auto wrapped = std::make_shared<const CheckedPage>(std::move(page), BurnCheck(record, number, dpi));
    checked.push_back(wrapped);
    return wrapped;
}

// The strokes of the printed pages, each on the page the driver's surface
// holds for it (pages of other pieces than the first have surfaces of
// their own).
StrokeCounts JobStrokes(const std::vector<std::shared_ptr<const printhost::PageSource>>& pages, const JobRecord& record,
                        const printhost::PrintOutcome& outcome, const std::vector<SIZEL>& surfaces) {
    StrokeCounts counts;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        RECTL area{0, 0, outcome.surfaceSize.cx, static_cast<LONG>(outcome.gdiInfo.ulVertRes)};
        if (i < surfaces.size()) area = {0, 0, surfaces[i].cx, surfaces[i].cy};
        counts += CountStrokes(*pages[i], record, area);
    }
    return counts;
}

void AddPageWarnings(const std::vector<std::shared_ptr<const CheckedPage>>& checked, const StrokeCounts& strokes,
                     double hairlineMm, std::vector<std::string>& warnings) {
    for (const auto& page : checked) {
        if (auto warning = page->Check().Warning()) warnings.push_back(std::move(*warning));
    }
    if (std::string leftOut = LeftOutWarning(strokes, hairlineMm); !leftOut.empty()) warnings.push_back(leftOut);
}

// Whether two files hold the same bytes, compared a block at a time.
bool SameFileBytes(const fs::path& a, const fs::path& b) {
    std::ifstream one(a, std::ios::binary), two(b, std::ios::binary);
    if (!one || !two) return false;
    std::vector<char> x(std::size_t{1} << 16), y(x.size());
    for (;;) {
        one.read(x.data(), static_cast<std::streamsize>(x.size()));
        two.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (one.gcount() != two.gcount() || !std::equal(x.begin(), x.begin() + one.gcount(), y.begin())) return false;
        if (one.gcount() == 0 || one.eof() || two.eof()) return one.eof() == two.eof() && !one.bad() && !two.bad();
    }
}

// A job file counted a block at a time; false when it cannot be read.
bool CountJobFile(const fs::path& file, jobstream::JobTally& tally) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> block(std::size_t{1} << 16);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        tally.Add({reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::size_t>(in.gcount())});
    }
    return !in.bad();
}

// Standard input as a file the document readers can open (they read PDF
// pages as they need them).
bool CopyStandardInput(const fs::path& file, std::string& error) {
    std::ofstream out(file, std::ios::binary);
    out << std::cin.rdbuf();
    out.close();
    if (!out || std::cin.bad()) return error = "standard input cannot be read", false;
    return true;
}

}  // namespace

// The queue folder the driver uses: %appdata%\Orvale Laser\PrintQueue.
std::vector<std::string> RefusedFieldNames(DWORD mask) {
    static const struct {
        DWORD bit;
        const char* name;
    } kNames[] = {
        {DM_ORIENTATION, "DM_ORIENTATION"}, {DM_PAPERSIZE, "DM_PAPERSIZE"},
        {DM_PAPERLENGTH, "DM_PAPERLENGTH"}, {DM_PAPERWIDTH, "DM_PAPERWIDTH"},
        {DM_SCALE, "DM_SCALE"},             {DM_COPIES, "DM_COPIES"},
        {DM_PRINTQUALITY, "DM_PRINTQUALITY"}, {DM_YRESOLUTION, "DM_YRESOLUTION"},
        {DM_FORMNAME, "DM_FORMNAME"},
    };
    std::vector<std::string> names;
    for (const auto& n : kNames) {
        if ((mask & n.bit) != 0) names.push_back(n.name);
    }
    return names;
}

std::filesystem::path QueueFolder() {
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

PrintJobOutcome RunPrintJob(const PrintJobRequest& r) {
    std::string error;
    const bool toStdout = r.output == "-";
    TemporaryFolder builtDescription;
    const auto descriptionPath = PrepareDescription(r.description, builtDescription, error);
    if (!descriptionPath) return InputError(error);
    TemporaryFolder appData;
    if (r.queueDir && !RedirectQueue(*r.queueDir, appData, error)) return InputError(error);
    SetRegionalValues(r.country, r.measure);
    if (r.time) platform::FixLocalTime(*r.time);

    // The port writes beside the file the output leads to, which is replaced
    // only by a whole job; a pipe, a device or standard output gets the job
    // once it is whole.
    TemporaryFolder scratch;
    fs::path portFile;
    const bool inPlace = IsWrittenInPlace(r.output);
    if (inPlace || r.input == "-") {
        if (!scratch.Create()) return Failure("no temporary folder for the port: " + scratch.reason);
    }
    if (inPlace) {
        portFile = scratch.path / "port.prn";
    } else {
        const fs::path target = OutputTarget(r.output);
        portFile = target.parent_path() / ("." + target.filename().string() + ".partial");
    }
    std::string input = r.input;
    if (r.input == "-") {
        input = (scratch.path / "standard-input").string();
        if (!CopyStandardInput(input, error)) return InputError(error);
    }
    struct Remove {
        fs::path path;
        ~Remove() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } removePortFile{portFile};

    // The summary counts each job as the port takes its bytes (by job id),
    // rather than reading the job back once it is written.
    std::map<DWORD, jobstream::JobTally> portTallies;
    RunPrinter printer(*descriptionPath, r.printerDevMode, platform::TestPort::File(portFile.string()));
    platform::SetTestPortTap(kRunPrinterName,
                             [&portTallies](DWORD job, std::span<const BYTE> bytes) { portTallies[job].Add(bytes); });
    if (!r.notInstalled && !InstallRunPrinter(error)) return Failure(error);
    DWORD refused = 0;
    const auto merged = MergedRecord(r.devMode, refused, error);
    if (!merged) return Failure(error);
    const int dpi = merged->dmPublic.dmPrintQuality;

    auto document = LoadPrintInput(input, dpi, r.hairlineMm, r.pages, error, {r.fit});
    if (!document) return InputError(error);
    // The piece of every page, checked before anything is written; what the
    // printer refused is said by name.
    auto pieces = PlanPieces(r, *document, dpi, error);
    if (!pieces) return Failure(error);
    if (pieces->refusal) return {kExitUsage, *pieces->refusal, 0, false, pieces->warnings};
    std::vector<std::string> warnings = pieces->warnings;
    warnings.insert(warnings.end(), document->notes.begin(), document->notes.end());

    printhost::PrintRequest request;
    request.printer = std::u16string(kRunPrinterName);
    request.documentName = platform::Utf8ToUtf16(r.documentName);
    request.devMode = pieces->devMode;
    request.resetBeforePage = pieces->resetBeforePage;
    std::vector<std::shared_ptr<const CheckedPage>> checked;
    for (std::size_t i = 0; i < document->pages.size(); ++i) {
        std::shared_ptr<const printhost::PageSource> page = document->pages[i];
        if (r.onBand) page = std::make_shared<WatchedPage>(page, i + 1, document->pages.size(), r);
        page = CheckedBands(page, *merged, r.pages ? static_cast<std::size_t>((*r.pages)[i]) : i + 1, dpi, checked);
        if (EngravesHairlines(*merged)) page = WithHairlinesEngraved(page);
        request.pages.push_back(page);
    }

    // With a queue folder of the run's own the job is reported where the
    // user put it, not by the link the driver goes through.
    const fs::path queue = r.queueDir ? fs::path(*r.queueDir) : QueueFolder();
    // %appdata% always exists on Windows; the driver makes only its own
    // folders below it.
    std::error_code ignored;
    if (!r.queueDir) fs::create_directories(queue.parent_path().parent_path(), ignored);
    const printhost::PrintOutcome outcome = printhost::PrintDocument(request);
    if (outcome.stoppedAt != printhost::PrintStage::Done) {
        return Failure(std::string(StageName(outcome.stoppedAt)) + " (error " + std::to_string(outcome.error) + ")");
    }
    if (outcome.refusal) return Failure(RefusalText(*outcome.refusal));
    if (!outcome.startDoc) return Failure("the driver refused to start the document (DrvStartDoc)");
    for (std::size_t i = 0; i < outcome.pageResults.size(); ++i) {
        if (!outcome.pageResults[i]) return Failure("the driver failed page " + std::to_string(i + 1));
    }

    const std::string queued = OwnQueueFile(queue);
    const std::vector<platform::SpooledJob> jobs = platform::TestPrinterJobs(kRunPrinterName);
    const bool toLaser = merged->SendToLaser != 0;
    fs::path jobFile;
    std::string where;
    if (toLaser) {
        if (jobs.empty() || jobs.back().state != platform::JobState::Printed) {
            return Failure("the printer port refused the job" + (toStdout ? std::string() : " ('" + r.output + "' cannot be written)"));
        }
        jobFile = portFile;
        where = toStdout ? "standard output" : r.output;
        if (!queued.empty()) where += " and the print queue (" + queued + ")";
    } else {
        if (queued.empty()) return Failure("SendToLaser is off and the job did not reach the print queue");
        jobFile = queued;
        where = "the print queue only (" + queued + "; SendToLaser is off, no port file)";
    }
    // The job is named as the user knows it: the output, not the port's
    // file beside it that becomes the output only once the job is whole.
    const std::string jobName = toLaser ? (toStdout ? std::string("standard output") : r.output) : queued;
    // The job the port took was counted as it was written; a job only in
    // the print queue is counted from its file.
    jobstream::JobTally queueTally;
    jobstream::JobTally& job = toLaser ? portTallies[jobs.back().id] : queueTally;
    if (!toLaser && !CountJobFile(jobFile, queueTally)) return Failure("the job is incomplete: '" + jobName + "'");
    if (job.bytes() == 0) {
        return Failure("the driver sent nothing" + (toLaser && !toStdout ? " ('" + r.output + "' is not written)" : std::string()));
    }
    if (!job.Finish()) return Failure("the job is incomplete: " + DecodeFailure(jobName, job.error()));
    // The job manager's copy is the machine's job byte for byte; a queue
    // folder that filled up (or refused the file) is said, not hidden.
    if (toLaser && merged->SendToManager != 0 && !job.firmware()) {
        if (queued.empty()) {
            where += "; the print queue did not get the job (its folder is full or cannot be written)";
        } else if (!SameFileBytes(queued, jobFile)) {
            where += "; the print queue's copy is incomplete (its folder filled up)";
        }
    }
    if (toLaser && !PlaceFinishedFile(portFile, r.output, error)) return Failure(error);
    // A firmware job carries no page of the document.
    const StrokeCounts strokes =
        job.firmware() ? StrokeCounts{} : JobStrokes(document->pages, *merged, outcome, pieces->surfaces);
    if (!job.firmware()) AddPageWarnings(checked, strokes, r.hairlineMm, warnings);
    return {kExitOk,
            Summary(job, job.bytes(), job.firmware() ? std::string() : StrokeSummary(strokes), where),
            job.pages(),
            toLaser,
            warnings,
            strokes.cut,
            strokes.engraved};
}

}  // namespace orvale::tool
