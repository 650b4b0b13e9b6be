// The summary of a print run counted while the port takes the job: it says
// what the written job holds, as the decoder reads it, and a port that
// fails midway (it writes as it goes) is reported as a failure, never as a
// printed job, and leaves the output as it was.
#include <gtest/gtest.h>

#include <platform_test/spooler_control.h>

#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "command.h"
#include "common/record.h"
#include "jobstream/job.h"
#include "jobstream/tally.h"
#include "print_job.h"
#include "tests/record/scratch_folder.h"
#include "tools/recordjson/record_fields.h"

namespace orvale::test {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page of fills and an image (raster rows) and strokes (vectors).
constexpr const char* kPages = R"({"units": "mm", "pages": [
  {"items": [{"fill": [10, 10, 30, 5], "color": [0, 0, 0]},
             {"stroke": [[5, 5], [95, 5], [95, 45], [5, 45]], "color": [255, 0, 0], "closed": true},
             {"stroke": [[20, 20], [40, 30]], "color": [0, 0, 255]}]},
  {"items": [{"fill": [0, 0, 20, 20], "color": [80, 80, 80]}]}]})";

class PrintTally : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ClearWritePrinterFaults();
        std::ofstream(folder_ / "pages.json") << kPages;
    }
    void TearDown() override { platform::ClearWritePrinterFaults(); }

    tool::PrintJobRequest Request(const std::string& input) const {
        tool::PrintJobRequest r;
        r.input = input;
        r.output = (folder_ / "out.prn").string();
        r.documentName = "Tally";
        r.queueDir = (folder_ / "queue").string();
        r.time = SYSTEMTIME{2026, 12, 5, 18, 10, 30, 0, 0};
        return r;
    }

    ScratchFolder folder_;
};

// "printed N pages, N bytes, N raster rows, N vectors -> ...".
struct SummaryFigures {
    std::size_t pages = 0, bytes = 0, rows = 0, vectors = 0;
};
bool ParseSummary(const std::string& line, SummaryFigures& f) {
    static const std::regex kLine(R"(^printed (\d+) pages?, (\d+) bytes?, (\d+) raster rows?, (\d+) vectors?(,| -> ))");
    std::smatch m;
    if (!std::regex_search(line, m, kLine)) return false;
    f = {std::stoul(m[1]), std::stoul(m[2]), std::stoul(m[3]), std::stoul(m[4])};
    return true;
}

// The job's settings with `assignments` (FIELD=VALUE) made.
std::vector<BYTE> DevModeWith(const std::vector<std::string>& assignments) {
    common::JobRecord record = common::DefaultJobRecord();
    EXPECT_FALSE(tool::ApplyAssignments(record, assignments).has_value());
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return {bytes, bytes + sizeof record};
}

// The only .prn file in a folder.
std::filesystem::path OnlyJobIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() == ".prn") found.push_back(e.path());
    }
    EXPECT_EQ(found.size(), 1u) << folder;
    return found.empty() ? std::filesystem::path() : found.front();
}

// The summary of jobs that go to the port (counted as written) and of one
// that goes only to the print queue (counted from its file).
TEST_F(PrintTally, TheSummarySaysWhatTheWrittenJobHolds) {
    std::mt19937 random(42);
    const std::string json = (folder_ / "pages.json").string();
    const struct {
        std::string input;
        std::vector<std::string> settings;
    } runs[] = {
        {json, {}},
        {std::string(ORVALE_DATA_DIR) + "/samples/nameplate.pdf", {}},
        {json, {"SendToLaser=0"}},
    };
    for (const auto& run : runs) {
        const std::string& input = run.input;
        std::filesystem::remove_all(folder_ / "queue");
        tool::PrintJobRequest request = Request(input);
        if (!run.settings.empty()) request.devMode = DevModeWith(run.settings);
        const tool::PrintJobOutcome outcome = tool::RunPrintJob(request);
        ASSERT_EQ(outcome.status, tool::kExitOk) << input << ": " << outcome.message;
        EXPECT_EQ(outcome.toLaser, run.settings.empty()) << outcome.message;
        SummaryFigures said;
        ASSERT_TRUE(ParseSummary(outcome.message, said)) << outcome.message;

        const std::string written = ReadAll(outcome.toLaser ? folder_ / "out.prn" : OnlyJobIn(folder_ / "queue"));
        const std::vector<std::uint8_t> bytes(written.begin(), written.end());
        jobstream::Job job;
        jobstream::DecodeError error;
        ASSERT_TRUE(jobstream::DecodeWholeJobLayout(bytes, job, error)) << error.message;
        std::size_t rows = 0, vectors = 0;
        for (const auto& page : job.pages) {
            rows += page.rows.size();
            vectors += page.vectors.size();
        }
        EXPECT_GT(said.pages, 0u) << input;
        EXPECT_EQ(said.pages, job.pages.size()) << input;
        EXPECT_EQ(said.bytes, bytes.size()) << input;
        EXPECT_EQ(said.rows, rows) << input;
        EXPECT_EQ(said.vectors, vectors) << input;
        EXPECT_GT(rows, 0u) << input;
        EXPECT_GT(vectors, 0u) << input;
        EXPECT_EQ(outcome.pages, job.pages.size());

        // The same job in pieces cut anywhere counts the same.
        for (int n = 0; n < 5; ++n) {
            std::uniform_int_distribution<std::size_t> size(1, n == 0 ? 7 : 70000);
            jobstream::JobTally tally;
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t piece = std::min(size(random), bytes.size() - at);
                tally.Add(std::span(bytes).subspan(at, piece));
                at += piece;
            }
            ASSERT_TRUE(tally.Finish()) << tally.error().message;
            EXPECT_EQ(std::make_tuple(said.pages, said.bytes, said.rows, said.vectors),
                      std::make_tuple(tally.pages(), tally.bytes(), tally.rasterRows(), tally.vectors()));
        }
    }
}

// The spooler takes every byte but its file port cannot write them all (a
// full disk), or WritePrinter fails or writes short midway: the run fails,
// says why, and out.prn keeps what it held.
TEST_F(PrintTally, APortThatFailsMidwayIsAFailedRunAndTheOutputStays) {
    const std::string sample = std::string(ORVALE_DATA_DIR) + "/samples/nameplate.pdf";
    const tool::PrintJobOutcome whole = tool::RunPrintJob(Request(sample));
    ASSERT_EQ(whole.status, tool::kExitOk) << whole.message;
    const std::size_t size = ReadAll(folder_ / "out.prn").size();
    ASSERT_GT(size, 32768u) << "more than one load of the driver's output buffer";
    const struct {
        const char* name;
        void (*set)(std::size_t);
        const char* message;
    } faults[] = {
        {"file port full", [](std::size_t n) { platform::FailFilePortAfterBytes(n); },
         "the printer port refused the job ('"},
        {"WritePrinter fails", [](std::size_t n) { platform::FailWritePrinterAfterBytes(n); },
         "the driver failed the job ("},
        {"WritePrinter writes short", [](std::size_t n) { platform::ShortWritePrinterAfterBytes(n); },
         "the driver failed the job ("},
    };
    for (const auto& fault : faults) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}, size / 2, size - 4096, size - 1}) {
            std::ofstream(folder_ / "out.prn", std::ios::binary | std::ios::trunc) << "old job";
            fault.set(at);
            const tool::PrintJobOutcome outcome = tool::RunPrintJob(Request(sample));
            platform::ClearWritePrinterFaults();
            EXPECT_EQ(outcome.status, tool::kExitFailed) << fault.name << " at " << at << ": " << outcome.message;
            EXPECT_EQ(outcome.message.rfind(fault.message, 0), 0u) << fault.name << " at " << at << ": " << outcome.message;
            EXPECT_EQ(outcome.message.find("printed"), std::string::npos) << outcome.message;
            EXPECT_EQ(ReadAll(folder_ / "out.prn"), "old job") << fault.name << " at " << at;
        }
    }
}

}  // namespace
}  // namespace orvale::test
