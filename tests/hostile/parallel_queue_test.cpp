// Several orvale print runs into one print-queue folder at once: each
// summary names the file its own job became, never another run's.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using ParallelQueue = HostileRun;

TEST_F(ParallelQueue, EachSummaryNamesItsOwnJobsFile) {
    // The same clock for every run: their files start under the same name
    // and the driver moves each on to the next free millisecond.
    constexpr int kRuns = 8;
    std::string script = "cd " + ShellQuote(folder_.path().string()) + " && export APPDATA=" +
                         ShellQuote((folder_ / "appdata").string()) + " && for i in $(seq 1 " +
                         std::to_string(kRuns) + "); do " + ShellQuote(std::string(ORVALE_BINARY_DIR) + "/orvale") +
                         " print --quiet --queue-dir q --time 2026-12-17T15:48:33 --document-name run$i -o run$i.prn"
                         " >summary$i.txt 2>&1 & done; wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::set<std::string> named;
    for (int i = 1; i <= kRuns; ++i) {
        const std::string summary = Read("summary" + std::to_string(i) + ".txt");
        const std::string marker = "and the print queue (";
        const std::size_t at = summary.find(marker);
        ASSERT_NE(at, std::string::npos) << summary;
        const std::size_t from = at + marker.size();
        const std::string file = summary.substr(from, summary.find(')', from) - from);
        named.insert(file);
        // The queue file named is this run's job: the same bytes as its port
        // file, whose PJL job name is this run's document.
        const std::string queued = Read(file);
        EXPECT_EQ(queued, Read("run" + std::to_string(i) + ".prn")) << "run " << i << " named " << file;
        EXPECT_NE(queued.find("@PJL JOB NAME=run" + std::to_string(i) + "\r\n"), std::string::npos) << file;
    }
    EXPECT_EQ(named.size(), static_cast<std::size_t>(kRuns));
}

}  // namespace
}  // namespace orvale::test
