// orvale print as a user runs it: the built-in sample and its preview,
// random pages printed and decoded again, where the job goes, and the
// refusals of bad options and inputs.
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <random>
#include <thread>

#include "jobstream/job.h"
#include "tests/jobtool/orvale_run.h"
#include "tests/print/pdf_writer.h"

namespace orvale::test {
namespace {

// DecodeOutput returns nothing because ASSERT_TRUE needs a void function, and a failure there ends
// only the helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE so that the test does not go on with
// an undecoded job.
class PrintCommand : public OrvaleRun {
protected:
    // Decodes the job the command wrote to `name` in the scratch folder.
    void DecodeOutput(const std::string& name, jobstream::Job& job) const {
        const std::string bytes = Read(name);
        jobstream::DecodeError error;
        ASSERT_TRUE(jobstream::DecodeJob(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), job, error)) << error.message;
    }
};

// A fixed time makes runs repeatable: it gives the queue file its name, month, day, year, then the
// time down to milliseconds (12172026154833000), and lets whole jobs be compared byte for byte.
constexpr const char* kTime = "--time 2026-12-17T15:48:33";

// No document is named, so the built-in sample is printed and its name becomes that of the output
// file. The port file and the queued copy must hold the same bytes.
TEST_F(PrintCommand, TheSampleDocumentPrintsAndPreviews) {
    const RunResult printed = Orvale(std::string("print --quiet --queue-dir queue ") + kTime);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.out.find("printed 1 page, "), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find(" -> nameplate.prn and the print queue ("), std::string::npos) << printed.out;
    EXPECT_TRUE(std::filesystem::exists(folder_ / "queue" / "12172026154833000.prn"));
    EXPECT_EQ(Read("nameplate.prn"), Read("queue/12172026154833000.prn"));

    const RunResult preview = Orvale("job preview nameplate.prn -o plate.png --scale 1");
    ASSERT_EQ(preview.status, 0) << preview.err;
    Png png;
    ASSERT_TRUE(ReadPng(folder_ / "plate.png", png));
    // 100 x 50 mm at 600 dots per inch.
    EXPECT_EQ(png.width, 2362);
    EXPECT_EQ(png.height, 1181);
    // Millimetres from the top left to dots, cut down to a whole number: 9 mm is 212.6 dots and
    // gives 212. It works as a pixel position because the preview was made at scale 1.
    const auto dot = [](double mm) { return static_cast<int>(mm / 25.4 * 600); };
    EXPECT_EQ(png.Rgb(dot(9), dot(25)), 0x000000u) << "the logo's disc";
    EXPECT_EQ(png.Rgb(dot(18), dot(25)), 0xFFFFFFu) << "the star inside it";
    EXPECT_EQ(png.Rgb(dot(50), dot(10)), 0xFFFFFFu) << "bare plate";
    int dark = 0, total = 0;
    // Every third dot each way is sampled in a window inside the photo. Only pure black counts, so
    // a share between a tenth and nine tenths shows a mix of burnt and bare dots without fixing
    // the dither pattern.
    for (int y = dot(12); y < dot(38); y += 3) {
        for (int x = dot(70); x < dot(88); x += 3, ++total) dark += png.Rgb(x, y) == 0;
    }
    EXPECT_GT(dark, total / 10) << "the photo is dithered, not left out";
    EXPECT_LT(dark, total * 9 / 10) << "the photo is dithered, not burnt black";
    // The hairlines reach the driver as vectors: the plate's outline and
    // its two holes, drawn in the default vector colour.
    EXPECT_EQ(png.Rgb(dot(50), 1134), 0xFF0000u) << "the outline's lower edge";
    EXPECT_EQ(png.Rgb(2258, 1039), 0xFF0000u) << "the lower hole";
    // Four dots above the outline's lower edge the plate is bare, so the line in row 1134 has not
    // been burnt as a wide band too.
    EXPECT_EQ(png.Rgb(dot(50), 1130), 0xFFFFFFu) << "hairlines are not engraved as raster";
    const RunResult info = Orvale("job info nameplate.prn");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["pages"][0]["vectors"], 3);
}

// A page of random fills in device pixels, and what mode 0 burns of it:
// every pixel that is not white.
struct RandomPage {
    // The page is kept twice: `items` is the description given to the program, `burns` and
    // `vectors` are what must come back. `burns` runs row by row, with index y * width + x.
    nlohmann::json items = nlohmann::json::array();
    std::vector<bool> burns;
    std::vector<std::vector<jobstream::Point>> vectors;  // in capture order, as written
};

// A stroke's point in 28.4 fixed point and back to whole dots as the driver
// rounds it.
long long Rounded(double v) {
    // Shifting by 3 leaves half dots, and adding 1 before the last shift rounds a half up. For
    // 10.5: 168, then 21, then 22 >> 1 = 11. For 10.25: 164, then 20, then 21 >> 1 = 10.
    const long long fix = std::llround(v * 16);
    return ((fix >> 3) + 1) >> 1;
}

// The expected pixels are built from the same draws as the document, so the test does not depend
// on which numbers a standard library's distributions return for the seed.
RandomPage MakeRandomPage(std::mt19937& random, int width, int height) {
    RandomPage page;
    std::vector<unsigned> color(static_cast<std::size_t>(width) * height, 0xFFFFFF);
    // Corners may start ten dots off the page on the left and top, and sizes reach past the right
    // and bottom, so clipping is tried on all four sides.
    std::uniform_int_distribution<int> xs(-10, width), ys(-10, height), sizes(1, 60), pick(0, 3), channel(0, 255);
    for (int i = 0; i < 12; ++i) {
        const int x = xs(random), y = ys(random), w = sizes(random), h = sizes(random);
        int rgb[3] = {255, 255, 255};
        switch (pick(random)) {
        case 0: break;                               // white over earlier fills
        case 1: rgb[2] = 254; break;                 // all but white
        case 2: rgb[0] = rgb[1] = rgb[2] = 0; break;
        default: for (int& c : rgb) c = channel(random);
        }
        page.items.push_back({{"fill", {x, y, w, h}}, {"color", {rgb[0], rgb[1], rgb[2]}}});
        // The document gets the fill whole, but the model clips it to the page. Later fills
        // overwrite earlier ones, so a white fill makes dots bare again; that is why `burns` is
        // worked out only after the last fill.
        for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy) {
            for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx) {
                color[static_cast<std::size_t>(yy) * width + xx] =
                    static_cast<unsigned>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
            }
        }
    }
    for (unsigned c : color) page.burns.push_back(c != 0xFFFFFF);
    std::uniform_real_distribution<double> px(0, width - 1), py(0, height - 1);
    std::uniform_int_distribution<int> count(2, 6);
    for (int i = 0; i < 5; ++i) {
        nlohmann::json points = nlohmann::json::array();
        std::vector<jobstream::Point> written;
        const int n = count(random);
        for (int k = 0; k < n; ++k) {
            // Quarter dots are exact both in the JSON numbers and in sixteenths, so the expected
            // point has no error of its own. They also produce halves, the case where the rounding
            // rule matters.
            const double x = std::round(px(random) * 4) / 4, y = std::round(py(random) * 4) / 4;
            points.push_back({x, y});
            written.push_back({Rounded(x), Rounded(y)});
        }
        const bool closed = n > 2 && pick(random) == 0;
        if (closed) written.push_back(written.front());  // the figure returns to its start
        // The strokes are left out of `burns`: they must come back as vectors, and a stroke that
        // was engraved as well would show up as extra burnt dots.
        page.items.push_back({{"stroke", points}, {"closed", closed}, {"color", {0, 0, 255}}});
        page.vectors.push_back(written);
    }
    return page;
}

TEST_F(PrintCommand, RandomPagesComeBackAsTheirPixelsAndStrokes) {
    // A 20 x 10 mm piece at 300 dots per inch: 236 x 118 dots.
    const int width = 236, height = 118;
    std::mt19937 random(20261217);
    std::vector<RandomPage> pages;
    nlohmann::json doc = {{"units", "px"}, {"pages", nlohmann::json::array()}};
    for (int i = 0; i < 3; ++i) {
        pages.push_back(MakeRandomPage(random, width, height));
        doc["pages"].push_back({{"items", pages.back().items}});
    }
    Write("random.json", doc.dump());
    // The paper size is in tenths of a millimetre. Sorting is switched off so that strokes come
    // back in the order they were drawn, which the comparison by index below needs.
    const RunResult r = Orvale(std::string("print random.json --quiet -o random.prn --set dmPaperSize=256 ") +
                               "--set dmPaperWidth=200 --set dmPaperLength=100 --set dmOrientation=1 " +
                               "--set dmPrintQuality=300 --set dmYResolution=300 --set DitherMode=0 " +
                               "--set SendToManager=0 --set VectorSortingOff=1 --crop " + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    jobstream::Job job;
    ASSERT_NO_FATAL_FAILURE(DecodeOutput("random.prn", job));
    ASSERT_EQ(job.pages.size(), pages.size());
    EXPECT_EQ(job.documentName, "random.json");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const jobstream::Page& page = job.pages[p];
        // The sizes are asserted before the loop because they are used to index `burned`.
        ASSERT_EQ(page.header.widthDots, width);
        ASSERT_EQ(page.header.heightDots, height);
        std::vector<bool> burned(static_cast<std::size_t>(width) * height, false);
        for (const auto& row : page.rows) {
            for (std::size_t i = 0; i < row.bytes.size(); ++i) {
                // The highest bit of a byte is its leftmost dot: bit 0x80 of byte i is at row.x +
                // 8 * i. A row of 236 dots ends in the middle of a byte, so clear bits past the
                // edge are skipped before x is checked, but a set one fails.
                for (int bit = 0; bit < 8; ++bit) {
                    const long long x = row.x + static_cast<long long>(i) * 8 + bit;
                    if ((row.bytes[i] & (0x80 >> bit)) == 0) continue;
                    ASSERT_LT(x, width) << "page " << p + 1;
                    burned[static_cast<std::size_t>(page.PageRow(row) * width + x)] = true;
                }
            }
        }
        EXPECT_TRUE(burned == pages[p].burns) << "page " << p + 1;
        // The counts must agree before the loop, which uses the page's index v on the expected
        // strokes too.
        ASSERT_EQ(page.vectors.size(), pages[p].vectors.size()) << "page " << p + 1;
        for (std::size_t v = 0; v < page.vectors.size(); ++v) {
            EXPECT_EQ(page.vectors[v].points, pages[p].vectors[v]) << "page " << p + 1 << ", stroke " << v + 1;
        }
    }
}

TEST_F(PrintCommand, APdfPageThroughPopplerAndTheDriver) {
    // One inch square at 300 dots per inch: 300 x 300 dots, y from the top.
    const std::string content =
        "1 0 0 RG 0 w 7.2 36 m 64.8 36 l S\n"        // hairline: row 150, x 30..270
        "0 0 1 RG 2.4 w 7.2 7.2 m 64.8 7.2 l S\n"     // wide stroke: rows 265..275
        "0 g BT /F1 12 Tf 7.2 50 Td (Hi) Tj ET\n"    // text: rows about 58..92
        "q 14.4 0 0 14.4 50 50 cm /Im1 Do Q\n";      // image: x 208..268, rows 42..92
    WritePdf(folder_ / "mixed.pdf", {{72, 72, content}}, {{2, 2, true, {0, 255, 255, 0}}});
    const RunResult r = Orvale(std::string("print mixed.pdf --quiet --set dmPaperSize=256 --set dmPaperWidth=254 ") +
                               "--set dmPaperLength=254 --set dmOrientation=1 --set dmPrintQuality=300 " +
                               "--set dmYResolution=300 --set SendToManager=0 " + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" -> mixed.prn"), std::string::npos) << r.out;
    jobstream::Job job;
    ASSERT_NO_FATAL_FAILURE(DecodeOutput("mixed.prn", job));
    ASSERT_EQ(job.pages.size(), 1u);
    const jobstream::Page& page = job.pages[0];
    ASSERT_EQ(page.vectors.size(), 1u);
    // A point is 300 / 72 dots and PDF measures y from the bottom: 36 points up is row 300 - 150 =
    // 150, and x runs from 7.2 to 64.8 points, dots 30 to 270.
    EXPECT_EQ(page.vectors[0].points, (std::vector<jobstream::Point>{{30, 150}, {270, 150}}));
    std::vector<int> burnedPerRow(300, 0);
    for (const auto& row : page.rows) {
        for (std::uint8_t b : row.bytes) burnedPerRow[static_cast<std::size_t>(page.PageRow(row))] += __builtin_popcount(b);
    }
    EXPECT_EQ(burnedPerRow[150], 0) << "the hairline is not engraved";
    // Row 270 is the middle of the wide stroke, which is 57.6 points or 240 dots long; 230 leaves
    // some room at its ends.
    EXPECT_GE(burnedPerRow[270], 230) << "the wide stroke is";
    int text = 0, image = 0;
    for (int y = 58; y < 92; ++y) text += burnedPerRow[static_cast<std::size_t>(y)];
    EXPECT_GT(text, 200) << "text and image rows";
    const jobstream::Box box = page.RasterBox();
    EXPECT_EQ(box.maxX, 269) << "the image's right edge";
    for (const auto& row : page.rows) {
        if (page.PageRow(row) == 50) image = static_cast<int>(row.x);
    }
    EXPECT_GE(image, 200) << "row 50 holds only the image's dark quarter";
}

// An 18 mm piece at 600 dpi is 425 x 425 dots, a surface of 542300 bytes,
// not a multiple of eight: an empty page still engraves nothing, its last
// dot included.
TEST_F(PrintCommand, AnEmptyPageEngravesNothingWhateverItsSurfaceSize) {
    // A row of 425 three-byte pixels takes 1275 bytes, padded to 1276, and 1276 * 425 = 542300.
    // That leaves four bytes after the last whole group of eight, and these belong to the page's
    // last row.
    Write("empty.json", R"({"units": "mm", "pages": [{"items": []}]})");
    const RunResult r = Orvale(std::string("print empty.json --quiet -o empty.prn --set JobType=Raster ") +
                               "--set dmPaperSize=256 --set dmPaperWidth=180 --set dmPaperLength=180 " +
                               "--set dmPrintQuality=600 --set dmYResolution=600 --set SendToManager=0 " + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    jobstream::Job job;
    ASSERT_NO_FATAL_FAILURE(DecodeOutput("empty.prn", job));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].header.widthDots, 425);
    int burned = 0;
    for (const auto& row : job.pages[0].rows) {
        for (std::uint8_t b : row.bytes) burned += __builtin_popcount(b);
    }
    EXPECT_EQ(burned, 0);
}

// The port file is named with -o all the same, so its absence comes from the setting and not from
// a missing name.
TEST_F(PrintCommand, WithoutSendToLaserTheJobGoesOnlyToTheQueue) {
    const RunResult r = Orvale(std::string("print --quiet --queue-dir q --set SendToLaser=0 -o plate.prn ") + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "plate.prn"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "q" / "12172026154833000.prn"));
    EXPECT_NE(r.out.find("the print queue only ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SendToLaser is off, no port file"), std::string::npos) << r.out;
}

// The run's printer is installed as the spooler installs one: a job that
// asks for one of the machine's own forms by name gets it (a 12 x 12 in
// tile, 7200 dots square at 600 dpi). On the printer as first added the
// form is not there and the job keeps the regional paper (Letter).
TEST_F(PrintCommand, TheMachinesOwnFormsAreThereForTheJob) {
    // The form's name holds spaces, so the whole setting is quoted for the shell that runs the
    // command.
    const std::string byName = " --set dmFields=0x1661D --set 'dmFormName=Tile 12 x 12 in'";  // DM_FORMNAME, no DM_PAPERSIZE
    for (const bool installed : {true, false}) {
        const RunResult r = Orvale(std::string("print --quiet --country 1 --set SendToManager=0 -o tile.prn ") + kTime +
                                   byName + (installed ? "" : " --not-installed"));
        ASSERT_EQ(r.status, 0) << r.err;
        const RunResult info = Orvale("job info tile.prn");
        ASSERT_EQ(info.status, 0) << info.err;
        const auto settings = nlohmann::json::parse(info.out)["pages"][0]["settings"];
        // The form is 12 inches, 12 * 600 = 7200 dots, and Letter is 8.5 x 11 inches, 5100 x 6600.
        // Both runs write tile.prn, the second over the first.
        EXPECT_EQ(settings["widthDots"], installed ? 7200 : 5100) << installed;
        EXPECT_EQ(settings["heightDots"], installed ? 7200 : 6600) << installed;
    }
}

// --set on a public member sets its dmFields bit too, so the driver takes
// it: three copies asked are three copies in the job's header.
TEST_F(PrintCommand, SetPublicFieldsReachTheDriver) {
    const RunResult r = Orvale(std::string("print --quiet --set SendToManager=0 --set dmCopies=3 --set dmPrintQuality=300 --set dmYResolution=300 -o plate.prn ") + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult info = Orvale("job info plate.prn");
    ASSERT_EQ(info.status, 0) << info.err;
    const auto page = nlohmann::json::parse(info.out)["pages"][0];
    EXPECT_EQ(page["settings"]["copies"], 3);
    EXPECT_EQ(page["settings"]["resolution"], 300);
}

// The job goes where -o leads: through a link to its file, into a named
// pipe in place; a document comes from standard input with "-" and its job
// then goes to standard output.
TEST_F(PrintCommand, TheJobFollowsLinksAndFillsPipes) {
    // The fixed time and the switched-off manager keep the runs alike, so plain.prn can serve as
    // the expected bytes for the link and the pipe.
    const std::string settings = std::string(" --quiet --set SendToManager=0 ") + kTime;
    ASSERT_EQ(Orvale("print -o plain.prn" + settings).status, 0);
    const std::string job = Read("plain.prn");
    ASSERT_FALSE(job.empty());

    std::filesystem::create_directories(folder_ / "jobs");
    // The linked file starts with other contents, so the comparison shows that it was replaced.
    // The folder must still hold one entry afterwards: a working file made beside the target has
    // to be gone.
    Write("jobs/plate.prn", "old");
    std::filesystem::create_symlink("jobs/plate.prn", folder_ / "latest.prn");
    const RunResult linked = Orvale("print -o latest.prn" + settings);
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "latest.prn"));
    EXPECT_EQ(Read("jobs/plate.prn"), job);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "jobs"), {}), 1) << "no port file left";

    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a named pipe blocks until its other end is opened too, so the reader needs a thread
    // of its own, started before the command runs.
    std::thread reader([&] { received = Read("pipe"); });
    const RunResult piped = Orvale("print -o pipe" + settings);
    // The join comes before the checks for two reasons: `received` is complete only then, and an
    // assertion that returned with the thread still joinable would end the whole test program.
    reader.join();
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "pipe"));
    EXPECT_EQ(received, job);

    WritePdf(folder_ / "page.pdf", {{72, 72, "0 g 10 10 20 20 re f"}});
    ASSERT_EQ(Orvale("print page.pdf -o page.prn" + settings).status, 0);
    // A document from standard input has no file name. Giving it the name page.pdf makes its job
    // equal to the one printed from the file.
    const RunResult streamed = Orvale("print - --document-name page.pdf" + settings + " < page.pdf");
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(streamed.out, Read("page.prn"));
}

// The queue folder's jobs listed oldest first, one shown, the old ones
// cleaned; files the driver did not name are never touched.
TEST_F(PrintCommand, TheQueueIsListedShownAndCleaned) {
    // The job with the later time is printed first, so a list ordered by when the files were
    // written would have the two the wrong way round.
    ASSERT_EQ(Orvale("print --quiet --queue-dir q -o a.prn --time 2026-12-18T10:00:00 --document-name Second").status, 0);
    ASSERT_EQ(Orvale("print --quiet --queue-dir q -o a.prn --time 2026-12-17T15:48:33 --document-name First").status, 0);
    Write("q/notes.txt", "mine");
    // This file has the extension but not the 17-digit name of a queued job. It must be left alone
    // like notes.txt, even when the whole queue is cleaned.
    Write("q/123.prn", "not the driver's name");

    const RunResult list = Orvale("queue list --queue-dir q");
    ASSERT_EQ(list.status, 0) << list.err;
    const std::size_t first = list.out.find("1  2026-12-17 15:48:33.000  ");
    const std::size_t second = list.out.find("2  2026-12-18 10:00:00.000  ");
    ASSERT_NE(first, std::string::npos) << list.out;
    ASSERT_NE(second, std::string::npos) << list.out;
    EXPECT_LT(first, second);
    EXPECT_NE(list.out.find("\"First\"  q/12172026154833000.prn\n"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("notes.txt"), std::string::npos);

    // The number is the position in the list, so 2 is the later job, Second. With two jobs in the
    // queue, 3 is refused.
    const RunResult show = Orvale("queue show 2 --queue-dir q");
    ASSERT_EQ(show.status, 0) << show.err;
    const auto j = nlohmann::json::parse(show.out);
    EXPECT_EQ(j["documentName"], "Second");
    EXPECT_EQ(j["pages"], 1);
    EXPECT_EQ(j["complete"], true);
    EXPECT_EQ(j["bytes"], std::filesystem::file_size(folder_ / "q" / "12182026100000000.prn"));
    EXPECT_EQ(Orvale("queue show 3 --queue-dir q").status, 2);

    // The first copy written ten days ago: cleaning what is older than a
    // week removes it only, then cleaning all removes the other.
    std::filesystem::last_write_time(folder_ / "q" / "12172026154833000.prn",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(240));
    const RunResult week = Orvale("queue clean --older-than 7 --queue-dir q");
    ASSERT_EQ(week.status, 0) << week.err;
    // The two foreign files are in neither count.
    EXPECT_NE(week.out.find("removed 1 queued job, kept 1"), std::string::npos) << week.out;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "q" / "12172026154833000.prn"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "q" / "12182026100000000.prn"));
    ASSERT_EQ(Orvale("queue clean --queue-dir q").status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "q" / "12182026100000000.prn"));
    EXPECT_EQ(Read("q/notes.txt"), "mine");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "q" / "123.prn"));
    EXPECT_NE(Orvale("queue list --queue-dir q").out.find("is empty"), std::string::npos);
}

// --piece gives the piece by name, size or form; a piece the machine
// refuses is reported by its DM_* names before anything is written (exit
// 2), and cut to the bed with a warning under --crop.
TEST_F(PrintCommand, ThePieceIsChosenAndARefusedOneIsReported) {
    // Dots are rounded to the nearest: A4 is 210 mm, 4960.6 dots, so 4961, and 297 mm, 7015.7, so
    // 7016; 100 mm is 2362.2 and gives 2362. None of these pieces may bring up a warning.
    const std::string settings = std::string(" --quiet --set SendToManager=0 ") + kTime;
    const struct {
        const char* piece;
        int widthDots, heightDots;  // at 600 dpi
    } pieces[] = {
        {"A4", 4961, 7016},
        {"letter", 5100, 6600},
        {"100x50mm", 2362, 1181},
        {"4x2in", 2400, 1200},
        {"bed", 14400, 7200},
        {"'Tile 12 x 12 in'", 7200, 7200},
    };
    for (const auto& c : pieces) {
        const RunResult r = Orvale(std::string("print -o p.prn --piece ") + c.piece + settings);
        ASSERT_EQ(r.status, 0) << c.piece << ": " << r.err;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << c.piece << ": " << r.err;
        const auto header = nlohmann::json::parse(Orvale("job info p.prn").out)["pages"][0]["settings"];
        EXPECT_EQ(header["widthDots"], c.widthDots) << c.piece;
        EXPECT_EQ(header["heightDots"], c.heightDots) << c.piece;
    }

    // The piece is larger than the bed both ways: 700 x 400 mm against 24 x 12 inches, 609.6 x
    // 304.8 mm. Without --crop the run ends before a file is made.
    const RunResult refused = Orvale("print -o big.prn --piece 700x400mm" + settings);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the machine refuses the piece of 700.0 x 400.0 mm (DM_PAPERSIZE, DM_PAPERLENGTH, "
                               "DM_PAPERWIDTH)"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "big.prn"));

    // The same refusal becomes a warning, and the job has the full bed of 24 * 600 = 14400 by 12 *
    // 600 = 7200 dots.
    const RunResult cropped = Orvale("print -o big.prn --piece 700x400mm --crop" + settings);
    ASSERT_EQ(cropped.status, 0) << cropped.err;
    EXPECT_NE(cropped.err.find("warning: the machine refuses the piece of 700.0 x 400.0 mm (DM_PAPERSIZE, "
                               "DM_PAPERLENGTH, DM_PAPERWIDTH)"),
              std::string::npos)
        << cropped.err;
    EXPECT_NE(cropped.err.find("the piece is cut to 609.6 x 304.8 mm from the top left"), std::string::npos)
        << cropped.err;
    const auto bed = nlohmann::json::parse(Orvale("job info big.prn").out)["pages"][0]["settings"];
    EXPECT_EQ(bed["widthDots"], 14400);
    EXPECT_EQ(bed["heightDots"], 7200);

    // These are refused as option values, with the text as typed in the message, and not by the
    // machine as the 700 x 400 mm piece was: 2000 mm across, a width of zero, and a second side
    // left out.
    for (const char* bad : {"2000x100mm", "0x5mm", "12x"}) {
        const RunResult r = Orvale(std::string("print -o x.prn --piece ") + bad + settings);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find(std::string("--piece '") + bad + "'"), std::string::npos) << r.err;
    }
}

TEST_F(PrintCommand, TheJobCanGoToStandardOutput) {
    const RunResult r = Orvale(std::string("print --quiet -o - --set SendToManager=0 --document-name Plate ") + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    // Searching backwards from position 0 can match only at the start, so nothing may come before
    // the job. The report goes to standard error, where it cannot mix with the job's bytes.
    EXPECT_EQ(r.out.rfind("\x1b%-12345X@PJL JOB NAME=Plate\r\n", 0), 0u);
    EXPECT_NE(r.err.find("-> standard output"), std::string::npos) << r.err;
}

TEST_F(PrintCommand, WhatPopplerFindsWrongInAPageIsAWarningNamingTheFileOnce) {
    // The page is read for its strokes and rendered band by band: Poppler
    // meets the unknown font every time.
    WritePdf(folder_ / "fonts.pdf", {{72, 72, "BT /F9 12 Tf 10 10 Td (x) Tj ET 0 g 10 10 20 20 re f"}});
    const RunResult r = Orvale(std::string("print fonts.pdf --quiet --set SendToManager=0 ") + kTime);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string warning = "warning: 'fonts.pdf': PDF syntax error";
    const std::size_t first = r.err.find(warning);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Unknown font tag 'F9'"), std::string::npos) << r.err;
    // The second search starts one character past the first hit, so a repeat anywhere later in the
    // output fails the test.
    EXPECT_EQ(r.err.find("Unknown font tag 'F9'", r.err.find("Unknown font tag 'F9'") + 1), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Syntax Error"), std::string::npos) << "Poppler's own report: " << r.err;
}

TEST_F(PrintCommand, BadOptionsAndInputsAreRefused) {
    Write("notes.txt", "hello");
    // The first item is valid and the second has two numbers instead of four, which shows that the
    // message counts pages and items from 1.
    Write("bad.json", R"({"pages": [{"items": [{"fill": [0, 0, 1, 1]}, {"fill": [0, 0]}]}]})");
    // 220 zero bytes are too short for the whole settings record, which --set needs.
    Write("short.dm", std::string(220, '\0'));
    Write("broken.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog");
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"print --frobnicate", 2, "unknown option '--frobnicate'"},
        {"print a.pdf b.pdf", 2, "one input document is needed, 'b.pdf' is one too many"},
        {"print missing.pdf", 2, "'missing.pdf': the file cannot be read"},
        {"print notes.txt", 2, "'notes.txt': neither a PDF file nor a JSON page description"},
        {"print bad.json", 2, "'bad.json': page 1, item 2: \"fill\" must be a list of 4 numbers"},
        {"print --time 2026-02-30T10:00:00", 2, "--time '2026-02-30T10:00:00': expected YYYY-MM-DDTHH:MM:SS[.mmm]"},
        {"print --pages 3-1", 2, "--pages '3-1': expected page numbers from 1"},
        {"print --pages 2", 2, "--pages: page 2 is beyond the document's 1 page"},
        {"print --set RasterPower=900", 2, "--set: "},
        {"print --set Frobs=1", 2, "--set: "},
        {"print --devmode short.dm --set RasterPower=10", 2, "--set needs the whole job settings record in --devmode"},
        {"print --devmode missing.dm", 2, "--devmode 'missing.dm': the file cannot be read"},
        {"print --devmode .", 2, "--devmode '.': the file cannot be read"},
        {"print --printer-devmode .", 2, "--printer-devmode '.': the file cannot be read"},
        {"print --description .", 2, "description '.': the file cannot be read"},
        {"print broken.pdf", 2, "'broken.pdf': not a readable PDF: the file is damaged (syntax error: "},
        {"print --country abc", 2, "'abc' is not a decimal number"},
        {"print --description missing.json", 2, "description 'missing.json': the file cannot be read"},
        {"print --output", 2, "'--output' needs a value"},
        {"print -o .", 2, "-o '.' is a folder; give the job's file name"},
        {"print --quiet -o missing/plate.prn", 1, "the printer port refused the job ('missing/plate.prn' cannot be written)"},
    };
    // Status 2 covers bad options and inputs that cannot be read or used. The last case is 1: its
    // arguments are good, but the port file cannot be written.
    for (const auto& c : cases) {
        const RunResult r = Orvale(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
    // Many of these commands name no output, and the built-in sample would go to nameplate.prn, so
    // a refusal that came too late would leave that file behind. The missing folder must not have
    // been created either.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "nameplate.prn"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing")) << "nothing half-written";
}

}  // namespace
}  // namespace orvale::test
