// Smaller faults a user meets: what the renderer leaves out is said, a
// byte-order mark is read past, a full queue folder and a save that cannot
// start are reported.
#include <filesystem>

#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using SmallerFaults = HostileRun;

// Poppler follows forms 100 deep; the page's square and red hairline sit
// 120 deep and are not drawn, which the warning names with the page.
TEST_F(SmallerFaults, FormsNestedTooDeepAreAWarningNamingThePage) {
    const std::string pdf = Fixture("forms-nested-120.pdf");
    const RunResult r = Orvale("print --quiet --set SendToManager=0 " + pdf + " -o job.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("forms-nested-120.pdf': page 1: forms nested deeper than 100 levels are not drawn"),
              std::string::npos)
        << r.err;
}

// An image of 1 x 2147483647 pixels in a few bytes: left out with a warning
// instead of minutes of reading and scaling rows; the page prints.
TEST_F(SmallerFaults, AnImageOfTwoBillionRowsIsLeftOutWithAWarning) {
    const std::string pdf = Fixture("image-one-by-two-billion.pdf");
    const RunResult r = Orvale("print --quiet --set SendToManager=0 " + pdf + " -o job.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("page 1: an image of 1 x 2147483647 pixels is too large to draw; it is left out"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("1 vector"), std::string::npos) << r.out;
}

TEST_F(SmallerFaults, AJsonPageWithAByteOrderMarkIsRead) {
    const std::string page = Fixture("page-with-bom.json");
    const RunResult r = Orvale("print --quiet --set SendToManager=0 " + page + " -o job.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("10 raster rows"), std::string::npos) << r.out;
}

// A queue folder already over its 100 MiB (a sparse file) takes no job;
// the summary says so instead of naming only the port file.
TEST_F(SmallerFaults, AFullPrintQueueIsReportedInTheSummary) {
    std::filesystem::create_directory(folder_ / "q");
    { std::ofstream(folder_ / "q" / "01012026000000000.prn"); }
    std::filesystem::resize_file(folder_ / "q" / "01012026000000000.prn", std::uintmax_t{200} << 20);
    const RunResult r = Orvale("print --quiet --queue-dir q -o job.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("-> job.prn; the print queue did not get the job (its folder is full or cannot be written)"),
              std::string::npos)
        << r.out;
}

// /proc takes no new file: the save fails and says so (exit status 1),
// rather than that the file cannot be opened.
TEST_F(SmallerFaults, ASaveIntoAFolderThatCannotBeWrittenSaysTheSaveFailed) {
    const RunResult r = Orvale("settings new -o /proc/orvale-settings.DAT");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("/proc/orvale-settings.DAT: Fail to save data in the file! (its folder cannot be written)"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace orvale::test
