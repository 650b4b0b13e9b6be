// The piece of orvale print: each page's own size unless the settings give
// one, a piece larger than the bed or a drawing outside its piece refused
// before anything is written (or cut under --crop), as a user runs it.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "jobstream/job.h"
#include "tests/jobtool/orvale_run.h"
#include "tests/print/pdf_writer.h"

namespace orvale::test {
namespace {

constexpr const char* kTime = " --time 2026-12-17T15:48:33";
constexpr const char* kQuiet = " --quiet --set SendToManager=0";

// Points of a length in millimetres.
double Pt(double mm) { return mm * 72 / 25.4; }

// A PDF fill of the rectangle from (x, y) to (x + w, y + h) millimetres,
// y down from the top of a page `pageHeight` millimetres high.
std::string FillMm(double pageHeight, double x, double y, double w, double h) {
    return "0 g " + std::to_string(Pt(x)) + " " + std::to_string(Pt(pageHeight - y - h)) + " " + std::to_string(Pt(w)) +
           " " + std::to_string(Pt(h)) + " re f\n";
}

class PrintPiece : public OrvaleRun {
protected:
    jobstream::Job Decode(const std::string& name) const {
        const std::string bytes = Read(name);
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), job, error))
            << name << ": " << error.message;
        return job;
    }

    // The piece of every page of the job, in dots.
    std::vector<std::pair<long long, long long>> Pieces(const std::string& name) const {
        std::vector<std::pair<long long, long long>> pieces;
        for (const auto& page : Decode(name).pages) pieces.emplace_back(page.header.widthDots, page.header.heightDots);
        return pieces;
    }

    using Pieces_ = std::vector<std::pair<long long, long long>>;
};

// 210 x 297 mm is 4961 x 7016 dots at 600 dpi, 297 x 210 mm the other way.
constexpr std::pair<long long, long long> kA4Dots{4961, 7016};
constexpr std::pair<long long, long long> kA4LandscapeDots{7016, 4961};

// A PDF page is a custom piece of its own size, as it is shown: portrait,
// landscape (by its box or by its rotation); pages of another size than
// the page before them reset the device to their own piece.
TEST_F(PrintPiece, EachPageIsAPieceOfItsOwnSize) {
    const struct {
        const char* name;
        std::vector<PdfPageText> pages;
        Pieces_ pieces;
    } cases[] = {
        {"a4", {{Pt(210), Pt(297), FillMm(297, 10, 10, 20, 20)}}, {kA4Dots}},
        {"landscape", {{Pt(297), Pt(210), FillMm(210, 250, 150, 40, 50)}}, {kA4LandscapeDots}},
        {"turned", {{Pt(210), Pt(297), "", 90}}, {kA4LandscapeDots}},
        {"plate", {{Pt(100), Pt(50), ""}}, {{2362, 1181}}},
        {"mixed", {{Pt(210), Pt(297), ""}, {Pt(297), Pt(210), ""}, {Pt(297), Pt(210), ""}, {Pt(210), Pt(297), ""}},
         {kA4Dots, kA4LandscapeDots, kA4LandscapeDots, kA4Dots}},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        WritePdf(folder_ / (name + ".pdf"), c.pages);
        const RunResult r = Orvale("print " + name + ".pdf -o " + name + ".prn" + kQuiet + kTime);
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << name << ": " << r.err;
        EXPECT_EQ(Pieces(name + ".prn"), c.pieces) << name;
    }
}

// The header of each page carries its piece: after ResetDC the second
// page restates every setting with the landscape piece, and its job name
// counts on from the first page.
TEST_F(PrintPiece, TheHeaderOfEachPageCarriesItsPiece) {
    WritePdf(folder_ / "two.pdf", {{Pt(210), Pt(297), ""}, {Pt(297), Pt(210), ""}});
    const RunResult r = Orvale(std::string("print two.pdf -o two.prn --set JobType=Raster") + kQuiet + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto header = [](const char* piece) {
        return std::string("@PJL ENTER LANGUAGE=PCL \r\n\x1b*v1280A\x1b&yQRN4L7F2X9K0M5T3S\x1b&y20261217154833D"
                           "\x1b&y0C\x1b&y0Z\x1b&l0U\x1b&l0Z\x1b&u600D\x1b*p0X\x1b*p0Y\x1b*t600R\x1b*r0F\x1b*s1T"
                           "\x1b&z0C\x1b&y50P\x1b&z50S\x1b&y25R\x1b&y0A") +
               piece + "\x1b*b2M\x1b&y0O\x1b*r1A\x1b*rC";
    };
    const std::string trailer = "\x1b%1BPU\x1b" "E\x1b%-12345X@PJL EOJ \r\n";
    const std::string expected = "\x1b%-12345X@PJL JOB NAME=two.pdf\r\n\x1b" "E" + header("\x1b*r7016T\x1b*r4961S") +
                                 trailer + "&NPg&\r\n\x1b%-12345X@PJL JOB NAME=Page 2\r\n\x1b" "E" +
                                 header("\x1b*r4961T\x1b*r7016S") + trailer + std::string(4091, ' ') + "fiber";
    EXPECT_EQ(Read("two.prn"), expected);
}

// A later page's strokes are counted on its own piece: a hairline of the
// landscape page lies beyond the width of the portrait page before it.
TEST_F(PrintPiece, StrokesAreCountedOnTheirOwnPiece) {
    WritePdf(folder_ / "strokes.pdf", {{Pt(210), Pt(297), ""}, {Pt(297), Pt(210), "0 w 700 100 m 800 100 l S\n"}});
    const RunResult r = Orvale(std::string("print strokes.pdf -o strokes.prn") + kQuiet + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", 1 vector, 1 stroke cut, 0 engraved -> "), std::string::npos) << r.out;
}

// The piece of the settings: --piece by name, size, bed or form, --set of
// a paper field, a --devmode file. A large page with a small design in its
// corner prints on a small piece: the drawing is measured, not the box.
TEST_F(PrintPiece, TheSettingsGiveThePieceAndTheDrawingIsMeasured) {
    WritePdf(folder_ / "corner.pdf", {{Pt(210), Pt(297), FillMm(297, 5, 5, 30, 12) + "1 0 0 RG 0 w 14 830 m 100 830 l S\n"}});
    ASSERT_EQ(Orvale("settings new -o plate.DAT --set dmPaperSize=256 --set dmPaperWidth=600 --set dmPaperLength=300")
                  .status,
              0);
    const struct {
        const char* options;
        std::pair<long long, long long> dots;
    } cases[] = {
        {"--piece A4", kA4Dots},
        {"--piece Letter", {5100, 6600}},
        {"--piece 100x50mm", {2362, 1181}},
        {"--piece 4x2in", {2400, 1200}},
        {"--piece bed", {14400, 7200}},
        {"--piece 'Plate 100 x 50 mm'", {2362, 1181}},
        {"--piece 'Tile 12 x 12 in'", {7200, 7200}},
        {"--set dmPaperSize=256 --set dmPaperWidth=400 --set dmPaperLength=200", {945, 472}},
        {"--devmode plate.DAT", {1417, 709}},
    };
    for (const auto& c : cases) {
        const RunResult r = Orvale(std::string("print corner.pdf -o corner.prn ") + c.options + kQuiet + kTime);
        ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << c.options << ": " << r.err;
        EXPECT_EQ(Pieces("corner.prn"), Pieces_{c.dots}) << c.options;
    }
}

// What a page draws outside a piece the settings give is refused before
// anything is written, with the page and how far it goes beyond, whether it
// is a fill or a hairline; --crop cuts it off with a warning.
TEST_F(PrintPiece, ADrawingOutsideThePieceIsRefusedOrCutOff) {
    const struct {
        const char* name;
        std::string content;
        const char* beyond;
    } cases[] = {
        {"fill", FillMm(90, 10, 10, 140, 20) + FillMm(90, 10, 40, 20, 40),
         "page 2 draws outside its piece of 100.0 x 50.0 mm: 50.0 mm beyond the right edge and 30.0 mm beyond the "
         "bottom edge"},
        // To 354.24 pt, dot 2952 at 600 dpi: the line's last dot ends 125.01 mm from the left.
        {"hairline", "1 0 0 RG 0 w " + std::to_string(Pt(10)) + " " + std::to_string(Pt(90 - 20)) + " m 354.24 " +
                         std::to_string(Pt(90 - 20)) + " l S\n",
         "page 2 draws outside its piece of 100.0 x 50.0 mm: 25.0 mm beyond the right edge"},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        WritePdf(folder_ / (name + ".pdf"), {{Pt(160), Pt(90), FillMm(90, 0, 0, 10, 10)}, {Pt(160), Pt(90), c.content}});
        const RunResult refused = Orvale("print " + name + ".pdf -o " + name + ".prn --piece 100x50mm" + kQuiet + kTime);
        EXPECT_EQ(refused.status, 2) << name;
        EXPECT_NE(refused.err.find(c.beyond), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing is written"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.err.find("page 1"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(folder_ / (name + ".prn")));

        const RunResult cropped =
            Orvale("print " + name + ".pdf -o " + name + ".prn --piece 100x50mm --crop" + kQuiet + kTime);
        ASSERT_EQ(cropped.status, 0) << cropped.err;
        EXPECT_NE(cropped.err.find("warning: page 2: what it draws outside its piece of 100.0 x 50.0 mm is cut off"),
                  std::string::npos)
            << cropped.err;
        EXPECT_EQ(Pieces(name + ".prn"), (Pieces_{{2362, 1181}, {2362, 1181}})) << name;
    }
}

// White marks nothing: a white background larger than the piece, or the
// white margin of a picture, is no drawing outside it; the picture's dark
// part beyond the piece is.
TEST_F(PrintPiece, WhiteIsNoDrawing) {
    WritePdf(folder_ / "white.pdf",
             {{Pt(160), Pt(90), "1 g 0 0 " + std::to_string(Pt(160)) + " " + std::to_string(Pt(90)) + " re f\n" +
                                     FillMm(90, 10, 10, 20, 20)}});
    const RunResult pdf = Orvale(std::string("print white.pdf -o white.prn --piece 100x50mm") + kQuiet + kTime);
    EXPECT_EQ(pdf.status, 0) << pdf.err;

    // 20 x 10 pixels, white but for the two by two at (1, 1).
    std::vector<unsigned char> rgb(20 * 10 * 3, 0xFF);
    for (int y = 1; y < 3; ++y) {
        for (int x = 1; x < 3; ++x) std::fill_n(rgb.begin() + (y * 20 + x) * 3, 3, 0);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 20;
    image.height = 10;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, (folder_ / "dot.png").c_str(), 0, rgb.data(), 0, nullptr));
    // On a 100 x 50 mm piece (2362 x 1181 pixels at 600 dpi) the picture
    // drawn 1000 pixels wide shows its dark part at 50 to 150 pixels in.
    const struct {
        int x;
        int status;
    } cases[] = {{2000, 0}, {2300, 2}};
    for (const auto& c : cases) {
        Write("picture.json", R"({"units": "px", "pages": [{"items": [
            {"fill": [0, 0, 4000, 2000], "color": [255, 255, 255]},
            {"image": "dot.png", "at": [)" + std::to_string(c.x) + R"(, 0], "size": [1000, 500]}]}]})");
        const RunResult r = Orvale(std::string("print picture.json -o picture.prn --piece 100x50mm") + kQuiet + kTime);
        EXPECT_EQ(r.status, c.status) << c.x << ": " << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("page 1 draws outside its piece of 100.0 x 50.0 mm: 3.7 mm beyond the right edge;"),
                      std::string::npos)
                << r.err;
        }
    }
}

// A page larger than the bed (609.6 x 304.8 mm) is refused with the page
// and by how much; --crop cuts its piece to the bed from the top left and
// says what of the drawing is lost. A piece the settings give is treated
// alike.
TEST_F(PrintPiece, APieceLargerThanTheBedIsRefusedOrCutToTheBed) {
    WritePdf(folder_ / "wide.pdf",
             {{Pt(100), Pt(50), ""}, {Pt(700), Pt(200), FillMm(200, 10, 10, 20, 20) + FillMm(200, 600, 150, 90, 10)}});
    const RunResult refused = Orvale(std::string("print wide.pdf -o wide.prn") + kQuiet + kTime);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("page 2: the machine refuses the piece of 700.0 x 200.0 mm (DM_PAPERSIZE, "
                               "DM_PAPERLENGTH, DM_PAPERWIDTH): it is larger than the bed of 609.6 x 304.8 mm by "
                               "90.4 mm in width; nothing is written"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "wide.prn"));

    // Pages are named by their number in the document.
    const RunResult chosen = Orvale(std::string("print wide.pdf -o wide.prn --pages 2") + kQuiet + kTime);
    EXPECT_EQ(chosen.status, 2);
    EXPECT_NE(chosen.err.find("page 2: the machine refuses the piece of 700.0 x 200.0 mm"), std::string::npos)
        << chosen.err;

    const RunResult cropped = Orvale(std::string("print wide.pdf -o wide.prn --crop") + kQuiet + kTime);
    ASSERT_EQ(cropped.status, 0) << cropped.err;
    EXPECT_NE(cropped.err.find("; the piece is cut to 609.6 x 200.0 mm from the top left"), std::string::npos)
        << cropped.err;
    EXPECT_NE(cropped.err.find("warning: page 2: what it draws outside its piece of 609.6 x 200.0 mm is cut off (it "
                               "reaches 80.4 mm beyond the right edge)"),
              std::string::npos)
        << cropped.err;
    // 200 mm at 600 dpi.
    EXPECT_EQ(Pieces("wide.prn"), (Pieces_{{2362, 1181}, {14400, 4724}}));

    // Nothing drawn beyond the bed: nothing is lost, and that is said.
    WritePdf(folder_ / "blank.pdf", {{Pt(300), Pt(700), FillMm(700, 0, 0, 50, 50)}});
    const RunResult blank = Orvale(std::string("print blank.pdf -o blank.prn --crop") + kQuiet + kTime);
    ASSERT_EQ(blank.status, 0) << blank.err;
    EXPECT_NE(blank.err.find("page 1: nothing it draws lies outside the cut piece of 300.0 x 304.8 mm"),
              std::string::npos)
        << blank.err;
    EXPECT_EQ(Pieces("blank.prn"), (Pieces_{{7087, 7200}}));

    const RunResult big = Orvale(std::string("print blank.pdf -o big.prn --piece 700x400mm") + kQuiet + kTime);
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find("the machine refuses the piece of 700.0 x 400.0 mm (DM_PAPERSIZE, DM_PAPERLENGTH, "
                           "DM_PAPERWIDTH): it is larger than the bed of 609.6 x 304.8 mm by 90.4 mm in width and "
                           "95.2 mm in length"),
              std::string::npos)
        << big.err;
    // The settings' piece is the piece of every page: refused once.
    const RunResult twice = Orvale(std::string("print wide.pdf -o big.prn --piece 700x400mm") + kQuiet + kTime);
    EXPECT_EQ(twice.status, 2);
    const std::size_t first = twice.err.find("the machine refuses the piece");
    ASSERT_NE(first, std::string::npos) << twice.err;
    EXPECT_EQ(twice.err.find("the machine refuses the piece", first + 1), std::string::npos) << twice.err;
    const RunResult bigCropped = Orvale(std::string("print blank.pdf -o big.prn --piece 700x400mm --crop") + kQuiet + kTime);
    ASSERT_EQ(bigCropped.status, 0) << bigCropped.err;
    EXPECT_EQ(Pieces("big.prn"), (Pieces_{{14400, 7200}}));
}

// A form the printer does not know is named with the refused fields; the
// page is then checked against the printer's own piece (Letter in the
// United States).
TEST_F(PrintPiece, ARefusedFormIsNamedAndThePrintersPieceIsChecked) {
    WritePdf(folder_ / "a3.pdf", {{Pt(297), Pt(420), FillMm(420, 250, 10, 20, 20)}});
    const RunResult r = Orvale(std::string("print a3.pdf -o a3.prn --country 1 --piece 'No Such Form'") + kQuiet + kTime);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("warning: the printer refused DM_PAPERLENGTH, DM_PAPERWIDTH, DM_FORMNAME"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("page 1 draws outside its piece of 215.9 x 279.4 mm: 54.1 mm beyond the right edge"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "a3.prn"));
}

// A piece that fits the bed only turned is engraved as placed: a portrait
// A3 page whose drawing goes below the bed's 304.8 mm is refused, one that
// stays on the bed prints.
TEST_F(PrintPiece, APieceThatFitsOnlyTurnedIsCheckedAsPlaced) {
    WritePdf(folder_ / "low.pdf", {{Pt(297), Pt(420), FillMm(420, 10, 350, 20, 20)}});
    WritePdf(folder_ / "high.pdf", {{Pt(297), Pt(420), FillMm(420, 10, 10, 20, 20)}});
    const RunResult low = Orvale(std::string("print low.pdf -o low.prn") + kQuiet + kTime);
    EXPECT_EQ(low.status, 2);
    EXPECT_NE(low.err.find("page 1 draws outside its piece of 297.0 x 304.8 mm (the machine takes a 297.0 x 420.0 mm "
                           "piece only turned, and engraves 297.0 x 304.8 mm of it from the top left): 65.2 mm beyond "
                           "the bottom edge"),
              std::string::npos)
        << low.err;
    const RunResult high = Orvale(std::string("print high.pdf -o high.prn") + kQuiet + kTime);
    ASSERT_EQ(high.status, 0) << high.err;
    EXPECT_EQ(Pieces("high.prn"), (Pieces_{{7016, 7200}}));
}

// A JSON page gives its piece by "size" in the file's units; a page
// without one takes the settings' piece (Letter in the United States); a
// drawing outside either is refused, and a bad size names its page.
TEST_F(PrintPiece, AJsonPageGivesItsSize) {
    Write("sized.json", R"({"units": "mm", "pages": [
        {"size": [120, 60], "items": [{"fill": [110, 50, 10, 10]}]},
        {"items": [{"fill": [10, 10, 10, 10]}]}]})");
    const RunResult r = Orvale(std::string("print sized.json -o sized.prn --country 1") + kQuiet + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Pieces("sized.prn"), (Pieces_{{2835, 1417}, {5100, 6600}}));

    Write("px.json", R"({"units": "px", "pages": [{"size": [300, 150], "items": [{"fill": [250, 0, 60, 10]}]}]})");
    const RunResult px = Orvale(std::string("print px.json -o px.prn --set dmPrintQuality=300 --set dmYResolution=300") +
                                kQuiet + kTime);
    EXPECT_EQ(px.status, 2);
    EXPECT_NE(px.err.find("page 1 draws outside its piece of 25.4 x 12.7 mm: 0.8 mm beyond the right edge"),
              std::string::npos)
        << px.err;

    Write("over.json", R"({"units": "mm", "pages": [{"items": [{"stroke": [[10, 10], [10, 290]]}]}]})");
    const RunResult over = Orvale(std::string("print over.json -o over.prn --country 1") + kQuiet + kTime);
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("page 1 draws outside its piece of 215.9 x 279.4 mm: 10.6 mm beyond the bottom edge"),
              std::string::npos)
        << over.err;

    for (const char* size : {R"([120])", R"([0, 10])", R"([10, -1])", R"("A4")", R"([1e300, 10])"}) {
        Write("bad.json", std::string(R"({"units": "mm", "pages": [{"items": []}, {"size": )") + size +
                              R"(, "items": []}]})");
        const RunResult bad = Orvale(std::string("print bad.json -o bad.prn") + kQuiet + kTime);
        EXPECT_EQ(bad.status, 2) << size;
        EXPECT_NE(bad.err.find("'bad.json': page 2: \"size\""), std::string::npos) << size << ": " << bad.err;
    }
}

// The built-in sample keeps its own plate; its page is that plate, so the
// same PDF printed with the piece following its page gives the same bytes.
TEST_F(PrintPiece, TheSampleKeepsItsPlate) {
    const RunResult sample = Orvale(std::string("print -o sample.prn") + kQuiet + kTime);
    ASSERT_EQ(sample.status, 0) << sample.err;
    EXPECT_EQ(sample.err.find("warning"), std::string::npos) << sample.err;
    EXPECT_EQ(Pieces("sample.prn"), (Pieces_{{2362, 1181}}));
    const std::string pdf = std::string(ORVALE_DATA_DIR) + "/samples/nameplate.pdf";
    const RunResult followed = Orvale("print '" + pdf + "' -o followed.prn --set DitherMode=2" + kQuiet + kTime);
    ASSERT_EQ(followed.status, 0) << followed.err;
    EXPECT_EQ(Read("followed.prn"), Read("sample.prn"));
}

}  // namespace
}  // namespace orvale::test
