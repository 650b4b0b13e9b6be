// Pictures and drawings as documents: PNG and JPEG files with the
// resolution they state, damaged files refused by name, images placed or
// fitted on the page, and SVG drawings through PDF with their hairlines
// kept for the driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image_pages.h"
#include "tests/print/image_writers.h"
#include "tests/record/scratch_folder.h"

namespace orvale::printhost {
namespace {

// Reads the whole file unchanged; binary mode prevents line end conversion. A file that can't be
// opened gives an empty string.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes within the statement, so the bytes are on disk when the function returns and
// can be read back at once.
void Put(const std::filesystem::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Left half red, right half blue: flat areas that JPEG keeps close.
std::vector<unsigned char> Halves(int width, int height) {
    // Three bytes a pixel, row by row from the top. With an odd width the middle column counts as
    // blue, since width / 2 rounds down.
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            rgb.insert(rgb.end(), {static_cast<unsigned char>(left ? 255 : 0), 0, static_cast<unsigned char>(left ? 0 : 255)});
        }
    }
    return rgb;
}

// A page in memory, three bytes a pixel in the order red, green, blue. It starts out white, so a
// pixel that still reads 255, 255, 255 has not been darkened or coloured by a renderer.
struct Surface {
    LONG width, height;
    std::vector<BYTE> bits;
    Surface(LONG w, LONG h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h * 3, 0xFF) {}
    // Hands out a view into the one shared buffer, so bands drawn one after another build up the
    // whole page. The caller must keep top + rows within the height, since nothing here checks it.
    BandTarget Band(LONG top, LONG rows) {
        return {bits.data() + static_cast<std::size_t>(top) * width * 3, width * 3, width, rows, top, height};
    }
    COLORREF At(LONG x, LONG y) const {
        const BYTE* p = bits.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return RGB(p[0], p[1], p[2]);
    }
};

TEST(ImageFiles, PngAndJpegStateTheirResolution) {
    test::ScratchFolder folder;
    const auto rgb = Halves(16, 8);
    ASSERT_TRUE(test::WriteRgbPng(folder / "300.png", 16, 8, rgb, 11811u));  // 300 per inch in pixels per metre
    ASSERT_TRUE(test::WriteRgbPng(folder / "none.png", 16, 8, rgb, std::nullopt));
    // The braces hold the JFIF density unit and the two densities. Unit 1 means per inch, so this
    // file is 300 across and 150 down.
    ASSERT_TRUE(test::WriteJpeg(folder / "300.jpg", 16, 8, 3, rgb, {1, 300, 150}));
    // Unit 2 means per centimetre: 100 x 2.54 gives the 254 expected below.
    ASSERT_TRUE(test::WriteJpeg(folder / "cm.jpg", 16, 8, 3, rgb, {2, 100, 100}));
    // Unit 0 states just the shape of a pixel, so the file must count as having no resolution.
    ASSERT_TRUE(test::WriteJpeg(folder / "aspect.jpg", 16, 8, 3, rgb, {0, 1, 1}));
    // PNG stores whole pixels per metre, so 300 per inch can't be kept exactly: 11811 x 0.0254 =
    // 299.9994.
    const struct {
        const char* file;
        std::optional<ImageResolution> resolution;
    } cases[] = {
        {"300.png", ImageResolution{299.9994, 299.9994}},
        {"none.png", std::nullopt},
        {"300.jpg", ImageResolution{300, 150}},
        {"cm.jpg", ImageResolution{254, 254}},
        {"aspect.jpg", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto image = ReadImageFile((folder / c.file).string(), error);
        ASSERT_TRUE(image) << c.file << ": " << error;
        EXPECT_EQ(image->pixels->width, 16) << c.file;
        EXPECT_EQ(image->pixels->height, 8) << c.file;
        // Fatal on a mismatch, so that the two values compared below are both present.
        ASSERT_EQ(image->resolution.has_value(), c.resolution.has_value()) << c.file;
        if (!c.resolution) continue;
        EXPECT_NEAR(image->resolution->x, c.resolution->x, 1e-3) << c.file;
        EXPECT_NEAR(image->resolution->y, c.resolution->y, 1e-3) << c.file;
    }
    std::string error;
    // 16 x 8 pixels at 300 x 150 per inch on a 600 dpi job: 32 x 32 dots.
    const auto size = SizeAtResolution(16, 8, {300, 150}, 600, error);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->cx, 32);
    EXPECT_EQ(size->cy, 32);
    // 16 pixels at a million per inch on a 75 dpi device come to 0.0012 of a pixel, which is
    // refused and not rounded up to one.
    EXPECT_FALSE(SizeAtResolution(16, 8, {1e6, 1e6}, 75, error));
    EXPECT_EQ(error, "at its resolution the image is less than a device pixel");
    // The width comes to 30000 / 0.0254 x 1200, about 1.4 thousand million pixels. The height,
    // near 378,000, is under the limit, so one side is enough for a refusal.
    EXPECT_FALSE(SizeAtResolution(30000, 8, {0.0254, 0.0254}, 1200, error));
    EXPECT_NE(error.find("larger than a million device pixels (--fit scales it to the piece)"), std::string::npos);
}

TEST(ImageFiles, JpegPixelsDecodeInColourAndGrey) {
    test::ScratchFolder folder;
    ASSERT_TRUE(test::WriteJpeg(folder / "rgb.jpg", 32, 16, 3, Halves(32, 16), {1, 72, 72}));
    std::vector<unsigned char> grey(32 * 16);
    // Columns 0 to 15 are dark and 16 to 31 light, in every row.
    for (int i = 0; i < 32 * 16; ++i) grey[static_cast<std::size_t>(i)] = i % 32 < 16 ? 40 : 200;
    ASSERT_TRUE(test::WriteJpeg(folder / "grey.jpg", 32, 16, 1, grey, {1, 72, 72}));
    std::string error;
    const auto rgb = ReadJpegImage((folder / "rgb.jpg").string(), error);
    ASSERT_TRUE(rgb) << error;
    ASSERT_EQ(rgb->rgb.size(), 32u * 16 * 3);
    // JPEG is lossy, so a channel may be off by 6. The colour change at column 16 falls on a
    // border of the 8 pixel blocks JPEG works in, and the sampled points lie well away from it.
    const auto near = [](const Image& image, int x, int y, int r, int g, int b) {
        const BYTE* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
        return std::abs(p[0] - r) <= 6 && std::abs(p[1] - g) <= 6 && std::abs(p[2] - b) <= 6;
    };
    EXPECT_TRUE(near(*rgb, 4, 4, 255, 0, 0)) << "the red half";
    EXPECT_TRUE(near(*rgb, 27, 12, 0, 0, 255)) << "the blue half";
    const auto g = ReadJpegImage((folder / "grey.jpg").string(), error);
    ASSERT_TRUE(g) << error;
    EXPECT_TRUE(near(*g, 3, 3, 40, 40, 40)) << "grey comes as equal red, green and blue";
    EXPECT_TRUE(near(*g, 28, 10, 200, 200, 200));
}

// A damaged file is refused with its name and why, never read as far as it
// goes (libjpeg would fill a cut-off image with grey).
TEST(ImageFiles, DamagedFilesAreRefusedByName) {
    test::ScratchFolder folder;
    ASSERT_TRUE(test::WriteJpeg(folder / "whole.jpg", 64, 64, 3, Halves(64, 64), {1, 72, 72}));
    ASSERT_TRUE(test::WriteRgbPng(folder / "whole.png", 64, 64, Halves(64, 64), std::nullopt));
    const std::string jpeg = Bytes(folder / "whole.jpg"), png = Bytes(folder / "whole.png");
    // Two thirds of the file keep the header whole and end within the picture data, the kind of
    // damage a reader could take for a complete image.
    Put(folder / "cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3));
    // The closing IEND chunk of a PNG takes 12 bytes, so removing 30 also cuts into what stands
    // before it.
    Put(folder / "cut.png", png.substr(0, png.size() - 30));
    // The first three bytes are kept so that the file is still taken for a JPEG, and fails as one
    // instead of as an unknown format.
    Put(folder / "header.jpg", jpeg.substr(0, 3) + std::string(50, '\x17'));
    // The frame header claims 30000 x 30000 pixels in a file of a few
    // hundred bytes.
    std::string huge = jpeg;
    // Finds the baseline frame header. After the two marker bytes come two of length and one of
    // precision, so the height is at offsets 5 and 6 and the width at 7 and 8.
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // High byte first: 30000 is 117 x 256 + 48, so 117 goes here and 48 into the low bytes.
    huge[frame + 5] = huge[frame + 7] = static_cast<char>(30000 >> 8);
    huge[frame + 6] = huge[frame + 8] = static_cast<char>(30000 & 0xFF);
    Put(folder / "huge.jpg", huge);
    Put(folder / "text.png", "not an image");
    // The messages are compared as beginnings, so a library's own wording may follow. For cut.png
    // the text is left open and just has to be there. text.png shows that the content decides and
    // not the extension.
    const struct {
        const char* file;
        std::string message;  // after the quoted path
    } cases[] = {
        {"cut.jpg", "not a readable JPEG image: Premature end of JPEG file"},
        {"header.jpg", "not a readable JPEG image: "},
        {"huge.jpg", "the image claims 30000 x 30000 pixels, more than its " + std::to_string(huge.size()) +
                         " bytes can hold"},
        {"cut.png", ""},
        {"text.png", "neither a PNG nor a JPEG image"},
        {"missing.png", "the file cannot be read"},
    };
    for (const auto& c : cases) {
        const std::string path = (folder / c.file).string();
        std::string error;
        EXPECT_FALSE(ReadImageFile(path, error)) << c.file;
        // The path comes first in the error, quoted, so that a user with several files can tell
        // which was refused.
        const std::string prefix = "'" + path + "': ";
        EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
        EXPECT_EQ(error.substr(prefix.size(), c.message.size()), c.message) << error;
        EXPECT_GT(error.size(), prefix.size()) << c.file << " says why";
    }
}

TEST(ImagePages, PlacedAtTheirSizeOrFittedToThePage) {
    auto image = std::make_shared<Image>();
    image->width = 4;
    image->height = 2;
    // Red is 30 times the pixel's index, so a sampled colour tells which source pixel was drawn:
    // 210 is index 7, the bottom right one.
    for (int i = 0; i < 8; ++i) image->rgb.insert(image->rgb.end(), {static_cast<BYTE>(i * 30), 0, 0});
    const auto fitted = ImagePage::Fitted(image);
    // The smaller of the two scales wins. For 30 x 40 they are 7.5 and 20, giving 30 x 15; for 30
    // x 10 they are 7.5 and 5, giving 20 x 10.
    const struct {
        LONG pageWidth, pageHeight, width, height;
    } fits[] = {
        {30, 40, 30, 15},  // the width sets the scale
        {30, 10, 20, 10},  // the height does
        {30, 0, 30, 15},   // the height not known: the width alone
        {3, 100, 3, 2},    // shrunk; never under a pixel
        {8, 4, 8, 4},
    };
    for (const auto& f : fits) {
        const SIZEL s = fitted->PlacedSize(f.pageWidth, f.pageHeight);
        EXPECT_EQ(s.cx, f.width) << f.pageWidth << " x " << f.pageHeight;
        EXPECT_EQ(s.cy, f.height) << f.pageWidth << " x " << f.pageHeight;
    }
    // Drawn band by band over a page of 12 x 9: fitted to 12 x 6, each
    // source pixel three device pixels square.
    Surface page(12, 9);
    // The bands start at rows 0, 4 and 8, and the last is one row high. Row 4 lies inside the
    // second source row, drawn on rows 3 to 5, so a renderer that restarts its scaling at a band
    // would show here.
    for (LONG top = 0; top < 9; top += 4) fitted->RenderBand(page.Band(top, std::min<LONG>(4, 9 - top)));
    EXPECT_EQ(page.At(0, 0), RGB(0, 0, 0));
    // Device pixel (11, 2) divided by 3 is source pixel (3, 0), index 3, so red is 90.
    EXPECT_EQ(page.At(11, 2), RGB(90, 0, 0));
    EXPECT_EQ(page.At(2, 3), RGB(120, 0, 0));
    EXPECT_EQ(page.At(11, 5), RGB(210, 0, 0));
    EXPECT_EQ(page.At(5, 6), RGB(255, 255, 255)) << "below the fitted image";

    Surface sized(12, 9);
    // The 4 x 2 image drawn at 8 x 4 makes a source pixel two device pixels square, so (7, 3) is
    // source pixel (3, 1). The page is larger than that, and the rest must stay white.
    ImagePage::Sized(image, {8, 4}, {1, 0.5})->RenderBand(sized.Band(0, 9));
    EXPECT_EQ(sized.At(7, 3), RGB(210, 0, 0));
    EXPECT_EQ(sized.At(8, 0), RGB(255, 255, 255)) << "right of the image";
    EXPECT_EQ(sized.At(0, 4), RGB(255, 255, 255)) << "below it";
}

// Points TMPDIR at an empty folder of its own for each test, so that a file left behind by the
// conversion to PDF can be found. The old value is put back afterwards, because the environment is
// shared by the whole process.
class SvgDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // Copied into a string before setenv, which may invalidate the pointer. An empty optional
        // means the variable wasn't set, which differs from set but empty.
        if (tmp != nullptr) oldTmp_ = tmp;
        std::filesystem::create_directories(folder_ / "tmp");
        setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_) setenv("TMPDIR", oldTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    bool TemporaryFolderEmpty() const { return std::filesystem::is_empty(folder_ / "tmp"); }

    test::ScratchFolder folder_;
    std::optional<std::string> oldTmp_;
};

// 20 x 10 mm at 254 dpi: 10 dots a millimetre. The filled square is
// rendered into the surface; the 0.01 mm line is a hairline and comes as a
// stroke for the driver, in its colour.
TEST_F(SvgDocuments, FillsAreRenderedAndHairlinesKeptAsStrokes) {
    Put(folder_ / "plate.svg", R"(<?xml version="1.0"?>
<!-- a plate -->
<svg xmlns="http://www.w3.org/2000/svg" width="20mm" height="10mm" viewBox="0 0 20 10">
  <rect x="1" y="1" width="5" height="5" fill="black"/>
  <path d="M 10 5 L 19 5" stroke="#ff0000" stroke-width="0.01" fill="none"/>
</svg>)");
    ASSERT_TRUE(LooksLikeSvg((folder_ / "plate.svg").string()));
    std::string error;
    const auto document = OpenSvgDocument((folder_ / "plate.svg").string(), error);
    ASSERT_TRUE(document) << error;
    EXPECT_TRUE(TemporaryFolderEmpty()) << "the drawing's PDF is gone once it is open";
    ASSERT_EQ(document->PageCount(), 1);
    // 254 dots per inch are 10 per millimetre, so 20 x 10 mm become 200 x 100 dots.
    const auto page = document->Page(0, 254);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Size().cx, 200);
    EXPECT_EQ(page->Size().cy, 100);
    Surface s(200, 100);
    // Bands of 32 rows, the last with 4. The square covers rows 10 to 59 and so crosses the border
    // at row 32.
    for (LONG top = 0; top < 100; top += 32) page->RenderBand(s.Band(top, std::min<LONG>(32, 100 - top)));
    EXPECT_EQ(s.At(30, 30), RGB(0, 0, 0)) << "inside the square";
    // The square starts at 1 mm, dot 10, and ends at 6 mm, dot 60, so 8 and 65 lie just outside
    // it.
    EXPECT_EQ(s.At(8, 8), RGB(255, 255, 255)) << "left of it";
    EXPECT_EQ(s.At(65, 30), RGB(255, 255, 255)) << "right of it";
    // This point is on the line, at 15 mm and 5 mm. It must stay white, or the stroke would be
    // both in the picture and in the list for the driver.
    EXPECT_EQ(s.At(150, 50), RGB(255, 255, 255)) << "the hairline is not engraved";
    ASSERT_EQ(page->ThinStrokes().size(), 1u);
    const ThinStroke& line = page->ThinStrokes()[0];
    EXPECT_EQ(line.color, RGB(255, 0, 0));
    ASSERT_EQ(line.figures.size(), 1u);
    ASSERT_EQ(line.figures[0].points.size(), 2u);
    // Points are kept in sixteenths of a dot, so dividing by 16 gives dots: the line runs from 10
    // mm, dot 100, to 19 mm, dot 190.
    EXPECT_NEAR(line.figures[0].points[0].x / 16.0, 100, 0.5);
    EXPECT_NEAR(line.figures[0].points[0].y / 16.0, 50, 0.5);
    EXPECT_NEAR(line.figures[0].points[1].x / 16.0, 190, 0.5);
}

TEST_F(SvgDocuments, SizeFromTheViewBoxAndRefusals) {
    // Without a width and height the viewBox is in CSS pixels: 96 x 48 of
    // them are an inch by half an inch.
    Put(folder_ / "box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 48"><rect width="96" height="48"/></svg>)");
    std::string error;
    const auto box = OpenSvgDocument((folder_ / "box.svg").string(), error);
    ASSERT_TRUE(box) << error;
    // An inch by half an inch at 300 dpi is 300 x 150 dots.
    EXPECT_EQ(box->Page(0, 300)->Size().cx, 300);
    EXPECT_EQ(box->Page(0, 300)->Size().cy, 150);

    Put(folder_ / "nosize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)");
    // The file ends in the middle of a tag. The reader's own explanation follows the colon, so
    // just the beginning of the message is compared.
    Put(folder_ / "broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm"><rect)");
    Put(folder_ / "flat.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0mm" height="10mm"/>)");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"nosize.svg", "the drawing has no size: give its <svg> element a width and height"},
        {"broken.svg", "not a readable SVG drawing: "},
        {"flat.svg", "the drawing's width or height is zero"},
        {"missing.svg", "the file cannot be read"},
    };
    for (const auto& c : cases) {
        // The same error string serves all the cases, so a refusal has to replace the text of the
        // one before.
        EXPECT_FALSE(OpenSvgDocument((folder_ / c.file).string(), error)) << c.file;
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
    }
    EXPECT_TRUE(TemporaryFolderEmpty()) << "nothing is left behind by a refusal";
    // A temporary folder that is not there: the drawing cannot become a PDF.
    setenv("TMPDIR", (folder_ / "absent").c_str(), 1);
    // box.svg opened without trouble above, so the absent folder is the one thing that can make
    // this fail. TearDown puts TMPDIR back.
    EXPECT_FALSE(OpenSvgDocument((folder_ / "box.svg").string(), error));
    EXPECT_EQ(error, "no folder for the drawing's PDF can be made in the temporary folder '" + (folder_ / "absent").string() +
                         "'");
    EXPECT_FALSE(LooksLikeSvg((folder_ / "missing.svg").string()));
    Put(folder_ / "page.html", "<html><body>no drawing</body></html>");
    // Markup alone isn't enough to count as a drawing, and a file that can't be read gives false
    // as well.
    EXPECT_FALSE(LooksLikeSvg((folder_ / "page.html").string()));
}

}  // namespace
}  // namespace orvale::printhost
