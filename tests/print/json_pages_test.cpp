// JSON page descriptions: fills, images and strokes in pixels and
// millimetres, and refusals that name the page and item.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/json_pages.h"
#include "tests/record/scratch_folder.h"

namespace orvale::printhost {
namespace {

// Writes 8-bit grey, one byte per pixel, so `grey` must hold w * h bytes. The second 0 passed to
// libpng is the row stride and means tightly packed rows. A failed assertion here returns from
// this helper but does not stop the calling test.
void WritePng(const std::filesystem::path& path, int w, int h, const std::vector<BYTE>& grey) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    png.format = PNG_FORMAT_GRAY;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, grey.data(), 0, nullptr));
}

// Expects packed rows of red, green, blue bytes with the buffer starting at row 0. The coordinates
// are not checked, so the caller keeps them inside the surface.
COLORREF At(const std::vector<BYTE>& bits, LONG width, LONG x, LONG y) {
    const BYTE* p = bits.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return RGB(p[0], p[1], p[2]);
}

// Takes one description through both outputs of a page: fills and images are read back from a
// rendered band, strokes from the list the page keeps beside it.
TEST(JsonPages, FillsImagesAndStrokesInOrder) {
    test::ScratchFolder folder;
    WritePng(folder / "dot.png", 2, 1, {0, 255});
    // A fill is x, y, width, height: the first one covers columns 2 to 5 of rows 3 and 4. The
    // black one, which takes the default colour, lies inside it so that the drawing order shows.
    const std::string text = R"({"units": "px", "pages": [
        {"items": [
            {"fill": [2, 3, 4, 2], "color": [255, 0, 0]},
            {"image": "dot.png", "at": [10, 0], "size": [4, 2]},
            {"fill": [3, 3, 1, 1]},
            {"stroke": [[1.5, 2.25], [8, 2], [8, 9], [1.5, 2.25]], "color": [0, 0, 255], "closed": true,
             "dash": [3, 1], "alternate": false, "clip": [0, 0, 5, 5]}
        ]},
        {"items": []}]})";
    std::string error;
    // The folder is the base for relative image names, here `dot.png`; 600 is the resolution in
    // dots per inch.
    auto pages = ParsePageDescription(text, folder.path().string(), 600, error);
    ASSERT_TRUE(pages) << error;
    ASSERT_EQ(pages->size(), 2u);
    // 20 x 6 white pixels at 3 bytes each, giving the stride of 60 below. One band starting at row
    // 0 covers all the rows that are checked.
    std::vector<BYTE> bits(20 * 6 * 3, 0xFF);
    BandTarget band{bits.data(), 60, 20, 6, 0};
    (*pages)[0]->RenderBand(band);
    EXPECT_EQ(At(bits, 20, 2, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(bits, 20, 3, 3), RGB(0, 0, 0)) << "later items draw over earlier ones";
    EXPECT_EQ(At(bits, 20, 5, 4), RGB(255, 0, 0));
    EXPECT_EQ(At(bits, 20, 6, 4), RGB(255, 255, 255));
    // The 2 x 1 image becomes 4 x 2, so its black pixel fills columns 10 and 11 of rows 0 and 1.
    // Unscaled, it would cover column 10 of row 0 alone and leave this pixel white.
    EXPECT_EQ(At(bits, 20, 11, 1), RGB(0, 0, 0)) << "the image is scaled to its size";
    EXPECT_EQ(At(bits, 20, 12, 1), RGB(255, 255, 255));

    const auto& strokes = (*pages)[0]->ThinStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    const PathFigure& f = strokes[0].figures.at(0);
    EXPECT_TRUE(f.closed);
    ASSERT_EQ(f.points.size(), 3u) << "the repeated first point is dropped";
    // Points are kept in sixteenths of a pixel: 1.5 * 16 = 24 and 2.25 * 16 = 36, so the fractions
    // survive without rounding.
    EXPECT_EQ(f.points[0].x, 24);
    EXPECT_EQ(f.points[0].y, 36);
    EXPECT_EQ(strokes[0].color, RGB(0, 0, 255));
    EXPECT_EQ(strokes[0].dash, (std::vector<double>{3, 1}));
    ASSERT_TRUE(strokes[0].clip);
    EXPECT_EQ(strokes[0].clip->right, 5);
    EXPECT_TRUE((*pages)[1]->ThinStrokes().empty());
}

// At 600 DPI, 25.4 mm is one inch, thus 600 pixels, and 12.7 mm is 300; points carry the further
// factor of 16. The stroke names neither `color` nor `closed`, which also pins their defaults,
// black and open.
TEST(JsonPages, MillimetresAtTheJobResolution) {
    std::string error;
    auto pages = ParsePageDescription(
        R"({"units": "mm", "pages": [{"items": [{"stroke": [[0, 0], [25.4, 12.7]], "dash": [2.54, 1.27]}]}]})", ".",
        600, error);
    ASSERT_TRUE(pages) << error;
    const ThinStroke& s = (*pages)[0]->ThinStrokes().at(0);
    EXPECT_EQ(s.figures[0].points[1].x, 600 * 16);
    EXPECT_EQ(s.figures[0].points[1].y, 300 * 16);
    // Dash lengths stay in whole-pixel units, without the factor of 16 that points have: 2.54 mm
    // is a tenth of an inch, 60 pixels.
    EXPECT_DOUBLE_EQ(s.dash[0], 60);
    EXPECT_FALSE(s.figures[0].closed);
    EXPECT_EQ(s.color, RGB(0, 0, 0));
}

TEST(JsonPages, RefusalsNameThePageAndItem) {
    // Pages and items are counted from 1 in the messages. Misspelt keys such as "colour" are
    // refused, not skipped. Two large numbers fail at different stages: 1e400 does not fit a
    // double and fails as JSON, while 1e9 parses but would need 1.6e10 sixteenths of a pixel, more
    // than 32 bits hold, and is refused as a point.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{", "not valid JSON (byte 2)"},
        {R"({"pages": [{"items": [{"fill": [0, 0, 1e400, 1]}]}]})", "not valid JSON (a number out of range)"},
        {"[]", "the description must be an object"},
        {R"({"pages": [], "units": "px"})", "\"pages\" must be a list of at least one page"},
        {R"({"units": "in", "pages": [{"items": []}]})", "\"units\" must be \"px\" or \"mm\""},
        {R"({"pages": [{"items": []}], "scale": 2})", "unknown key \"scale\""},
        {R"({"pages": [{"items": [], "box": 1}]})", "page 1: unknown key \"box\""},
        {R"({"pages": [{"items": [], "size": 1}]})", "page 1: \"size\" must be [width, height], two numbers"},
        {R"({"pages": [{"items": [], "size": [5, 0]}]})", "page 1: \"size\" must be above 0 each way"},
        {R"({"pages": [{"items": {}}]})", "page 1: \"items\" must be a list"},
        {R"({"pages": [{"items": []}, {"items": [5]}]})", "page 2, item 1: an item must be an object"},
        {R"({"pages": [{"items": [{"fill": [0, 0, 1, 1]}, {"fill": [0, 0, 1]}]}]})",
         "page 1, item 2: \"fill\" must be a list of 4 numbers"},
        {R"({"pages": [{"items": [{"fill": [0, 0, -1, 1]}]}]})", "page 1, item 1: \"fill\" has a negative width or height"},
        {R"({"pages": [{"items": [{"fill": [0, 0, 1, 1], "colour": [1, 2, 3]}]}]})",
         "page 1, item 1: unknown key \"colour\""},
        {R"({"pages": [{"items": [{"fill": [0, 0, 1, 1], "color": [1, 2, 256]}]}]})",
         "page 1, item 1: \"color\" values must be whole numbers from 0 to 255"},
        {R"({"pages": [{"items": [{"fill": [0, 0, 1, 1], "stroke": [[0, 0], [1, 1]]}]}]})",
         "page 1, item 1: an item needs exactly one of \"fill\", \"image\", \"stroke\" or \"text\""},
        {R"({"pages": [{"items": [{"stroke": [[0, 0]]}]}]})",
         "page 1, item 1: \"stroke\" must be a list of at least two [x, y] points"},
        {R"({"pages": [{"items": [{"stroke": [[0, 0], [1, "a"]]}]}]})",
         "page 1, item 1: \"stroke\" must be a list of [x, y] points"},
        {R"({"pages": [{"items": [{"stroke": [[0, 0], [1e9, 0]]}]}]})",
         "page 1, item 1: \"stroke\" must be a list of [x, y] points"},
        {R"({"pages": [{"items": [{"stroke": [[0, 0], [1, 1]], "closed": 1}]}]})",
         "page 1, item 1: \"closed\" must be true or false"},
        {R"({"pages": [{"items": [{"stroke": [[0, 0], [1, 1]], "dash": [2, 0]}]}]})",
         "page 1, item 1: \"dash\" lengths must be above 0"},
        {R"({"pages": [{"items": [{"stroke": [[0, 0], [1, 1]], "dash": []}]}]})",
         "page 1, item 1: \"dash\" must be a list of lengths"},
        {R"({"pages": [{"items": [{"stroke": [[0, 0], [1, 1]], "clip": [0, 0, 1]}]}]})",
         "page 1, item 1: \"clip\" must be a list of 4 numbers"},
        {R"({"pages": [{"items": [{"image": "", "at": [0, 0]}]}]})", "page 1, item 1: \"image\" must name a PNG or JPEG file"},
        {R"({"pages": [{"items": [{"image": "a.png"}]}]})", "page 1, item 1: an image needs \"at\": [x, y]"},
        {R"({"pages": [{"items": [{"image": "missing.png", "at": [0, 0]}]}]})", "page 1, item 1: './missing.png': "},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left from the previous one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ParsePageDescription(c.text, ".", 600, error)) << c.text;
        // Compared as a prefix, because the last case ends where the reason from the image reader
        // begins. An error shorter than the expected text still fails, since `substr` then returns
        // it whole.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.text;
    }
}

TEST(JsonPages, ImagesScaleAndTheirSizeMustCoverAPixel) {
    test::ScratchFolder folder;
    WritePng(folder / "g.png", 2, 2, {0, 50, 100, 150});
    std::string error;
    // With no "units" the size counts as pixels, and 0.4 of a pixel is too narrow to draw. Read as
    // millimetres at 600 DPI it would be about 9 pixels and pass.
    EXPECT_FALSE(ParsePageDescription(R"({"pages": [{"items": [{"image": "g.png", "at": [0, 0], "size": [0.4, 3]}]}]})",
                                      folder.path().string(), 600, error));
    EXPECT_EQ(error, "page 1, item 1: \"size\" must be at least one pixel each way");

    std::string pngError;
    const auto image = ReadPngImage((folder / "g.png").string(), pngError);
    ASSERT_TRUE(image) << pngError;
    // Scaling picks the source pixel under each target pixel's centre and does not blend. From 2
    // to 4 columns, column 1 has its centre at 1.5 * 2 / 4 = 0.75, source column 0, and column 2
    // at 1.25, source column 1. The grey file was read as RGB, hence the factor 3 in the indexes.
    const Image big = ScaleImage(*image, 4, 4);
    EXPECT_EQ(big.rgb[0], 0);
    EXPECT_EQ(big.rgb[(1 * 4 + 1) * 3], 0);
    EXPECT_EQ(big.rgb[(1 * 4 + 2) * 3], 50);
    EXPECT_EQ(big.rgb[(3 * 4 + 3) * 3], 150);
    // The single target pixel has its centre at 0.5 * 2 / 1 = 1 each way, which is source pixel
    // (1, 1) with value 150. An average of the four would give 75.
    const Image small = ScaleImage(*image, 1, 1);
    EXPECT_EQ(small.rgb[0], 150) << "the pixel under the centre";
}

// An image is resampled only for the rows of the band being drawn: bands of
// any height, an image reaching past the band's edges and the page's left
// edge, and shrunk or grown, draw what the image scaled whole draws.
TEST(JsonPages, ImagesScaledBandByBandMatchTheImageScaledWhole) {
    Image source;
    source.width = 7;
    source.height = 5;
    // 251 is prime and there are 105 bytes, so no two of them are equal and a sample from the
    // wrong row or column shows up. None reaches 255 either, which keeps image pixels apart from
    // the white surface.
    for (int i = 0; i < 7 * 5 * 3; ++i) source.rgb.push_back(static_cast<BYTE>(i * 37 % 251));
    const auto shared = std::make_shared<const Image>(source);
    // The first case draws the page as a single band, with an image wider than the page. The
    // second starts left of the page, and its bands of 7 rows leave a last one of 5. The third
    // covers rows -4 and -3, above the page, so nothing may be drawn. The fourth begins inside the
    // first band and ends exactly on the last row, 9 + 31 = 40.
    const struct {
        POINTL origin;
        LONG width, height, bandRows;
    } cases[] = {
        {{0, 0}, 40, 30, 40}, {{-3, 2}, 40, 30, 7}, {{5, -4}, 3, 2, 1}, {{2, 9}, 23, 31, 13},
    };
    constexpr LONG kWidth = 30, kHeight = 40;
    for (const auto& c : cases) {
        Image whole = ScaleImage(source, c.width, c.height);
        whole.origin = c.origin;
        DisplayList expected, banded;
        expected.AddImage(std::move(whole));
        banded.AddPlacedImage(PlacedImage{shared, c.origin, c.width, c.height});
        // `got` starts as a copy of the still white `want`, so pixels the image does not touch
        // compare equal.
        std::vector<BYTE> want(kWidth * kHeight * 3, 0xFF), got(want);
        BandTarget page{want.data(), kWidth * 3, kWidth, kHeight, 0};
        expected.RenderBand(page);
        for (LONG top = 0; top < kHeight; top += c.bandRows) {
            // The pointer is moved to the band's first row in the full-page buffer, while `top`
            // tells the renderer which page row that is; the two must agree or the rows land
            // displaced. The minimum shortens the last band: with 13 rows a band, the one at 39
            // has a single row, and more would write past the buffer.
            BandTarget band{got.data() + top * kWidth * 3, kWidth * 3, kWidth, std::min(c.bandRows, kHeight - top), top};
            banded.RenderBand(band);
        }
        // Compares the full surfaces, so a stray pixel outside the image fails as well as a wrong
        // one inside it.
        EXPECT_TRUE(want == got) << c.origin.x << ", " << c.origin.y << ", " << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace orvale::printhost
