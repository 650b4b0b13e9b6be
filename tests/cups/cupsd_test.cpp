// The laser as a CUPS queue on a real cupsd of the test's own: installed
// with `orvale cups install`, printed to with lp and its options, the
// device file holding exactly what `orvale print` writes for the same PDF
// and settings; failing jobs write nothing and say why in the CUPS log;
// the PPD passes cupstestppd.
#include <gtest/gtest.h>

#include <regex>

#include <platform/wstring.h>

#include "common/settings_file.h"
#include "tests/cups/cups_server.h"
#include "tests/record/scratch_folder.h"

namespace orvale::test {

using namespace orvale::common;

namespace {

// Comes already quoted for the shell, unlike the two plain paths below, which callers have to
// quote themselves.
std::string Orvale() { return ShellQuote(std::string(ORVALE_BINARY_DIR) + "/orvale"); }
std::string Sample() { return std::string(ORVALE_DATA_DIR) + "/samples/nameplate.pdf"; }
std::string Quarne() { return std::string(ORVALE_DATA_DIR) + "/machines/quarne.json"; }

// The header's time stamp ("\e&yYYYYMMDDhhmmssD", once a page) is the only
// part of a job that depends on when it printed.
std::string MaskTimeStamps(const std::string& job, int& found) {
    // The 14 digits are four for the year and two each for month, day, hour, minute and second.
    // The pattern is static so that it is compiled only once.
    static const std::regex stamp("\x1b&y[0-9]{14}D");
    // Counted before the replacement, so the caller can tell a job without stamps from one whose
    // stamps were masked.
    found = static_cast<int>(std::distance(std::sregex_iterator(job.begin(), job.end(), stamp), std::sregex_iterator()));
    return std::regex_replace(job, stamp, "\x1b&yTIMESTAMPD");
}

// Compares two jobs byte for byte apart from their time stamps. At least one stamp must be found,
// or the masking has stopped matching the header. The sizes are asserted first because
// std::mismatch is given no end for the second string and would read past it if that were shorter.
void ExpectSameJob(const std::string& device, const std::string& printed) {
    ASSERT_FALSE(device.empty()) << "nothing reached the device";
    int inDevice = 0, inPrinted = 0;
    const std::string a = MaskTimeStamps(device, inDevice), b = MaskTimeStamps(printed, inPrinted);
    EXPECT_GE(inDevice, 1);
    EXPECT_EQ(inDevice, inPrinted);
    ASSERT_EQ(a.size(), b.size());
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(differ.first == a.end()) << "the jobs differ from byte " << (differ.first - a.begin());
}

// Keeps just the lines cupsd logged at error level, which start with "E ", to make a failure
// message readable in a log written at debug level.
std::string ErrorLines(const std::string& log) {
    std::istringstream in(log);
    std::string line, errors;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "E ") == 0) errors += line + "\n";
    }
    return errors;
}

class CupsdQueue : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests may count
    // on a running server and an installed queue called Laser.
    void SetUp() override {
        const std::string missing = MissingCupsPrograms();
        if (!missing.empty()) GTEST_SKIP() << "CUPS is not installed (missing " << missing << "; bash scripts/install-deps.sh installs it)";
        fs::create_directories(folder_ / "out");
        fs::permissions(folder_.path(), fs::perms(0755));
        ASSERT_TRUE(server_.Start());
        // Run through the server's Client so that CUPS_SERVER points the installer's CUPS commands
        // at the private server and not at the system's.
        const RunResult installed = server_.Client(
            Orvale() + " cups install --name Laser --device " + ShellQuote("file://" + Device().string()) +
            " --description " + ShellQuote(Quarne()) + " --data-dir " + ShellQuote((folder_ / "data").string()) +
            " --filter-dir " + ShellQuote((server_.ServerBin() / "filter").string()) + " --lib-dir " +
            ShellQuote((folder_ / "lib").string()));
        ASSERT_EQ(installed.status, 0) << installed.out;
        // CUPS runs the filter copied with its libraries, not the build's.
        ASSERT_EQ(fs::read_symlink(server_.ServerBin() / "filter" / "orvale-cups"), folder_ / "lib" / "orvale-cups");
    }

    // The tests read this whole file after each job and compare it with one expected job, so they
    // rely on a job replacing the output of the one before it.
    fs::path Device() const { return folder_ / "out" / "laser.prn"; }
    fs::path SettingsFolder() const { return folder_ / "data" / "Laser" / "settings"; }

    // `orvale print` of the same document with these arguments.
    std::string PrintedByOrvale(const std::string& arguments) {
        const RunResult run = RunOrvale("print " + ShellQuote(Sample()) + " -o " +
                                            ShellQuote((folder_ / "expected.prn").string()) + " " + arguments,
                                        {folder_.path(), folder_ / "stderr.txt"});
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadText(folder_ / "expected.prn");
    }

    ScratchFolder folder_;
    // Declared after folder_, whose path it takes. Destruction runs in reverse, so cupsd is
    // stopped before the folder object goes away.
    CupsServer server_{folder_.path()};
};

TEST_F(CupsdQueue, AJobReachesTheDeviceAsOrvalePrintWritesIt) {
    ASSERT_FALSE(server_.PrintAndWait("Laser", "-t 'Plate job' -n 2 -o RasterPower=80 -o PageSize=Custom.100x50mm "
                                               "-o DitherMode=FloydSteinberg -o VectorOrder=Optimize -o VectorSpeed=35 " +
                                                   ShellQuote(Sample()))
                     .empty());
    const std::string device = ReadText(Device());
    // The expected job sets by hand what the lp options above should have written. The 100 x 50 mm
    // piece is a user-defined size of 1000 x 500 tenths of a millimetre. The flags are given as
    // well, since the filter sets the copies flag (0x100, contained in 0x671F) on its record.
    ExpectSameJob(device, PrintedByOrvale("--document-name 'Plate job' --set RasterPower=80 --set dmPaperSize=256 "
                                          "--set dmPaperWidth=1000 --set dmPaperLength=500 --set DitherMode=2 "
                                          "--set VectorSortingOff=0 --set VectorSortMode=1 --set VectorSpeed=35 "
                                          "--set dmCopies=2 --set dmFields=0x671F"));
    EXPECT_NE(device.find("@PJL JOB NAME=Plate job"), std::string::npos) << "the job's title names the document";

    // A default of the queue's own (lpadmin writes it into the PPD), below
    // the job's options.
    const RunResult changed = server_.Client("lpadmin -p Laser -o RasterSpeed=20 -o VectorPower=10");
    ASSERT_EQ(changed.status, 0) << changed.out;
    ASSERT_FALSE(server_.PrintAndWait("Laser", "-t defaults -o VectorPower=60 " + ShellQuote(Sample())).empty());
    // The queue says 10 for VectorPower and the job 60, so 60 must win, while RasterSpeed comes
    // from the queue alone. Paper size 1 is Letter, the queue's default piece.
    ExpectSameJob(ReadText(Device()), PrintedByOrvale("--document-name defaults --set RasterSpeed=20 --set VectorPower=60 "
                                                      "--set dmCopies=1 --set dmPaperSize=1 --set dmFields=0x671F"));
    // "Default" is the choice that leaves the record as it is, so this takes the queue's two
    // values out again.
    ASSERT_EQ(server_.Client("lpadmin -p Laser -o RasterSpeed=Default -o VectorPower=Default").status, 0);

    // A job that starts from a settings file of the queue's folder.
    JobRecord wood = DefaultJobRecord();
    wood.RasterPower = 35;
    // Differs from the job's JobType=Raster on purpose: the outputs match only if the option is
    // applied after the file.
    wood.JobType = kJobCombined;
    wood.dmPublic.dmPrintQuality = wood.dmPublic.dmYResolution = 300;
    const fs::path woodFile = SettingsFolder() / "wood.DAT";
    // The folder is not created here; the installation must have made it.
    ASSERT_EQ(SaveSettingsFile(platform::Utf8ToUtf16(woodFile.string()).c_str(), wood), SettingsFileError::kNone);
    ASSERT_FALSE(server_.PrintAndWait("Laser", "-t wood -o orvale-settings=wood.DAT -o JobType=Raster " + ShellQuote(Sample())).empty());
    // Both sides start from the same settings file. The flags are taken from it plus DM_COPIES,
    // which the filter adds.
    ExpectSameJob(ReadText(Device()),
                  PrintedByOrvale("--document-name wood --devmode " + ShellQuote(woodFile.string()) +
                                  " --set JobType=Raster --set dmFields=" +
                                  std::to_string(wood.dmPublic.dmFields | DM_COPIES)));

    // The queue's PPD as CUPS keeps it passes cupstestppd too.
    const RunResult tested = server_.Client("cupstestppd " + ShellQuote((folder_ / "conf/ppd/Laser.ppd").string()));
    EXPECT_EQ(tested.status, 0) << tested.out;

    // Without --device the queue goes to the one machine on USB; the test
    // machine has none.
    const RunResult noDevice = server_.Client(Orvale() + " cups install --name Other --data-dir " +
                                              ShellQuote((folder_ / "data").string()) + " --filter-dir " +
                                              ShellQuote((server_.ServerBin() / "filter").string()));
    EXPECT_EQ(noDevice.status, 1);
    EXPECT_NE(noDevice.out.find("no machine found on USB ('lpinfo -v'); give --device URI"), std::string::npos) << noDevice.out;

    const RunResult removed = server_.Client(Orvale() + " cups uninstall --name Laser --data-dir " +
                                             ShellQuote((folder_ / "data").string()) + " --filter-dir " +
                                             ShellQuote((server_.ServerBin() / "filter").string()) + " --lib-dir " +
                                             ShellQuote((folder_ / "lib").string()));
    EXPECT_EQ(removed.status, 0) << removed.out;
    EXPECT_EQ(server_.Client("lpstat -v").out.find("Laser"), std::string::npos);
    // Looks at the link itself. Plain fs::exists follows links and would also report false for a
    // link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(server_.ServerBin() / "filter" / "orvale-cups")));
    // Laser is the last queue here, since the attempt to install Other was refused.
    EXPECT_FALSE(fs::exists(folder_ / "lib")) << "the filter's copies go with the last queue";
    EXPECT_TRUE(fs::exists(woodFile)) << "the queue's settings files stay";
}

TEST_F(CupsdQueue, AFailingJobWritesNothingAndSaysWhyInTheLog) {
    std::ofstream(folder_ / "broken.pdf") << "%PDF-1.4\nnot a PDF at all\n";
    // The filter runs as the user lp and needs read access, so that the job fails over the content
    // of the document and not over its permissions.
    fs::permissions(folder_ / "broken.pdf", fs::perms(0644));
    const struct {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"-o RasterPower=150 " + ShellQuote(Sample()), "RasterPower=150: RasterPower takes Default, 0, 10"},
        {"-o PageSize=Custom.800x100mm " + ShellQuote(Sample()), "PageSize=Custom.800x100mm: a piece of 800.0 x 100.0 mm does not fit on the bed of the machine"},
        {"-o orvale-settings=missing.DAT " + ShellQuote(Sample()), "orvale-settings=missing.DAT: "},
        {ShellQuote((folder_ / "broken.pdf").string()), "the document: "},
    };
    for (const auto& c : cases) {
        // Also returns once the job has stopped with errors, so a failing job does not use up the
        // whole waiting time.
        const std::string id = server_.PrintAndWait("Laser", c.arguments);
        ASSERT_FALSE(id.empty());
        // fs::file_size throws for a missing file, so the device file has to exist and be empty.
        EXPECT_EQ(fs::file_size(Device()), 0u) << c.arguments << ": nothing reaches the device";
        // cupsd writes its log a moment after the job's state.
        const std::string job = "[Job " + id.substr(id.rfind('-') + 1) + "] ";
        std::string log;
        std::size_t at = std::string::npos;
        // Looks at once and then every 100 ms, for about five seconds at most.
        for (int i = 0; i < 50 && at == std::string::npos; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            log = ReadText(server_.ErrorLog());
            // The log is shared by all the jobs, so the text is searched together with the job's
            // tag: the id "Laser-3" gives "[Job 3] ". Joined like this, the message must also
            // begin with the expected words.
            at = log.find(job + c.said);
        }
        ASSERT_NE(at, std::string::npos) << c.arguments << "\n" << ErrorLines(log);
        // Steps back to the start of the matching line to read its level letter. Finding no
        // earlier newline means the match is on the first line of the log.
        const auto lineStart = log.rfind('\n', at);
        EXPECT_EQ(log.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 3, "E ["), 0)
            << "the filter's ERROR: line is an error of the job in the log";
    }
    // The queue goes on with the next job.
    ASSERT_FALSE(server_.PrintAndWait("Laser", ShellQuote(Sample())).empty());
    // The failed jobs left the file empty, so this size can only come from the job just printed.
    // The number is a floor and not the expected length.
    EXPECT_GT(fs::file_size(Device()), 4096u);
}

// Checks the PPD straight from the program, before any queue has touched it. No server runs here,
// so the command sets CUPS_SERVERBIN itself instead of going through CupsServer::Client.
TEST(CupsPpd, ThePpdPassesCupstestppd) {
    const std::string missing = MissingCupsPrograms();
    if (!missing.empty()) GTEST_SKIP() << "CUPS is not installed (missing " << missing << "; bash scripts/install-deps.sh installs it)";
    ScratchFolder folder;
    // cupstestppd looks for the filter the PPD names in its filter folder.
    fs::create_directories(folder / "serverbin/filter");
    fs::create_symlink(std::string(ORVALE_BINARY_DIR) + "/orvale-cups", folder / "serverbin/filter/orvale-cups");
    const RunResult written = RunOrvale("cups ppd --description " + ShellQuote(Quarne()) + " -o " +
                                        ShellQuote((folder / "laser.ppd").string()));
    ASSERT_EQ(written.status, 0);
    const std::string command = "CUPS_SERVERBIN=" + ShellQuote((folder / "serverbin").string()) + " cupstestppd " +
                                ShellQuote((folder / "laser.ppd").string()) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, so the exit code may be read only after WIFEXITED has
    // confirmed a normal exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find(": PASS"), std::string::npos) << out;
}

}  // namespace
}  // namespace orvale::test
