// orvale print: which strokes are cut and which engraved (by their width on
// paper, whatever the resolution, and in a Raster job), the --hairline
// option, and the warnings for pages that would burn what their settings do
// not mean.
#include <cmath>
#include <cstdio>

#include "jobstream/job.h"
#include "tests/jobtool/orvale_run.h"
#include "tests/print/pdf_writer.h"

namespace orvale::test {
namespace {

// Points for a width in millimetres.
std::string Points(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", mm * 72 / 25.4);
    return text;
}

// One inch square: four lines across, 7.2 pt (0.1 in) from the left to
// 64.8 pt, at 0.1 in steps from the top, each with its own width.
std::string FourLines(const std::vector<double>& widthsMm) {
    std::string content;
    for (std::size_t i = 0; i < widthsMm.size(); ++i) {
        const double y = 72 - 7.2 * static_cast<double>(2 * i + 1);
        content += Points(widthsMm[i]) + " w 7.2 " + std::to_string(y) + " m 64.8 " + std::to_string(y) + " l S\n";
    }
    return content;
}

class PrintStrokes : public OrvaleRun {
protected:
    // Prints `input` on a one-inch piece at `dpi` with `options`.
    RunResult Print(const std::string& input, int dpi, const std::string& options) {
        const std::string d = std::to_string(dpi);
        return Orvale("print " + input + " --quiet -o job.prn --piece 25.4x25.4mm --set SendToManager=0" +
                      " --set dmPrintQuality=" + d + " --set dmYResolution=" + d + " " + options);
    }

    void Decode(jobstream::Job& job) const {
        const std::string bytes = Read("job.prn");
        jobstream::DecodeError error;
        ASSERT_TRUE(jobstream::DecodeJob(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), job, error))
            << error.message;
        ASSERT_EQ(job.pages.size(), 1u);
    }

    // The page rows (from the top) the job's raster rows fire dots on.
    static std::vector<long long> BurnedRows(const jobstream::Page& page) {
        std::vector<long long> rows;
        for (const auto& row : page.rows) {
            for (std::uint8_t b : row.bytes) {
                if (b != 0) {
                    rows.push_back(page.PageRow(row));
                    break;
                }
            }
        }
        return rows;
    }
};

// Widths 0 and 0.02 mm are at most the hairline (0.0254 mm) and are cut at
// every resolution; 0.03 and 0.5 mm are wider and engraved. At 300 DPI a
// pixel is 0.085 mm, so a rule of one device pixel would cut all four there
// and at 1200 DPI (0.021 mm a pixel) engrave the 0.03 mm line only.
TEST_F(PrintStrokes, TheWidthOnPaperDecidesAtEveryResolution) {
    WritePdf(folder_ / "lines.pdf", {{72, 72, FourLines({0, 0.02, 0.03, 0.5})}});
    std::vector<std::vector<jobstream::Point>> at300;
    for (const int dpi : {300, 600, 1200}) {
        const RunResult r = Print("lines.pdf", dpi, "--set JobType=Combined --set DitherMode=Jarvis");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(", 2 vectors, 2 strokes cut, 2 engraved -> job.prn"), std::string::npos) << dpi << ": " << r.out;
        jobstream::Job job;
        ASSERT_NO_FATAL_FAILURE(Decode(job));
        const jobstream::Page& page = job.pages[0];
        // The same two lines, in dots of the resolution.
        ASSERT_EQ(page.vectors.size(), 2u) << dpi;
        const int scale = dpi / 300;
        for (std::size_t v = 0; v < 2; ++v) {
            std::vector<jobstream::Point> points;
            for (const auto& p : page.vectors[v].points) {
                EXPECT_EQ(p.x % scale, 0) << dpi;
                EXPECT_EQ(p.y % scale, 0) << dpi;
                points.push_back({p.x / scale, p.y / scale});
            }
            if (dpi == 300) {
                at300.push_back(points);
            } else {
                EXPECT_EQ(points, at300[v]) << dpi << ", vector " << v + 1;
            }
        }
        EXPECT_EQ(at300[0], (std::vector<jobstream::Point>{{30, 30}, {270, 30}}));
        EXPECT_EQ(at300[1], (std::vector<jobstream::Point>{{30, 90}, {270, 90}}));
        // The engraved lines burn at 0.5 in and 0.7 in from the top, the
        // cut ones not at all.
        const std::vector<long long> rows = BurnedRows(page);
        ASSERT_FALSE(rows.empty()) << dpi;
        for (const long long row : rows) {
            const double inch = static_cast<double>(row) / dpi;
            EXPECT_TRUE(std::fabs(inch - 0.5) < 0.02 || std::fabs(inch - 0.7) < 0.02) << dpi << ": row " << row;
        }
        EXPECT_NE(std::find(rows.begin(), rows.end(), dpi / 2), rows.end()) << dpi << ": the 0.03 mm line";
    }
}

TEST_F(PrintStrokes, TheHairlineOptionMovesTheLine) {
    WritePdf(folder_ / "lines.pdf", {{72, 72, FourLines({0, 0.02, 0.03, 0.5})}});
    const struct {
        const char* hairline;
        const char* counts;
    } cases[] = {
        {"", ", 2 strokes cut, 2 engraved"},          {"--hairline 0.0254", ", 2 strokes cut, 2 engraved"},
        {"--hairline 0.04", ", 3 strokes cut, 1 engraved"}, {"--hairline=1", ", 4 strokes cut, 0 engraved"},
        {"--hairline 0", ", 1 stroke cut, 3 engraved"},      {"--hairline .5", ", 4 strokes cut, 0 engraved"},
    };
    for (const auto& c : cases) {
        const RunResult r = Print("lines.pdf", 600, std::string("--set DitherMode=Jarvis ") + c.hairline);
        ASSERT_EQ(r.status, 0) << c.hairline << ": " << r.err;
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << c.hairline << ": " << r.out;
    }
}

TEST_F(PrintStrokes, AHairlineThatIsNotAWidthIsRefused) {
    WritePdf(folder_ / "lines.pdf", {{72, 72, FourLines({0})}});
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"--hairline abc", "--hairline 'abc': expected a width in millimetres"},
        {"--hairline ''", "--hairline '': expected a width in millimetres"},
        {"--hairline 0.1mm", "--hairline '0.1mm': expected a width in millimetres"},
        {"--hairline 1.2.3", "--hairline '1.2.3': expected a width in millimetres"},
        {"--hairline nan", "--hairline 'nan': expected a width in millimetres"},
        {"--hairline -0.1", "--hairline '-0.1': a width cannot be negative"},
        {"--hairline 25", "--hairline '25': at most 10 mm"},
        {"--hairline", "'--hairline' needs a width in millimetres"},
    };
    for (const auto& c : cases) {
        const RunResult r = Orvale(std::string("print lines.pdf --quiet -o job.prn ") + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(std::string("orvale: print: ") + c.said), std::string::npos) << c.arguments << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "job.prn")) << c.arguments;
    }
}

// The driver of a Raster job takes the hairlines and draws nothing; the
// print path draws them into the surface, so they are engraved where they
// lie. With the stamp they are the stamp's outline, neither cut nor
// engraved.
TEST_F(PrintStrokes, ARasterJobEngravesItsHairlines) {
    WritePdf(folder_ / "hairlines.pdf", {{72, 72, "0 w 7.2 64.8 m 64.8 64.8 l S 0 w 7.2 36 m 64.8 36 l S"}});
    Write("hairline.json", R"({"units": "px", "pages": [{"items": [
        {"stroke": [[30, 150], [270, 150]], "color": [255, 0, 0]}]}]})");
    const struct {
        const char* input;
        const char* options;
        const char* counts;
        std::vector<long long> rows;  // the rows burned, at 300 DPI
        std::size_t vectors;
    } cases[] = {
        {"hairlines.pdf", "--set JobType=Raster", ", 0 vectors, 0 strokes cut, 2 engraved", {30, 150}, 0},
        {"hairlines.pdf", "--set JobType=Combined", ", 2 vectors, 2 strokes cut, 0 engraved", {}, 2},
        {"hairlines.pdf", "--set JobType=Vector", ", 2 vectors, 2 strokes cut, 0 engraved", {}, 2},
        {"hairline.json", "--set JobType=Raster", ", 0 vectors, 0 strokes cut, 1 engraved", {150}, 0},
        {"hairlines.pdf", "--set JobType=Raster --set RasterStamp=1", ", 0 strokes cut, 0 engraved", {}, 0},
    };
    for (const auto& c : cases) {
        const RunResult r = Print(c.input, 300, c.options);
        ASSERT_EQ(r.status, 0) << c.input << " " << c.options << ": " << r.err;
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << c.input << " " << c.options << ": " << r.out;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << c.input << " " << c.options << ": " << r.err;
        jobstream::Job job;
        ASSERT_NO_FATAL_FAILURE(Decode(job));
        EXPECT_EQ(job.pages[0].vectors.size(), c.vectors) << c.input << " " << c.options;
        if (std::string(c.options).find("RasterStamp") != std::string::npos) continue;
        EXPECT_EQ(BurnedRows(job.pages[0]), c.rows) << c.input << " " << c.options;
        for (const auto& row : job.pages[0].rows) {
            int dots = 0;
            for (std::uint8_t b : row.bytes) dots += __builtin_popcount(b);
            EXPECT_EQ(dots, 240) << c.input << ": row " << row.row << " burns the line from x 30 to 270";
        }
    }
}

TEST_F(PrintStrokes, AVectorJobSaysWhichStrokesItLeavesOut) {
    WritePdf(folder_ / "lines.pdf", {{72, 72, FourLines({0, 0.5, 0.5})}});
    const RunResult r = Print("lines.pdf", 300, "--set JobType=Vector");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", 1 stroke cut, 0 engraved"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("orvale: print: warning: 2 strokes are wider than the hairline (0.0254 mm) and a Vector "
                         "job engraves nothing: they are left out"),
              std::string::npos)
        << r.err;
}

// Each case is a JSON page (millimetres, on the one-inch piece) and the
// settings it prints with; `warning` is what standard error must say, or
// empty for no warning at all.
TEST_F(PrintStrokes, PagesThatWouldBurnUnannouncedAreNamed) {
    const std::string black = R"({"fill": [2, 2, 10, 4], "color": [0, 0, 0]})";
    const std::string grey = R"({"fill": [5, 10, 8, 8], "color": [128, 128, 128]})";
    const std::string red = R"({"fill": [15, 10, 5, 5], "color": [255, 0, 0]})";
    const std::string redLine = R"({"stroke": [[2, 20], [20, 20]], "color": [255, 0, 0]})";
    const std::string plain = "has grey or colour content (RGB ";
    const std::string unmapped = "has pixels of a colour the colour map does not hold (RGB ";
    const struct {
        const char* name;
        std::vector<std::string> items;
        const char* options;
        std::string warning;
    } cases[] = {
        {"black only, plain test", {black}, "", ""},
        {"grey, plain test", {black, grey}, "",
         "page 1 " + plain + "128, 128, 128 at 5.0 mm from the left, 10.0 mm from the top) and DitherMode is none"},
        {"red, plain test", {red}, "", "page 1 " + plain + "255, 0, 0 at 15.0 mm"},
        {"grey, dithered", {black, grey}, "--set DitherMode=Jarvis", ""},
        {"grey, ordered dither", {grey}, "--set DitherMode=Standard", ""},
        {"grey, Vector job", {grey}, "--set JobType=Vector", ""},
        {"grey, 3D", {grey}, "--set Raster3D=1", ""},
        {"grey, stamp", {grey}, "--set JobType=Raster --set RasterStamp=1 --set StampMode=2", "page 1 " + plain},
        {"red hairline, Raster job", {black, redLine}, "--set JobType=Raster", ""},
        {"mapped red and black", {black, red}, "--set ColorMapping=1", ""},
        {"unmapped grey", {black, red, grey}, "--set ColorMapping=1 --set DitherMode=Jarvis",
         "page 1 " + unmapped + "128, 128, 128 at 5.0 mm"},
        {"grey, map without colours", {grey}, "--set ColorMapping=1 --set ColorCount=0", "page 1 " + plain},
        {"grey mapped", {grey}, "--set ColorMapping=1 --set ColorMap[0].Red=128 --set ColorMap[0].Green=128 "
                                "--set ColorMap[0].Blue=128", ""},
    };
    for (const auto& c : cases) {
        std::string items;
        for (const auto& item : c.items) items += (items.empty() ? "" : ", ") + item;
        Write("page.json", R"({"units": "mm", "pages": [{"items": [)" + items + "]}]}");
        const RunResult r = Print("page.json", 300, c.options);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        if (c.warning.empty()) {
            EXPECT_EQ(r.err.find("warning"), std::string::npos) << c.name << ": " << r.err;
        } else {
            EXPECT_NE(r.err.find("orvale: print: warning: " + c.warning), std::string::npos) << c.name << ": " << r.err;
            EXPECT_EQ(r.err.find("warning: page 1"), r.err.rfind("warning: page 1")) << c.name << ": said once";
        }
    }
}

TEST_F(PrintStrokes, TheWarningNamesThePageAndTheSettingToChange) {
    Write("pages.json", R"({"units": "mm", "pages": [
        {"items": [{"fill": [2, 2, 10, 4], "color": [0, 0, 0]}]},
        {"items": [{"fill": [2, 2, 10, 4], "color": [200, 200, 200]}]},
        {"items": [{"fill": [2, 2, 10, 4], "color": [0, 0, 0]}, {"fill": [2, 12, 10, 4], "color": [0, 90, 0]}]}]})");
    const RunResult all = Print("pages.json", 300, "");
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err.find("page 1 "), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("warning: page 2 has grey or colour content (RGB 200, 200, 200"), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("warning: page 3 has grey or colour content (RGB 0, 90, 0 at 2.0 mm from the left, 12.0 mm"),
              std::string::npos)
        << all.err;
    EXPECT_NE(all.err.find("set DitherMode to a dither (Jarvis, Stucki or \"Floyd Steinberg\" for photos"),
              std::string::npos)
        << all.err;
    // A page chosen by --pages keeps its number in the document.
    const RunResult third = Print("pages.json", 300, "--pages 3");
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.err.find("warning: page 3 has grey"), std::string::npos) << third.err;
    EXPECT_EQ(third.err.find("page 2"), std::string::npos) << third.err;

    const RunResult mapped = Print("pages.json", 300, "--pages 2 --set ColorMapping=1");
    ASSERT_EQ(mapped.status, 0) << mapped.err;
    EXPECT_NE(mapped.err.find("warning: page 2 has pixels of a colour the colour map does not hold"), std::string::npos)
        << mapped.err;
    EXPECT_NE(mapped.err.find("print with ColorMapping off and a dither (--set ColorMapping=off --set DitherMode=Jarvis)"),
              std::string::npos)
        << mapped.err;
}

}  // namespace
}  // namespace orvale::test
