// The filter as CUPS calls it, run by itself: its arguments, the PDF from a
// file or standard input, the job stream on standard output and CUPS's
// message lines; and `orvale cups` refusing what it cannot install.
#include <gtest/gtest.h>

#include <regex>

#include "tests/cups/cups_server.h"
#include "tests/record/scratch_folder.h"

namespace orvale::test {
namespace {

// The macro goes into a std::string first, because two string literals cannot be joined with +.
std::string Sample() { return std::string(ORVALE_DATA_DIR) + "/samples/nameplate.pdf"; }

// Each test gets its own scratch folder with a freshly generated laser.ppd. RunFilter reads a
// run's job and messages into its result before returning, so a later run in the same test may
// overwrite the files.
class Filter : public ::testing::Test {
protected:
    void SetUp() override {
        const RunResult written = RunOrvale("cups ppd -o " + ShellQuote(Ppd()) + " --settings-folder " +
                                            ShellQuote((folder_ / "settings").string()));
        // A fatal failure here keeps the test body from running, so no filter run is judged
        // without its PPD.
        ASSERT_EQ(written.status, 0);
    }
    std::string Ppd() const { return (folder_ / "laser.ppd").string(); }

    // Runs the filter with `arguments` (quoted for the shell) and `ppd` in
    // $PPD; the job stream lands in out.prn, the messages come back.
    RunResult RunFilter(const std::string& arguments, const std::string& ppd) {
        // The cd comes first so that relative names in `arguments`, such as text.txt or
        // missing.pdf, are looked up in the scratch folder. APPDATA and PPD are set for this one
        // command only; an empty `ppd` sets an empty variable. `arguments` goes in as it stands,
        // which lets a caller pass a redirection such as "< text.txt".
        const std::string command = "cd " + ShellQuote(folder_.path().string()) + " && APPDATA=" +
                                    ShellQuote((folder_ / "appdata").string()) + " PPD=" + ShellQuote(ppd) + " " +
                                    ShellQuote(std::string(ORVALE_BINARY_DIR) + "/orvale-cups") + " " + arguments +
                                    " >out.prn 2>err.txt";
        RunResult run;
        const int raw = std::system(command.c_str());
        // std::system gives a wait status, not an exit code. Anything but a normal exit becomes
        // -1, which matches neither the 0 nor the 1 the tests expect.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadText(folder_ / "out.prn");
        run.err = ReadText(folder_ / "err.txt");
        return run;
    }

    // Puts a fixed text in place of the 14 digits between ESC&y and D, which change with the time
    // of the run. Without it, equal jobs printed a second apart would compare as different.
    std::string Masked(const std::string& job) {
        return std::regex_replace(job, std::regex("\x1b&y[0-9]{14}D"), "\x1b&yTIMESTAMPD");
    }

    ScratchFolder folder_;
};

TEST_F(Filter, ThePdfFromAFileOrStandardInputGivesTheBytesOfOrvalePrint) {
    // The reference job needs the same title and settings as the filter's: RasterPower=0 stands
    // against Custom.0, EngraveDirection=1 against BottomUp. dmPaperSize and dmFields are given
    // here by hand, as the filter's option list below has no entry for them.
    const RunResult printed = RunOrvale("print " + ShellQuote(Sample()) + " -o " + ShellQuote((folder_ / "expected.prn").string()) +
                                            " --document-name 'Plate job' --set JobType=Raster --set RasterPower=0 "
                                            "--set EngraveDirection=1 --set dmPaperSize=1 --set dmFields=0x671F",
                                        {folder_.path(), {}});
    ASSERT_EQ(printed.status, 0);
    const std::string expected = Masked(ReadText(folder_ / "expected.prn"));
    // The second form is a shell redirection, so the filter sees five arguments and no file name.
    for (const std::string& input : {ShellQuote(Sample()), "< " + ShellQuote(Sample())}) {
        const RunResult run = RunFilter("12 anna 'Plate job' 1 'JobType=Raster RasterPower=Custom.0 EngraveDirection=BottomUp' " + input, Ppd());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Masked(run.out), expected) << input;
        EXPECT_NE(run.err.find("INFO: Engraving page 1 of 1\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("PAGE: 1 1\n"), std::string::npos) << run.err;
    }
}

// The sample's photo burns solid without a dither: CUPS hears of it as a
// warning, and the job still prints.
TEST_F(Filter, APageThatWouldBurnSolidIsAWarning) {
    const struct {
        const char* dither;
        bool warned;
    } cases[] = {{"None", true}, {"Jarvis", false}};
    for (const auto& c : cases) {
        const RunResult run = RunFilter(std::string("1 u t 1 'DitherMode=") + c.dither + "' " + ShellQuote(Sample()), Ppd());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(run.out.empty()) << c.dither;
        // The comparison works both ways: None must give the warning and Jarvis must not. The text
        // stops before the colour values, which are left open.
        EXPECT_EQ(run.err.find("WARNING: page 1 has grey or colour content (RGB ") != std::string::npos, c.warned)
            << c.dither << "\n" << run.err;
    }
}

TEST_F(Filter, WhatItRefusesWritesNothing) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // filter runs.
    std::ofstream(folder_ / "noppd.ppd") << "*PPD-Adobe: \"4.3\"\n";
    std::ofstream(folder_ / "text.txt") << "plain text\n";
    // The numbers sit just outside their ranges: power 101, and 100 copies where 99 is the most.
    // The last case has three arguments and so gets the usage text.
    const struct {
        std::string arguments;
        std::string ppd;
        std::string said;
    } cases[] = {
        {"1 u t 1 'RasterPower=101' " + ShellQuote(Sample()), Ppd(), "ERROR: RasterPower=101: RasterPower takes"},
        {"1 u t x '' " + ShellQuote(Sample()), Ppd(), "ERROR: copies 'x': not a whole number"},
        {"1 u t 100 '' " + ShellQuote(Sample()), Ppd(), "ERROR: copies 100: the machine makes 1 to 99 copies"},
        {"1 u t 1 '' " + ShellQuote(Sample()), "", "ERROR: no PPD for the queue ($PPD is not set)"},
        {"1 u t 1 '' " + ShellQuote(Sample()), (folder_ / "missing.ppd").string(), "ERROR: the queue's PPD '"},
        {"1 u t 1 '' " + ShellQuote(Sample()), (folder_ / "noppd.ppd").string(), "names no printer description"},
        {"1 u t 1 'orvale-settings=wood.DAT' " + ShellQuote(Sample()), Ppd(), "ERROR: orvale-settings=wood.DAT: '"},
        {"1 u t 1 '' < text.txt", Ppd(), "ERROR: the document: neither a PDF file nor a JSON page description"},
        {"1 u t 1 '' missing.pdf", Ppd(), "ERROR: the document: the file cannot be read"},
        {"1 u t", Ppd(), "Usage: orvale-cups JOB-ID USER TITLE COPIES OPTIONS [FILE]"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunFilter(c.arguments, c.ppd);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_TRUE(run.out.empty()) << c.arguments << ": nothing on standard output";
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << "\n" << run.err;
    }
    // Asking for help succeeds, unlike the usage text shown for missing arguments, which comes
    // with status 1.
    EXPECT_EQ(RunFilter("--help", Ppd()).status, 0);
}

// These refusals all end with status 2, where the filter uses 1. The queue names fail on a space
// or a slash.
TEST(CupsCommand, RefusesWhatItCannotInstall) {
    const struct {
        std::string arguments;
        int status;
        std::string said;
    } cases[] = {
        {"cups install --name 'my laser' --device file:///dev/null", 2, "'my laser' is not a queue name"},
        {"cups install --name a/b --device file:///dev/null", 2, "is not a queue name"},
        {"cups install --device", 2, "'--device' needs a value"},
        {"cups ppd --colour red", 2, "unknown argument '--colour'"},
        {"cups ppd --description /nonexistent.json", 2, "description '/nonexistent.json': the file cannot be read"},
        {"cups uninstall --name 'a b'", 2, "is not a queue name"},
        {"cups frobnicate", 2, "unknown subcommand 'frobnicate'"},
        {"cups", 2, "Usage: orvale cups SUBCOMMAND"},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        const RunResult run = RunOrvale(c.arguments, {folder.path(), folder / "err.txt"});
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << "\n" << run.err;
    }
    // Help that was asked for goes to standard output with status 0; a bare `cups` puts its usage
    // among the error messages with status 2.
    const RunResult help = RunOrvale("cups --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("install [--name QUEUE] [--device URI]"), std::string::npos);
}

}  // namespace
}  // namespace orvale::test
