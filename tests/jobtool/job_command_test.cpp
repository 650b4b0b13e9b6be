// orvale job dump, info and preview on jobs written by hand: the listing,
// the figures, the pictures, and malformed jobs reported by byte offset.
#include <nlohmann/json.hpp>

#include <cmath>
#include <iterator>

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
    // The literals that begin with a NUL byte carry their length, 2, since a string built without
    // it would stop at the NUL and be empty. In each row the dots come from the second byte: 0xff
    // burns eight dots from x 8, 0x80 a single dot at x 0. The boxes and pixels expected below
    // follow from these numbers.
    const std::string page2 = "&NPg&\r\n" + E("%-12345X") + "@PJL JOB NAME=Page 2\r\n" + E("E");
    return Start("Test") + Header() + E("&y0O") + E("*r1A") + Row(14, 8, 1, std::string("\x00\xff", 2) + kPad6) + E("*rC") +
           E("%1BIN;YP050;ZS050;XR25;") + "LTPU100,100;PD500,100;" + E("%0B") + Trailer() + page2 + Header() +
           E("&y0O") + E("*r1A") + Row(20, 0, 1, std::string("\x00\x80", 2) + kPad6) + E("*rC") + Trailer() + Filler();
}

using JobCommand = OrvaleRun;

// The first two offsets are exact: the opening escape sequence is ESC and eight characters, so the
// PJL line starts at byte 9. The other lines are matched without their offset, and each is
// searched in the whole output, so their order is not checked.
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
    // Both corners are dots that burn, so maxX is the last dot, not the one after it: 8 + 8 - 1 =
    // 15.
    EXPECT_EQ(p["rasterBox"], (nlohmann::json{{"minX", 8}, {"minY", 14}, {"maxX", 15}, {"maxY", 14}}));
    EXPECT_EQ(p["vectors"], 1);
    EXPECT_EQ(p["vectorBox"], (nlohmann::json{{"minX", 100}, {"minY", 100}, {"maxX", 500}, {"maxY", 100}}));
    // The one move counted is from the origin to the cut's start at (100, 100): 100 * sqrt(2) =
    // 141.42 dots, reported with one decimal, or 5.99 mm at 25.4 / 600 mm a dot. No way back is
    // added.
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

    // The link's target does not exist yet, so the picture has to be created through a dangling
    // link. A program that renamed a finished file over latest.png would turn the link into a
    // plain file, which the is_symlink check catches.
    std::filesystem::create_directories(folder_ / "pictures");
    std::filesystem::create_symlink("pictures/plate.png", folder_ / "latest.png");
    const RunResult linked = Orvale("job preview a.prn --page 1 --scale 0.1 -o latest.png");
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "latest.png"));
    ASSERT_TRUE(ReadPng(folder_ / "pictures" / "plate.png", png));
    EXPECT_EQ(png.height, 660);
}

// One page of 5100 x 6600 dots at 600 dpi: eight dots of row 14 (x 8..15)
// with the job's raster settings, a colour-mapped pass of eight dots at
// (80..87, 40) in blue with its own settings, and two cuts: 400 dots across
// with the default settings and 300 down in green.
std::string FigureJob() {
    // Settings stand ahead of what they apply to: the &z and &y group before the row at (80, 40),
    // YC, YP and ZS before the second cut. Colours are numbers read as 0xRRGGBB, so 255 is blue
    // and 65280, 0x00FF00, is green. The first cut comes before YC and keeps the default colour.
    return Start("Figures") + Header() + E("&y0O") + E("*r1A") + Row(14, 8, 1, std::string("\x00\xff", 2) + kPad6) +
           E("*rC") + E("&z255C") + E("&y30P") + E("&z20S") + E("&y10R") + E("&y0A") +
           Row(40, 80, 1, std::string("\x00\xff", 2) + kPad6) + E("%1BIN;YP050;ZS050;XR25;") +
           "LTPU100,100;PD500,100;YC65280;YP070;ZS100;PU600,100;PD600,400;" + E("%0B") + Trailer() + Filler();
}

// The figures of a job whose geometry is known: millimetres beside dots,
// each colour's area and cut length, and the time of the motion model.
TEST_F(JobCommand, InfoGivesMillimetresColoursAndAnEstimatedTime) {
    Write("f.prn", FigureJob());
    // With speeds of 100 mm/s a speed setting of 50 is simply 50 mm/s. The acceleration and the
    // overscan appear again as plain numbers in the model below; change them together.
    Write("slow.json", R"({"machine": "test", "vectorSpeedMmPerS": 100, "rasterSpeedMmPerS": 100,
                           "travelSpeedMmPerS": 100, "accelerationMmPerS2": 1000, "rasterOverscanMm": 2})");
    const RunResult r = Orvale("job info f.prn --profile slow.json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const auto& p = j["pages"][0];
    EXPECT_DOUBLE_EQ(p["pieceMm"]["width"].get<double>(), 215.9);
    EXPECT_DOUBLE_EQ(p["pieceMm"]["height"].get<double>(), 279.4);
    // Dots 8..15 of rows 14 and 80..87 of row 40: the far edge is that of the last dot.
    EXPECT_EQ(p["rasterBoxMm"], (nlohmann::json{{"minX", 0.34}, {"minY", 0.59}, {"maxX", 3.73}, {"maxY", 1.74},
                                                 {"width", 3.39}, {"height", 1.14}}));
    // 501 dots are 21.21 mm; 500 would give 21.17. Sizes are rounded from the dots, not taken from
    // the rounded edges: the raster height above is 27 dots, 1.14 mm, where 1.74 - 0.59 would give
    // 1.15.
    EXPECT_DOUBLE_EQ(p["vectorBoxMm"]["width"].get<double>(), 21.21);  // dots 100..600, edges included
    constexpr double kDotMm = 25.4 / 600;
    EXPECT_DOUBLE_EQ(p["engravedAreaMm2"].get<double>(), std::round(16 * kDotMm * kDotMm * 100) / 100);
    EXPECT_DOUBLE_EQ(p["cutLengthMm"].get<double>(), std::round(700 * kDotMm * 100) / 100);

    const auto& colors = p["colors"];
    ASSERT_EQ(colors.size(), 3u) << colors.dump();
    // Raster and cuts of one colour share an entry: black holds the eight dots of row 14 and the
    // 400-dot default cut. The entries are compared by index, so their order is fixed as well.
    const struct {
        const char* color;
        int power, speed, dots, paths;
        double cutDots;
    } expected[] = {
        {"#000000", 50, 50, 8, 1, 400},
        {"#0000FF", 30, 20, 8, 0, 0},
        {"#00FF00", 70, 100, 0, 1, 300},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& c = colors[i];
        EXPECT_EQ(c["color"], expected[i].color) << i;
        EXPECT_EQ(c["power"], expected[i].power) << i;
        EXPECT_EQ(c["speed"], expected[i].speed) << i;
        EXPECT_EQ(c["engravedDots"], expected[i].dots) << i;
        EXPECT_EQ(c["cutPaths"], expected[i].paths) << i;
        EXPECT_DOUBLE_EQ(c["cutLengthMm"].get<double>(), std::round(expected[i].cutDots * kDotMm * 100) / 100) << i;
    }

    // A move of L mm at up to v mm/s with a: L/v + v/a when it reaches v,
    // else 2 sqrt(L/a).
    const auto move = [](double length, double speed) {
        // The 1000 is the profile's acceleration. Full speed is reached from v * v / a on, 2.5 mm
        // at 50 mm/s and 10 mm at 100 mm/s. The 400-dot cut, 16.93 mm, takes 16.93 / 50 + 0.05 =
        // 0.389 s; the first travel, 5.99 mm at 100 mm/s, falls short of 10 mm and takes 2 *
        // sqrt(0.00599) = 0.155 s.
        return length >= speed * speed / 1000 ? length / speed + speed / 1000 : 2 * std::sqrt(length / 1000);
    };
    // Each row is one sweep over its eight dots plus 2 mm of overscan at either end, hence the 4.
    const double raster = move(8 * kDotMm + 4, 50) + move(8 * kDotMm + 4, 20);
    const double vectors = move(400 * kDotMm, 50) + move(300 * kDotMm, 100);
    // The second move runs from the first cut's end at (500, 100) to the next start at (600, 100).
    const double travel = move(std::hypot(100, 100) * kDotMm, 100) + move(100 * kDotMm, 100);
    const auto& t = p["estimatedTime"];
    EXPECT_TRUE(t["estimate"].get<bool>());
    // The tolerances leave room for parts rounded to two decimals, at most 0.005 off, and for a
    // total rounded to one.
    EXPECT_NEAR(t["rasterSeconds"].get<double>(), raster, 0.006);
    EXPECT_NEAR(t["vectorSeconds"].get<double>(), vectors, 0.006);
    EXPECT_NEAR(t["travelSeconds"].get<double>(), travel, 0.006);
    EXPECT_NE(t["text"].get<std::string>().find("(estimate)"), std::string::npos);
    EXPECT_NEAR(j["estimatedTime"]["seconds"].get<double>(), raster + vectors + travel, 0.06);

    Write("bad.json", R"({"vectorSpeedMmPerS": 0})");
    const RunResult refused = Orvale("job info f.prn --profile bad.json");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("'bad.json': \"vectorSpeedMmPerS\" must be a number above 0"), std::string::npos)
        << refused.err;
}

// The preview fits 1600 pixels on its longer side unless told otherwise,
// goes beside the job without -o, shows a colour pass in its map colour,
// numbers the cuts and marks the edge of the piece.
TEST_F(JobCommand, PreviewFitsItsSideColoursPassesAndNumbersCuts) {
    std::filesystem::create_directories(folder_ / "jobs");
    Write("jobs/f.prn", FigureJob());
    // By default the height of 6600 dots becomes 1600 and the width 5100 * 1600 / 6600 = 1236.4,
    // which is rounded up to 1237. The other sizes divide evenly; 300 dpi is half of the job's
    // 600.
    const struct {
        const char* options;
        int width, height;
    } sizes[] = {
        {"", 1237, 1600},
        {"--dpi 300", 2550, 3300},
        {"--scale 1", 5100, 6600},
        {"--max-size 660", 510, 660},
    };
    // The runs all write jobs/f.png, and their sizes all differ, so a picture left from the run
    // before fails the check.
    for (const auto& c : sizes) {
        const RunResult r = Orvale(std::string("job preview jobs/f.prn ") + c.options);
        ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
        Png png;
        ASSERT_TRUE(ReadPng(folder_ / "jobs" / "f.png", png)) << c.options;
        EXPECT_EQ(png.width, c.width) << c.options;
        EXPECT_EQ(png.height, c.height) << c.options;
    }
    const RunResult r = Orvale("job preview jobs/f.prn --scale 1 --order -o whole.png");
    ASSERT_EQ(r.status, 0) << r.err;
    Png png;
    ASSERT_TRUE(ReadPng(folder_ / "whole.png", png));
    EXPECT_EQ(png.Rgb(10, 14), 0x000000u) << "the job's own raster in black";
    EXPECT_EQ(png.Rgb(84, 40), 0x0000FFu) << "the mapped pass in its colour";
    EXPECT_EQ(png.Rgb(300, 100), 0xFF0000u) << "the default cut";
    EXPECT_EQ(png.Rgb(600, 300), 0x00FF00u) << "the green cut";
    // Font pixels of 25 x 25 (5100 / 200 pixels), the number drawn from (102, 102).
    EXPECT_EQ(png.Rgb(130, 105), 0x0000C0u) << "the middle stroke of the number 1 at the first cut's start";
    // The number starts two pixels right of and below the cut's start. Its first column covers x
    // 102 to 126 and its second 127 to 151, so x 130 meets the stroke of the 1 and x 105 the blank
    // beside it.
    EXPECT_EQ(png.Rgb(105, 105), 0xFFFFFFu) << "beside the 1";
    EXPECT_EQ(png.Rgb(604, 102), 0x0000C0u) << "the number 2";
    EXPECT_EQ(png.Rgb(0, 3000), 0x4080FFu) << "the piece's edge";
    EXPECT_EQ(png.Rgb(5099, 3000), 0x4080FFu) << "the piece's edge";
    EXPECT_EQ(png.Rgb(2000, 3000), 0xFFFFFFu);
    const RunResult both = Orvale("job preview jobs/f.prn --scale 1 --dpi 300");
    EXPECT_EQ(both.status, 2);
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
    // At half scale a pixel stands for 2 x 2 dots: (5, 7) covers x 10 and 11 of rows 14 and 15.
    // Two of the four burn, which gives the middle grey 0x80; one of four gives 0xBF, three
    // quarters of white.
    EXPECT_EQ(first.Rgb(5, 7), 0x808080u) << "dots 10, 11 of row 14 burn, not those of row 15";
    // A cut keeps its full colour at half scale, unlike the raster, whose dots are averaged.
    EXPECT_EQ(first.Rgb(150, 50), 0xFF0000u) << "the hairline in the default vector colour";
    EXPECT_EQ(first.Rgb(1, 1), 0x00B000u) << "the move from the origin";
    EXPECT_EQ(second.Rgb(0, 10), 0xBFBFBFu) << "one of the four dots burns";
    EXPECT_EQ(second.Rgb(150, 50), 0xFFFFFFu);
}

TEST_F(JobCommand, MalformedJobsAndBadArgumentsExitWithTwo) {
    const std::string good = TwoPageJob();
    const std::size_t transfer = good.find("\x1b*b8W");
    const std::string at = "byte " + std::to_string(transfer) + ": ";
    // The transfer command is five bytes long, so the cut leaves three of its eight data bytes.
    // The fault is reported at the command's first byte, not where the file ends.
    Write("truncated.prn", good.substr(0, transfer + 8));
    Write("bad.prn", Start("Test") + "garbage");
    // Cut after its last page, and inside the filler.
    const std::size_t fillerAt = good.size() - Filler().size();
    Write("nofiller.prn", good.substr(0, fillerAt));
    // A missing or short filler is reported at the end of the file: three bytes fewer than the
    // good job leave 4093 of 4096.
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
        {"job preview - < bad.prn", 2, "a job from standard input needs an output file"},
        {"job preview a.prn -o x.png --scale 2", 2, "--scale '2': a number above 0 and at most 1 is needed"},
        {"job preview a.prn -o x.png --frames", 2, "unknown option '--frames'"},
        {"job frobnicate", 2, "job: unknown subcommand 'frobnicate'"},
        {"job preview a.prn -o missing/x.png", 1, "'missing/x.png': the PNG file cannot be written"},
    };
    // The option cases use an intact job, so only the argument can be at fault. Status 2 stands
    // for bad input or arguments, 1 for a picture that cannot be written.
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
    // The length 4 keeps the NUL that ends the firmware text. FLASH and its line end take seven
    // bytes, which puts the first record at offset 7 in the dump; only the two S lines count as
    // records.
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
