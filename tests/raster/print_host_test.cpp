// Pages printed through the driver library and the print host: every raster
// row of the job, decoded, against the rows the page content gives in each
// mode and direction, with and without colour mapping; and no pass file
// left behind however the document ends.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "render/raster/dither.h"
#include "render/raster/raster_limits.h"
#include "temp_folder.h"
#include "tests/render/render_test_support.h"

#include <memory>
#include <random>

using namespace orvale::render;

namespace orvale::test {
namespace {

using printhost::PrintDocument;
using printhost::PrintOutcome;
using printhost::PrintRequest;
using Pixels = std::vector<BYTE>;

// A piece of 40.0 x 10.0 mm at 300 DPI: 472 x 118 dots.
constexpr SHORT kPieceWidth = 400;
constexpr SHORT kPieceLength = 100;
// 37 is no multiple of 8, so the image starts inside a packed byte. With its three white border
// columns, the first column that can carry ink is 40.
constexpr LONG kImageX = 37;
constexpr LONG kImageY = 11;

// Photo-like content with white specks and a white border inside.
printhost::Image PhotoImage(LONG width, LONG height) {
    printhost::Image image;
    image.origin = {kImageX, kImageY};
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // A fixed seed makes the picture the same for each mode, in the page that is printed and in
    // the one the rows are computed from.
    std::mt19937 random(99);
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            BYTE* px = image.rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            // About one pixel in 23 becomes a pure white speck, which the conversions treat
            // differently from a nearly white one.
            const bool white = x < 3 || random() % 23 == 0;
            for (int c = 0; c < 3; ++c) {
                // A gradient of a different slope per channel with noise of -10 to +10 on top. The
                // sum can leave the byte range, for example 250 + 10, hence the clamp before the
                // cast.
                const int v = (x * (2 + c) + y * 3) % 256 + static_cast<int>(random() % 21) - 10;
                px[c] = white ? 255 : static_cast<BYTE>(std::clamp(v, 0, 255));
            }
        }
    }
    return image;
}

// The page as the surface holds it: white with the image on it.
struct PagePixels {
    LONG width = 0, height = 0;
    Pixels rgb;
    // Rows follow each other without padding, width * 3 bytes apart.
    const BYTE* Row(LONG y) const { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
};

// Copies without clipping, so the image has to lie inside the page: here it ends at column 337 of
// 472 and row 91 of 118.
PagePixels Compose(LONG width, LONG height, const printhost::Image& image) {
    PagePixels page{width, height, Pixels(static_cast<std::size_t>(width) * height * 3, 0xFF)};
    for (LONG y = 0; y < image.height; ++y) {
        std::copy_n(image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3, image.width * 3,
                    page.rgb.data() + (static_cast<std::size_t>(y + image.origin.y) * width + image.origin.x) * 3);
    }
    return page;
}

// Row and x are in dots. The bytes are trimmed to the span from the first to the last byte with
// ink, and blank bytes between them stay in.
struct ExpectedRow {
    long long row, x;
    bool rightToLeft;
    Pixels bytes;  // left to right, 1 = fire or depth
};

// The rows a one-band page gives: every row converted in engraving order,
// blank rows skipped, the others alternating in direction.
std::vector<ExpectedRow> ExpectedRows(const PagePixels& page, LONG mode, bool depth, bool bottomUp,
                                      std::uint32_t orderedPhase) {
    // Each call starts with cleared error rows, so a page takes over no error from the phase tried
    // before it.
    std::vector<LONG> errors(3 * kErrorRowLength);
    DitherState state{errors.data(), 0, 1, 2};
    ResetDitherState(state);
    std::vector<ExpectedRow> rows;
    bool rightToLeft = false;
    std::uint32_t phase = orderedPhase;
    for (LONG j = 0; j < page.height; ++j) {
        const LONG y = bottomUp ? page.height - 1 - j : j;
        // Counted from the bottom, the row number is one more than y: on a page of 118 rows the
        // first has y = 117 and number 118, the last y = 0 and number 1.
        const long long number = bottomUp ? page.height - j : j;
        // One byte per pixel is what a depth row needs. A dithered row uses only the first (width
        // + 7) / 8 bytes.
        Pixels converted(static_cast<std::size_t>(page.width));
        // last stays -1 until a byte with ink is found, which marks a blank row.
        LONG first = 0, last = -1;
        if (depth) {
            DepthRow(converted.data(), page.Row(y), page.width);
            for (LONG i = 0; i < page.width; ++i) {
                if (converted[i] != 0) {
                    if (last < 0) first = i;
                    last = i;
                }
            }
        } else {
            // The driver's ordered phase is its own: stand in for it.
            while (OrderedDitherRow() % 16 != phase % 16) AdvanceDitherRow(state, kDitherStandard);
            // Blank rows are converted too, because each conversion moves the dither state on.
            // Skipping them would shift the thresholds or errors of the rows below.
            ConvertRowRgb(state, mode, converted.data(), page.Row(y), page.width);
            ++phase;
            for (LONG i = 0; i < (page.width + 7) / 8; ++i) {
                // The conversion gives 0 for a dot that fires, while the job has 1. Inverting also
                // clears the padding: three black pixels, 0x1F, become 0xE0.
                converted[i] = static_cast<BYTE>(~converted[i]);
                if (converted[i] != 0) {
                    if (last < 0) first = i;
                    last = i;
                }
            }
        }
        // Leaves before the direction is flipped, so directions alternate over the rows sent and
        // not over the rows of the page.
        if (last < 0) continue;
        // A depth row has one byte per dot, so its first index is already x. A packed row counts
        // eight dots per byte: first byte 5 means x = 40.
        rows.push_back({number, depth ? first : first * 8LL, rightToLeft,
                        Pixels(converted.begin() + first, converted.begin() + last + 1)});
        rightToLeft = !rightToLeft;
    }
    return rows;
}

class RasterPrinting : public PrinterFixture {
protected:
    JobRecord PieceJob() {
        JobRecord r = PieceRecord(kPieceWidth, kPieceLength, 300);
        r.JobType = kJobRaster;
        r.DitherMode = kDitherNone;
        return r;
    }

    // Prints one page, decodes the bytes that reached the port and returns the decoded page. It
    // also stores the surface size in surface_. The checks here do not stop the test, so a job
    // without pages gives an empty page instead of an index past the end.
    jobstream::Page PrintOnePage(const JobRecord& record, std::shared_ptr<printhost::DisplayList> content) {
        PrintRequest request;
        request.printer = kTestPrinter;
        request.documentName = u"Raster";
        request.devMode = RecordBytes(record);
        request.pages = {content};
        const PrintOutcome out = PrintDocument(request);
        EXPECT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
        EXPECT_FALSE(out.banded);
        surface_ = out.surfaceSize;
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob(out.portBytes, job, error)) << error.message << " at " << error.offset;
        EXPECT_EQ(job.pages.size(), 1u);
        return job.pages.empty() ? jobstream::Page{} : job.pages[0];
    }

    // Set by PrintOnePage, so it is zero until a page has been printed.
    SIZEL surface_{};
};

struct ModeCase {
    const char* name;
    LONG mode;
    // When this is set the mode plays no part in the expected rows, which then come from DepthRow.
    bool depth;
    bool bottomUp;
};

class RasterModes : public RasterPrinting, public testing::WithParamInterface<ModeCase> {};

TEST_P(RasterModes, EveryRowIsTheConvertedPageContent) {
    const ModeCase& c = GetParam();
    JobRecord record = PieceJob();
    record.DitherMode = c.mode;
    record.Raster3D = c.depth ? 1 : 0;
    record.EngraveDirection = c.bottomUp ? kEngraveBottomUp : kEngraveTopDown;
    auto content = std::make_shared<printhost::DisplayList>();
    const printhost::Image image = PhotoImage(300, 80);
    content->AddImage(image);
    const jobstream::Page page = PrintOnePage(record, content);
    // The size has to be right before Compose runs, as the expected page is built from it;
    // therefore these two stop the test.
    ASSERT_EQ(surface_.cx, 472);
    ASSERT_EQ(surface_.cy, 118);
    EXPECT_EQ(page.header.compression, c.depth ? 7 : 2);
    ASSERT_EQ(page.bands.size(), 1u);
    EXPECT_EQ(page.bands[0].bottomUp, c.bottomUp ? 1 : 0);
    EXPECT_TRUE(page.bands[0].closed);

    const PagePixels pixels = Compose(surface_.cx, surface_.cy, image);
    const bool ordered = c.mode == kDitherStandard || c.mode == kDitherBrighten || c.mode == kDitherLowRes;
    // The ordered phase of the loaded driver runs on from earlier jobs; one
    // of the 16 phases must give the page exactly.
    bool matched = false;
    // The modes without thresholds do not depend on the phase and need one pass. For the ordered
    // ones, 16 phases also cover a pattern that repeats after 8 rows.
    for (std::uint32_t phase = 0; phase < (ordered && !c.depth ? 16u : 1u) && !matched; ++phase) {
        const auto expected = ExpectedRows(pixels, c.mode, c.depth, c.bottomUp, phase);
        // A phase that gives another number of rows cannot be the right one.
        if (expected.size() != page.rows.size()) continue;
        // Assumed to match until a row differs, which ends the inner loop and lets the next phase
        // be tried. A match ends both loops.
        matched = true;
        for (std::size_t i = 0; i < expected.size() && matched; ++i) {
            const jobstream::RasterRow& got = page.rows[i];
            matched = got.row == expected[i].row && got.x == expected[i].x &&
                      got.rightToLeft == expected[i].rightToLeft && got.bytes == expected[i].bytes &&
                      got.levels == c.depth && got.band == 0;
        }
    }
    EXPECT_TRUE(matched) << page.rows.size() << " rows sent";
    // Every image row has ink and the 38 white rows are skipped. The count also keeps two empty
    // lists from passing as a match.
    EXPECT_EQ(page.rows.size(), 80u);
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    AllModes, RasterModes,
    testing::Values(ModeCase{"Plain", kDitherNone, false, false}, ModeCase{"Standard", kDitherStandard, false, false},
                    ModeCase{"FloydSteinberg", kDitherFloydSteinberg, false, false},
                    ModeCase{"Brighten", kDitherBrighten, false, true}, ModeCase{"LowRes", kDitherLowRes, false, false},
                    ModeCase{"Jarvis", kDitherJarvis, false, true}, ModeCase{"Stucki", kDitherStucki, false, false},
                    ModeCase{"Depth", kDitherNone, true, false}, ModeCase{"DepthBottomUp", kDitherNone, true, true},
                    ModeCase{"PlainBottomUp", kDitherNone, false, true}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Entry 0 in the band, entry 1 and the unmapped colour replayed after it,
// each with its own settings; the pass files are gone at the end.
TEST_F(RasterPrinting, ColourMappedPageSendsOnePassPerColour) {
    TempFolder temp("print");
    JobRecord record = PieceJob();
    record.ColorMapping = 1;
    record.ColorCount = 2;
    // After the colour come the values 30, 40, 50 and 3, which must return in that order in the
    // burn settings of this entry's rows.
    record.ColorMap[0] = {255, 0, 0, 30, 40, {}, 50, 3, 0, 0};
    record.ColorMap[1] = {0, 0, 255, 60, 70, {}, 80, -2, 0, 0};
    auto content = std::make_shared<printhost::DisplayList>();
    // The right and bottom edges are exclusive: columns 16 to 47 are 32 dots, which makes four
    // bytes of 0xFF at x = 16. Rows 12 and 13 are shared with the next fill, yet each colour sends
    // them in its own pass.
    content->AddFill({16, 10, 48, 14}, RGB(255, 0, 0));    // entry 0, rows 10..13
    content->AddFill({64, 12, 72, 20}, RGB(0, 0, 255));    // entry 1, rows 12..19
    content->AddFill({100, 30, 108, 33}, RGB(0, 0, 254));  // no entry: one step off entry 1
    const jobstream::Page page = PrintOnePage(record, content);
    EXPECT_EQ(page.header.colorMapping, 1);
    ASSERT_EQ(page.bands.size(), 1u);
    EXPECT_FALSE(page.bands[0].closed);  // the page end closes the raster part

    // The settings hold red in the high byte, 0xFF0000, whereas the RGB macro of the fills puts
    // red in the low byte.
    const jobstream::BurnSettings entry0{0xFF0000, 30, 40, 50, 3};
    const jobstream::BurnSettings entry1{0x0000FF, 60, 70, 80, -2};
    // A colour without an entry takes the raster power, speed and frequency of the record itself.
    const jobstream::BurnSettings unmatched{0, record.RasterPower, record.RasterSpeed, record.RasterFrequency, 0};
    const struct {
        jobstream::BurnSettings settings;
        int band;
        // In the last pass the fill covers columns 100 to 107. Its first byte starts at 96, so the
        // dots split into 0x0F and 0xF0.
        long long firstRow, rows, x;
        Pixels bytes;
    } passes[] = {
        {entry0, 0, 10, 4, 16, {0xFF, 0xFF, 0xFF, 0xFF}},
        {entry1, -1, 12, 8, 64, {0xFF}},
        {unmatched, -1, 30, 3, 96, {0x0F, 0xF0}},
    };
    // Runs on through all passes without a reset, which checks the order of the passes as well as
    // their rows.
    std::size_t at = 0;
    for (const auto& pass : passes) {
        for (long long k = 0; k < pass.rows; ++k, ++at) {
            // Stops the test before a missing row is indexed.
            ASSERT_LT(at, page.rows.size());
            const jobstream::RasterRow& row = page.rows[at];
            SCOPED_TRACE(testing::Message() << "row " << row.row);
            EXPECT_EQ(row.settings, pass.settings);
            EXPECT_EQ(row.band, pass.band);
            EXPECT_EQ(row.row, pass.firstRow + k);
            EXPECT_EQ(row.x, pass.x);
            EXPECT_EQ(row.rightToLeft, k % 2 == 1);  // each pass alternates on its own
            EXPECT_EQ(row.bytes, pass.bytes);
        }
    }
    // No rows may follow the three passes.
    EXPECT_EQ(at, page.rows.size());
    EXPECT_TRUE(temp.PassFiles().empty());
}

// However far the document got before it was cancelled, no pass file
// stays in the temporary folder.
TEST_F(RasterPrinting, CancelledColourPagesLeaveNoPassFiles) {
    TempFolder temp("cancel");
    JobRecord record = PieceJob();
    record.ColorMapping = 1;
    record.ColorCount = 3;
    // Each round lets the print get one check further before it is cancelled.
    for (unsigned checks = 1; checks <= 8; ++checks) {
        SCOPED_TRACE(checks);
        auto content = std::make_shared<printhost::DisplayList>();
        content->AddFill({16, 10, 48, 14}, RGB(10, 20, 30));
        PrintRequest request;
        request.printer = kTestPrinter;
        request.devMode = RecordBytes(record);
        // Two pages, so that a late cancel can also fall after the first one.
        request.pages = {content, content};
        platform::AbortAfterChecks(checks);
        PrintDocument(request);
        // Clears the abort setting, so that it does not carry over into the next round or another
        // test. The outcome of the print is not looked at, only the folder.
        platform::ResetEngineControls();
        EXPECT_TRUE(temp.PassFiles().empty());
    }
}

}  // namespace
}  // namespace orvale::test
