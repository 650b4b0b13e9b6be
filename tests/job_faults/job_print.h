// Printing one document through the print host for the failure tests, and
// what a failed job must leave: an error from the first call that refused,
// nothing at the port, a cancelled spooler job and no queue or pass file.
#pragma once

#include "jobstream/job.h"
#include "platform/printhost.h"
#include "tests/printhost_strokes/strokes_helpers.h"
#include "tests/render/render_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace orvale::test {

inline printhost::PrintOutcome PrintPages(const JobRecord& record,
                                          std::vector<std::shared_ptr<const printhost::PageSource>> pages) {
    printhost::PrintRequest request;
    request.printer = kTestPrinter;
    request.documentName = u"Faults";
    request.devMode = RecordBytes(record);
    request.pages = std::move(pages);
    return printhost::PrintDocument(request);
}

// A printer fixture whose temporary files (TMPDIR) go to a folder of its
// own, `temp_`, below the fixture's folder.
class PrivateTempFolder : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        temp_ = folder_ / "tmp";
        std::filesystem::create_directories(temp_);
        ::setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        PrinterFixture::TearDown();
    }
    std::filesystem::path temp_;
};

// Files a colour-mapped page leaves in the temporary folder.
inline std::size_t PassFilesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().filename().string().rfind("orv", 0) == 0;
    return n;
}

// The job failed cleanly: refused with `error` (or refused at its start),
// nothing at the port, the spooler job cancelled, no queue file.
inline ::testing::AssertionResult FailedCleanly(const printhost::PrintOutcome& out, DWORD error,
                                                const std::filesystem::path& queue) {
    if (out.stoppedAt == printhost::PrintStage::EnablePDEV || out.stoppedAt == printhost::PrintStage::EnableSurface) {
        if (!out.portBytes.empty()) return ::testing::AssertionFailure() << "refused at its start but sent bytes";
        return ::testing::AssertionSuccess();
    }
    if (out.stoppedAt != printhost::PrintStage::Done) return ::testing::AssertionFailure() << "stopped elsewhere";
    if (!out.refusal) return ::testing::AssertionFailure() << "no call refused the job";
    if (out.refusal->error != error)
        return ::testing::AssertionFailure() << out.refusal->call << " refused with error " << out.refusal->error;
    if (out.endDoc) return ::testing::AssertionFailure() << "DrvEndDoc answered TRUE";
    if (!out.portBytes.empty()) return ::testing::AssertionFailure() << out.portBytes.size() << " bytes at the port";
    const auto jobs = platform::TestPrinterJobs(kTestPrinter);
    if (jobs.empty() || jobs.back().state != platform::JobState::Cancelled)
        return ::testing::AssertionFailure() << "the spooler job was not cancelled";
    if (!FilesIn(queue).empty()) return ::testing::AssertionFailure() << "a queue file was left";
    return ::testing::AssertionSuccess();
}

}  // namespace orvale::test
