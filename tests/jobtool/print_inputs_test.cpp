// orvale print with images, drawings and text: PNG and JPEG pages at the
// resolution they state or fitted to the piece, an SVG drawing's hairline
// as a cut and its fill as raster rows, text engraved where its glyphs
// are, and the refusals of files that cannot be printed.
#include <nlohmann/json.hpp>

#include "jobstream/job.h"
#include "tests/jobtool/orvale_run.h"
#include "tests/print/image_writers.h"
#include "tests/print/pdf_writer.h"

namespace orvale::test {
namespace {

// A 20 x 10 mm piece at 300 dots per inch: 236 x 118 dots; every pixel
// that is not white burns.
const std::string kPiece =
    "--quiet --set dmPaperSize=256 --set dmPaperWidth=200 --set dmPaperLength=100 --set dmOrientation=1 "
    "--set dmPrintQuality=300 --set dmYResolution=300 --set DitherMode=0 --set SendToManager=0 "
    "--time 2026-12-17T15:48:33";

// Each test prints one input file through Print and then checks the decoded page in dots, so every
// expected number rests on the same 300 dots per inch: 20 mm / 25.4 x 300 is 236 dots and 10 mm is
// 118. Print uses fatal assertions, which only leave Print itself; callers wrap it in
// ASSERT_NO_FATAL_FAILURE so that a failed run does not go on to check an empty or stale page.
class PrintInputs : public OrvaleRun {
protected:
    // Prints `input` with `options` into out.prn and decodes its one page.
    void Print(const std::string& input, const std::string& options, jobstream::Page& page) {
        last_ = Orvale("print " + input + " -o out.prn " + kPiece + " " + options);
        ASSERT_EQ(last_.status, 0) << last_.err;
        const std::string bytes = Read("out.prn");
        jobstream::Job job;
        jobstream::DecodeError error;
        // The job is decoded from the bytes that would go to the machine, so the tests judge the
        // output and not what the tool says about it.
        ASSERT_TRUE(jobstream::DecodeJob(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), job, error)) << error.message;
        ASSERT_EQ(job.pages.size(), 1u);
        // Copied out because job ends with this call. The assignment replaces the whole page, so a
        // test may pass the same object to several runs.
        page = job.pages[0];
        // A different width would mean the piece or the resolution was not taken from kPiece, and
        // no dot position checked afterwards would hold.
        ASSERT_EQ(page.header.widthDots, 236);
    }
    // Overwritten by each Print, so a test reads the messages of a run before it starts the next
    // one.
    RunResult last_;
};

// Three zero bytes per pixel. Every pixel burns, so the raster box of the printed page is exactly
// the area the image was placed on.
std::vector<unsigned char> Black(int width, int height) {
    return std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3, 0);
}

// Both corners are inclusive: 80 dots starting at 0 end at 79. The last value is the box's empty
// flag.
jobstream::Box Box(long long minX, long long minY, long long maxX, long long maxY) {
    return {minX, minY, maxX, maxY, false};
}

// PNG states its resolution in pixels per metre: 5906 x 0.0254 is 150 per inch. Both formats are
// tried with and without a resolution, and must land on the same dots.
TEST_F(PrintInputs, ImagesArePlacedAtTheirResolution) {
    // 40 x 20 pixels at 150 per inch are 80 x 40 dots at 300; at the 96
    // taken for a file that states none, 125 x 63.
    ASSERT_TRUE(WriteRgbPng(folder_ / "150.png", 40, 20, Black(40, 20), 5906u));
    // The braces hold the JPEG density unit and its two values. Unit 1 is dots per inch; unit 0
    // below gives only a pixel shape, so 1 by 1 there counts as no resolution.
    ASSERT_TRUE(WriteJpeg(folder_ / "150.jpg", 40, 20, 3, Black(40, 20), {1, 150, 150}));
    ASSERT_TRUE(WriteJpeg(folder_ / "plain.jpg", 40, 20, 3, Black(40, 20), {0, 1, 1}));
    ASSERT_TRUE(WriteRgbPng(folder_ / "plain.png", 40, 20, Black(40, 20), std::nullopt));
    const struct {
        const char* file;
        jobstream::Box box;
        bool stated;
    } cases[] = {
        {"150.png", Box(0, 0, 79, 39), true},
        {"150.jpg", Box(0, 0, 79, 39), true},
        {"plain.jpg", Box(0, 0, 124, 62), false},
        {"plain.png", Box(0, 0, 124, 62), false},
    };
    for (const auto& c : cases) {
        jobstream::Page page;
        ASSERT_NO_FATAL_FAILURE(Print(c.file, "", page)) << c.file;
        EXPECT_EQ(page.RasterBox(), c.box) << c.file;
        EXPECT_TRUE(page.vectors.empty());
        const std::string note = "orvale: print: warning: '" + std::string(c.file) +
                                 "' states no resolution; it is placed at 96 pixels per inch (--fit scales it to the piece)";
        // Compares two truth values, so the warning must appear for the files without a resolution
        // and must be absent for the others. It is expected although kPiece passes --quiet.
        EXPECT_EQ(last_.err.find(note) != std::string::npos, !c.stated) << c.file << ": " << last_.err;
    }
}

// Each image is limited by a different side of the 236 x 118 piece. The square stops at the
// height, 118 x 118; the 6 to 1 image stops at the width, where 236 / 6 gives 39 rows. At their
// stated resolutions they would cover only 4 x 4 and 200 x 33 dots, so the boxes can only come
// from --fit.
TEST_F(PrintInputs, FitScalesAnImageToThePieceKeepingItsShape) {
    ASSERT_TRUE(WriteRgbPng(folder_ / "square.png", 2, 2, Black(2, 2), 5906u));
    ASSERT_TRUE(WriteJpeg(folder_ / "wide.jpg", 48, 8, 3, Black(48, 8), {1, 72, 72}));
    jobstream::Page page;
    ASSERT_NO_FATAL_FAILURE(Print("square.png", "--fit", page));
    EXPECT_EQ(page.RasterBox(), Box(0, 0, 117, 117)) << "as tall as the piece, as wide as it is tall";
    EXPECT_EQ(last_.err.find("warning"), std::string::npos) << last_.err;
    ASSERT_NO_FATAL_FAILURE(Print("wide.jpg", "--fit", page));
    EXPECT_EQ(page.RasterBox(), Box(0, 0, 235, 38)) << "as wide as the piece: 236 x 39 dots";
}

// 20 x 10 mm: the square from 1 to 6 mm is engraved, the 0.01 mm line at
// 5 mm from 10 to 19 mm is cut.
TEST_F(PrintInputs, AnSvgDrawingsHairlineIsCutAndItsFillEngraved) {
    // The viewBox has the same numbers as the size in millimetres, so one drawing unit is 1 mm and
    // the coordinates can be read as positions on the piece.
    Write("plate.svg", R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20mm" height="10mm" viewBox="0 0 20 10">
  <rect x="1" y="1" width="5" height="5" fill="#000"/>
  <path d="M 10 5 H 19" stroke="#f00" stroke-width="0.01" fill="none"/>
</svg>)");
    jobstream::Page page;
    ASSERT_NO_FATAL_FAILURE(Print("plate.svg", "", page));
    ASSERT_EQ(page.vectors.size(), 1u);
    // 10 mm is 118.1 dots, 19 mm is 224.4 and 5 mm is 59.1, each rounded to the nearest dot.
    EXPECT_EQ(page.vectors[0].points, (std::vector<jobstream::Point>{{118, 59}, {224, 59}}));
    const jobstream::Box box = page.RasterBox();
    // The edges at 1 and 6 mm fall between dots, at 11.8 and 70.9, so one dot of tolerance is left
    // for how the fill is rounded.
    EXPECT_NEAR(box.minX, 12, 1);
    EXPECT_NEAR(box.minY, 12, 1);
    EXPECT_NEAR(box.maxX, 70, 1);
    EXPECT_NEAR(box.maxY, 70, 1);
    for (const auto& row : page.rows) {
        // A row holds eight dots to a byte, so its end is known only to a whole byte. The 8 added
        // to the line's start at dot 118 allows for that padding; a row that also covered the line
        // would reach far past it.
        EXPECT_LT(row.x + static_cast<long long>(row.bytes.size()) * 8, 118 + 8) << "no raster under the hairline";
    }
}

// A 0.1 mm line is engraved, unless a --hairline above it makes it a
// hairline.
TEST_F(PrintInputs, AnSvgDrawingsLinesFollowTheHairlineWidth) {
    // The same file is printed twice and only the option changes. With the 0.01 mm line of the
    // test before, it also places the default hairline limit from 0.01 mm up to below 0.1 mm.
    Write("line.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20mm" height="10mm" viewBox="0 0 20 10">
  <path d="M 2 5 H 18" stroke="#000" stroke-width="0.1" fill="none"/></svg>)");
    jobstream::Page page;
    ASSERT_NO_FATAL_FAILURE(Print("line.svg", "", page));
    EXPECT_TRUE(page.vectors.empty());
    EXPECT_FALSE(page.RasterBox().empty) << "engraved";
    ASSERT_NO_FATAL_FAILURE(Print("line.svg", "--hairline 0.15", page));
    ASSERT_EQ(page.vectors.size(), 1u) << "cut";
    EXPECT_TRUE(page.RasterBox().empty);
}

// "ORVALE" at a 4 mm em with its baseline 8 mm down: engraved between the
// cap height and the baseline, from 2 mm on.
TEST_F(PrintInputs, TextIsEngravedWhereItsGlyphsAre) {
    // The closed blue outline runs from 1 to 19 mm around the text. It must come out as the page's
    // one vector; if it were engraved, the raster box would start near dot 12 and the text limits
    // below would fail.
    Write("name.json", R"({"units": "mm", "pages": [{"items": [
        {"text": "ORVALE", "at": [2, 8], "size": 4, "font": "Liberation Sans"},
        {"stroke": [[1, 1], [19, 1], [19, 9], [1, 9]], "closed": true, "color": [0, 0, 255]}]}]})");
    jobstream::Page page;
    ASSERT_NO_FATAL_FAILURE(Print("name.json", "", page));
    const jobstream::Box box = page.RasterBox();
    const auto dots = [](double mm) { return mm / 25.4 * 300; };
    EXPECT_NEAR(box.maxY, dots(8), 2) << "the baseline (the O overshoots it a little)";
    // The font's capitals are 1409 of 2048 units high, so at 4 mm they rise 2.75 mm and the top is
    // at 5.25 mm, dot 62. The baseline at 8 mm is dot 94.5.
    EXPECT_NEAR(box.minY, dots(8 - 4 * 1409.0 / 2048), 2) << "the cap height";
    EXPECT_GE(box.minX, dots(2)) << "the O's side bearing";
    EXPECT_LE(box.minX, dots(2.5));
    EXPECT_GT(box.maxX, dots(2 + 4 * 6 * 0.6)) << "six capitals of about 0.7 em";
    EXPECT_LT(box.maxX, dots(2 + 4 * 6 * 0.8));
    EXPECT_EQ(page.vectors.size(), 1u);

    // Reads the out.prn that Print has just written, so it has to come before any other Print in
    // this test.
    const RunResult preview = Orvale("job preview out.prn -o name.png");
    ASSERT_EQ(preview.status, 0) << preview.err;
    Png png;
    ASSERT_TRUE(ReadPng(folder_ / "name.png", png));
    EXPECT_EQ(png.width, 236) << "the piece at its own dots";

    // The fill before the text can be printed, which makes the text item 2 and shows that items
    // are counted from 1. One unusable item refuses the whole job, and no output file is left.
    Write("unknown.json", R"({"units": "mm", "pages": [{"items": [{"fill": [0, 0, 1, 1]},
        {"text": "A", "at": [2, 8], "size": 6, "font": "Orvale Display"}]}]})");
    const RunResult refused = Orvale("print unknown.json -o unknown.prn " + kPiece);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("'unknown.json': page 1, item 2: the font \"Orvale Display\" is not on this machine"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "unknown.prn"));
}

// Without a piece of the settings an image is a piece of its own size on
// paper; with one, an image that reaches beyond it is refused unless cut
// off with --crop, and text counts as what the page draws.
TEST_F(PrintInputs, ImagesAndTextAreMeasuredAgainstTheirPiece) {
    ASSERT_TRUE(WriteRgbPng(folder_ / "150.png", 40, 20, Black(40, 20), 5906u));  // 6.8 x 3.4 mm
    // kPiece is left out on purpose, as it would set the paper. Only the resolution is given, so
    // the 40 x 20 pixels at 150 per inch make a page of 80 x 40 dots.
    RunResult r = Orvale("print 150.png -o own.prn --quiet --set dmPrintQuality=300 --set dmYResolution=300 "
                         "--set SendToManager=0 --time 2026-12-17T15:48:33");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = Read("own.prn");
    jobstream::Job job;
    jobstream::DecodeError error;
    ASSERT_TRUE(jobstream::DecodeJob(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), job, error)) << error.message;
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].header.widthDots, 80);
    EXPECT_EQ(job.pages[0].header.heightDots, 40);

    // 300 pixels at 150 per inch are 2 inches or 50.8 mm, which is 30.8 mm more than the 20 mm
    // piece.
    ASSERT_TRUE(WriteRgbPng(folder_ / "wide.png", 300, 20, Black(300, 20), 5906u));  // 50.8 mm wide
    r = Orvale("print wide.png -o wide.prn " + kPiece);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("page 1 draws outside its piece of 20.0 x 10.0 mm: 30.8 mm beyond the right edge"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "wide.prn"));
    // The same image and output name as the refused run, which was shown to leave no file, so
    // --crop alone makes the difference.
    r = Orvale("print wide.png -o wide.prn --crop " + kPiece);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: page 1: what it draws outside its piece of 20.0 x 10.0 mm is cut off"),
              std::string::npos)
        << r.err;

    // The same line of text stands here in white and in the default colour. The refusal must come
    // from the second, since white.json below holds only the white one and is printed.
    Write("long.json", R"({"units": "mm", "pages": [{"items": [
        {"text": "A line too long", "at": [2, 8], "size": 4, "color": [255, 255, 255]},
        {"text": "A line too long", "at": [2, 8], "size": 4}]}]})");
    r = Orvale("print long.json -o long.prn " + kPiece);
    EXPECT_EQ(r.status, 2);
    // The message is checked only up to the overhang, which depends on the widths of the glyphs.
    EXPECT_NE(r.err.find("page 1 draws outside its piece of 20.0 x 10.0 mm: "), std::string::npos) << r.err;
    Write("white.json", R"({"units": "mm", "pages": [{"items": [
        {"text": "A line too long", "at": [2, 8], "size": 4, "color": [255, 255, 255]}]}]})");
    r = Orvale("print white.json -o white.prn " + kPiece);
    EXPECT_EQ(r.status, 0) << "white text marks nothing: " << r.err;
}

// Each file gets past a different stage. Half a JPEG still starts like one and fails while being
// decoded, the SVG breaks off inside a tag, the XML is well formed but no drawing, and the PDF is
// refused only because of --fit.
TEST_F(PrintInputs, FilesThatCannotBePrintedAreRefusedByName) {
    ASSERT_TRUE(WriteJpeg(folder_ / "whole.jpg", 64, 64, 3, Black(64, 64), {1, 150, 150}));
    const std::string jpeg = Read("whole.jpg");
    Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    Write("broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm"><rect)");
    Write("page.xml", R"(<?xml version="1.0"?><page/>)");
    WritePdf(folder_ / "doc.pdf", {{72, 72, "0 g 0 0 10 10 re f"}});
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"cut.jpg", "orvale: print: 'cut.jpg': not a readable JPEG image: Premature end of JPEG file"},
        {"broken.svg", "orvale: print: 'broken.svg': not a readable SVG drawing: "},
        {"page.xml", "orvale: print: 'page.xml': neither a PDF file nor a JSON page description, nor a PNG or JPEG "
                     "image or an SVG drawing"},
        {"doc.pdf --fit", "orvale: print: --fit: 'doc.pdf' is not a PNG or JPEG image (--fit places images only)"},
    };
    for (const auto& c : cases) {
        const RunResult r = Orvale("print " + c.arguments + " -o refused.prn " + kPiece);
        EXPECT_EQ(r.status, 2) << c.arguments;
        // Compared from the first character, so nothing may be written to the error output ahead
        // of the message. The SVG case ends at the colon and leaves the parser's own words open.
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "refused.prn")) << c.arguments;
    }
}

}  // namespace
}  // namespace orvale::test
