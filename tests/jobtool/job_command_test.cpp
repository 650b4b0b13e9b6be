// orvale job dump, info and preview on jobs written by hand: the listing,
// the figures, the pictures, and malformed jobs reported by byte offset.
#include <nlohmann/json.hpp>

#include "jobstream/job.h"
#include "tests/jobstream/job_text.h"
#include "tests/jobtool/orvale_run.h"

namespace orvale::test {
namespace {

using jobstream::E;
using jobstream::Filler;
using jobstream::Header;
using jobstream::kPad6;
using jobstream::Row;
using jobstream::Start;
using jobstream::Trailer;

// Two pages of 5100 x 6600 dots: a row at (8..15, 14) and a hairline, then
// a page with one row.
std::string TwoPageJob() {
    const std::string page2 = "&NPg&\r\n" + E("%-12345X") + "@PJL JOB NAME=Page 2\r\n" + E("E");
    return Start("Test") + Header() + E("&y0O") + E("*r1A") + Row(14, 8, 1, std::string("\x00\xff", 2) + kPad6) + E("*rC") +
           E("%1BIN;YP050;ZS050;XR25;") + "LTPU100,100;PD500,100;" + E("%0B") + Trailer() + page2 + Header() +
           E("&y0O") + E("*r1A") + Row(20, 0, 1, std::string("\x00\x80", 2) + kPad6) + E("*rC") + Trailer() + Filler();
}

using JobCommand = OrvaleRun;

TEST_F(JobCommand, DumpListsEveryCommandWithItsOffset) {
    Write("a.prn", TwoPageJob());
    const RunResult r = Orvale("job dump a.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string lines[] = {
        "       0  \\e%-12345X\n",
        "       9  @PJL JOB NAME=Test\n",
        "  \\e*b8W  [8 data bytes]\n",
        "  PU100,100\n",
        "  PD500,100\n",
        "  text \"&NPg&\\r\\n\"\n",
        "  [filler: 4091 spaces and \"fiber\"]\n",
    };
    for (const auto& line : lines) EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST_F(JobCommand, InfoGivesPagesSettingsBoxesAndTravel) {
    Write("a.prn", TwoPageJob());
    const RunResult r = Orvale("job info a.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["documentName"], "Test");
    ASSERT_EQ(j["pages"].size(), 2u);
    const auto& p = j["pages"][0];
    EXPECT_EQ(p["settings"]["resolution"], 600);
    EXPECT_EQ(p["settings"]["widthDots"], 5100);
    EXPECT_EQ(p["settings"]["raster"]["power"], 50);
    EXPECT_EQ(p["settings"]["vectorOrder"], "inside-out");
    EXPECT_EQ(p["rows"], 1);
    EXPECT_EQ(p["rasterBox"], (nlohmann::json{{"minX", 8}, {"minY", 14}, {"maxX", 15}, {"maxY", 14}}));
    EXPECT_EQ(p["vectors"], 1);
    EXPECT_EQ(p["vectorBox"], (nlohmann::json{{"minX", 100}, {"minY", 100}, {"maxX", 500}, {"maxY", 100}}));
    EXPECT_DOUBLE_EQ(p["penUpTravel"]["dots"].get<double>(), 141.4);
    EXPECT_DOUBLE_EQ(p["penUpTravel"]["mm"].get<double>(), 5.99);
    EXPECT_EQ(j["pages"][1]["jobName"], "Page 2");
    EXPECT_TRUE(j["pages"][1]["vectorBox"].is_null());
}

// "-" reads the job from standard input and writes the picture to
// standard output; a link to a picture is followed.
TEST_F(JobCommand, DashIsStandardInputAndOutput) {
    Write("a.prn", TwoPageJob());
    const RunResult info = Orvale("job info - < a.prn");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["pages"].size(), 2u);

    const RunResult preview = Orvale("job preview a.prn --page 1 --scale 0.1 -o - > piped.png");
    ASSERT_EQ(preview.status, 0) << preview.err;
    Png png;
    ASSERT_TRUE(ReadPng(folder_ / "piped.png", png));
    EXPECT_EQ(png.width, 510);

    std::filesystem::create_directories(folder_ / "pictures");
    std::filesystem::create_symlink("pictures/plate.png", folder_ / "latest.png");
    const RunResult linked = Orvale("job preview a.prn --page 1 --scale 0.1 -o latest.png");
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "latest.png"));
    ASSERT_TRUE(ReadPng(folder_ / "pictures" / "plate.png", png));
    EXPECT_EQ(png.height, 660);
}

TEST_F(JobCommand, PreviewWritesOnePictureAPage) {
    Write("a.prn", TwoPageJob());
    const RunResult r = Orvale("job preview a.prn -o out.png --scale 0.5 --travel");
    ASSERT_EQ(r.status, 0) << r.err;
    Png first, second;
    ASSERT_TRUE(ReadPng(folder_ / "out.png", first));
    ASSERT_TRUE(ReadPng(folder_ / "out-2.png", second));
    EXPECT_EQ(first.width, 2550);
    EXPECT_EQ(first.height, 3300);
    EXPECT_EQ(first.Rgb(5, 7), 0x808080u) << "dots 10, 11 of row 14 burn, not those of row 15";
    EXPECT_EQ(first.Rgb(150, 50), 0xFF0000u) << "the hairline in the default vector colour";
    EXPECT_EQ(first.Rgb(1, 1), 0x00B000u) << "the move from the origin";
    EXPECT_EQ(second.Rgb(0, 10), 0xBFBFBFu) << "one of the four dots burns";
    EXPECT_EQ(second.Rgb(150, 50), 0xFFFFFFu);
}

TEST_F(JobCommand, MalformedJobsAndBadArgumentsExitWithTwo) {
    const std::string good = TwoPageJob();
    const std::size_t transfer = good.find("\x1b*b8W");
    const std::string at = "byte " + std::to_string(transfer) + ": ";
    Write("truncated.prn", good.substr(0, transfer + 8));
    Write("bad.prn", Start("Test") + "garbage");
    // Cut after its last page, and inside the filler.
    const std::size_t fillerAt = good.size() - Filler().size();
    Write("nofiller.prn", good.substr(0, fillerAt));
    Write("cutfiller.prn", good.substr(0, good.size() - 3));
    const std::string firmware = "FLASH\r\nS00600004844521B\r\n" + std::string(".\r\n\0", 4);
    Write("fwcut.prn", firmware + Filler().substr(0, 100));
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"job dump truncated.prn", 2, "'truncated.prn': " + at + "raster transfer runs past the end of the job"},
        {"job info truncated.prn", 2, "'truncated.prn': " + at},
        {"job preview truncated.prn -o x.png", 2, "'truncated.prn': " + at},
        {"job info bad.prn", 2, "'bad.prn': byte 31: unexpected bytes outside any command"},
        {"job info missing.prn", 2, "'missing.prn': the file cannot be read"},
        {"job info nofiller.prn", 2,
         "'nofiller.prn': byte " + std::to_string(fillerAt) + ": the job ends without its end-of-document filler"},
        {"job dump nofiller.prn", 2, "'nofiller.prn': byte " + std::to_string(fillerAt) + ": "},
        {"job preview nofiller.prn -o x.png", 2, "'nofiller.prn': byte " + std::to_string(fillerAt) + ": "},
        {"job info cutfiller.prn", 2,
         "'cutfiller.prn': byte " + std::to_string(good.size() - 3) + ": the end-of-document filler is cut short (4093 of 4096 bytes)"},
        {"job info fwcut.prn", 2,
         "'fwcut.prn': byte " + std::to_string(firmware.size() + 100) + ": the end-of-document filler is cut short (100 of 4096 bytes)"},
        {"job info .", 2, "'.': the file cannot be read"},
        {"job dump", 2, "one job file is needed"},
        {"job preview bad.prn", 2, "an output file is needed"},
        {"job preview a.prn -o x.png --scale 2", 2, "--scale '2': a number above 0 and at most 1 is needed"},
        {"job preview a.prn -o x.png --frames", 2, "unknown option '--frames'"},
        {"job frobnicate", 2, "job: unknown subcommand 'frobnicate'"},
        {"job preview a.prn -o missing/x.png", 1, "'missing/x.png': the PNG file cannot be written"},
    };
    Write("a.prn", good);
    for (const auto& c : cases) {
        const RunResult r = Orvale(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
    // The dump lists what decoded before the fault.
    EXPECT_NE(Orvale("job dump truncated.prn").out.find("@PJL ENTER LANGUAGE=PCL"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.png"));
}

TEST_F(JobCommand, FirmwareJobsAreListedAndSummarised) {
    Write("fw.prn", "FLASH\r\nS00600004844521B\r\nS1130000AB\r\n" + std::string(".\r\n\0", 4) + Filler());
    const RunResult info = Orvale("job info fw.prn");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["firmware"]["records"], 2);
    const RunResult dump = Orvale("job dump fw.prn");
    EXPECT_NE(dump.out.find("       7  text \"S00600004844521B\\r\\n\""), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("text \".\\r\\n\\x00\""), std::string::npos) << dump.out;
    const RunResult preview = Orvale("job preview fw.prn -o fw.png");
    EXPECT_EQ(preview.status, 2);
    EXPECT_NE(preview.err.find("the job has no pages (it is a firmware update)"), std::string::npos);
}

}  // namespace
}  // namespace orvale::test
