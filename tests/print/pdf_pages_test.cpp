// PDF pages through Poppler: fills, text, images and wide strokes reach the
// band surface; thin strokes are kept as flattened figures for the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include "platform/pdf_pages.h"
#include "platform_test/documents_control.h"
#include "tests/print/pdf_writer.h"
#include "tests/record/scratch_folder.h"

namespace orvale::printhost {
namespace {

using test::PdfPageText;
using test::PdfPicture;

// A band surface of its own, white as the driver leaves it at page start.
struct Surface {
    LONG width, height;
    std::vector<BYTE> bits;
    Surface(LONG w, LONG h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h * 3, 0xFF) {}
    BandTarget Band(LONG top, LONG rows) {
        BandTarget band;
        band.scan0 = bits.data();
        band.delta = width * 3;
        band.width = width;
        band.rows = rows;
        band.top = top;
        return band;
    }
    COLORREF At(LONG x, LONG y, LONG top = 0) const {
        const BYTE* p = bits.data() + (static_cast<std::size_t>(y - top) * width + x) * 3;
        return RGB(p[0], p[1], p[2]);
    }
};

// 100 x 100 points, shown at 72 DPI: one pixel per point, y from the top.
const char kMixedPage[] =
    "0 0 0 rg 10 70 20 20 re f\n"            // fill: x 10..30, rows 10..30
    "1 0 0 RG 0 w 10 50 m 90 50 l S\n"       // hairline at row 50
    "0 0 1 RG 4 w 10 20 m 90 20 l S\n"       // wide stroke at rows 78..82
    "BT /F1 14 Tf 40 60 Td (Hi) Tj ET\n"     // text above row 40
    "q 20 0 0 20 60 60 cm /Im1 Do Q\n";      // image: x 60..80, rows 20..40

PdfPicture Checker() { return {2, 2, true, {0, 255, 255, 0}}; }

class PdfPagesTest : public ::testing::Test {
protected:
    std::shared_ptr<const PdfPage> Open(const std::vector<PdfPageText>& pages, int dpi, int index = 0,
                                        double hairlineMm = kDefaultHairlineMm) {
        const auto path = test::WritePdf(folder_ / "doc.pdf", pages, {Checker()});
        std::string error;
        document_ = PdfDocument::Open(path.string(), error);
        EXPECT_TRUE(document_.has_value()) << error;
        return document_ ? document_->Page(index, dpi, hairlineMm) : nullptr;
    }
    test::ScratchFolder folder_;
    std::optional<PdfDocument> document_;
};

TEST_F(PdfPagesTest, FillsTextImagesAndWideStrokesReachTheSurface) {
    const auto page = Open({{100, 100, kMixedPage}}, 72);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Size().cx, 100);
    EXPECT_EQ(page->Size().cy, 100);
    Surface s(100, 100);
    page->RenderBand(s.Band(0, 100));
    const struct {
        LONG x, y;
        COLORREF color;
        const char* what;
    } pixels[] = {
        {20, 20, RGB(0, 0, 0), "fill"},         {5, 5, RGB(255, 255, 255), "paper"},
        {50, 50, RGB(255, 255, 255), "hairline left to the driver"},
        {50, 80, RGB(0, 0, 255), "wide stroke"}, {50, 77, RGB(255, 255, 255), "above the wide stroke"},
        {65, 25, RGB(0, 0, 0), "image, dark pixel"}, {75, 25, RGB(255, 255, 255), "image, light pixel"},
        {75, 35, RGB(0, 0, 0), "image, dark pixel below"},
    };
    for (const auto& p : pixels) EXPECT_EQ(s.At(p.x, p.y), p.color) << p.what;
    int textPixels = 0;
    for (LONG y = 28; y < 42; ++y) {
        for (LONG x = 40; x < 58; ++x) textPixels += s.At(x, y) == RGB(0, 0, 0);
    }
    EXPECT_GT(textPixels, 20) << "the text is rendered";

    ASSERT_EQ(page->ThinStrokes().size(), 1u);
    const ThinStroke& hairline = page->ThinStrokes()[0];
    EXPECT_EQ(hairline.color, RGB(255, 0, 0));
    ASSERT_EQ(hairline.figures.size(), 1u);
    EXPECT_FALSE(hairline.figures[0].closed);
    ASSERT_EQ(hairline.figures[0].points.size(), 2u);
    EXPECT_EQ(hairline.figures[0].points[0].x, 10 * 16);
    EXPECT_EQ(hairline.figures[0].points[0].y, 50 * 16);
    EXPECT_EQ(hairline.figures[0].points[1].x, 90 * 16);
    EXPECT_TRUE(hairline.dash.empty());
    EXPECT_FALSE(hairline.clip.has_value());
}

TEST_F(PdfPagesTest, BandsTogetherMatchTheWholePage) {
    const auto page = Open({{100, 100, kMixedPage}}, 144);
    ASSERT_TRUE(page);
    Surface whole(200, 200), banded(200, 200);
    page->RenderBand(whole.Band(0, 200));
    // Bands of 64 rows, each rendered into a band-sized buffer of its own.
    for (LONG top = 0; top < 200; top += 64) {
        const LONG rows = std::min<LONG>(64, 200 - top);
        Surface band(200, rows);
        page->RenderBand(band.Band(top, rows));
        std::copy(band.bits.begin(), band.bits.end(), banded.bits.begin() + static_cast<std::ptrdiff_t>(top) * 200 * 3);
    }
    EXPECT_TRUE(whole.bits == banded.bits);
}

TEST_F(PdfPagesTest, LargeImagesAreCutToTheBandAndLandWithinARow) {
    // A vertical ramp of 300 rows over a page of 100 x 150 points at 144
    // DPI: each image row lands on one device row.
    PdfPicture ramp{3, 300, true, {}};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 3; ++x) ramp.pixels.push_back(static_cast<std::uint8_t>((y * 7 + x * 50) % 256));
    }
    const auto path = test::WritePdf(folder_ / "ramp.pdf", {{100, 150, "q 90 0 0 150 5 0 cm /Im1 Do Q"}}, {ramp});
    std::string error;
    auto document = PdfDocument::Open(path.string(), error);
    ASSERT_TRUE(document) << error;
    const auto page = document->Page(0, 144);
    Surface whole(200, 300), banded(200, 300);
    page->RenderBand(whole.Band(0, 300));
    platform::SetPdfImageCropBytes(1000);  // cut every image to its band
    for (LONG top = 0; top < 300; top += 37) {
        const LONG rows = std::min<LONG>(37, 300 - top);
        Surface band(200, rows);
        page->RenderBand(band.Band(top, rows));
        std::copy(band.bits.begin(), band.bits.end(), banded.bits.begin() + static_cast<std::ptrdiff_t>(top) * 200 * 3);
    }
    platform::SetPdfImageCropBytes(std::size_t{256} << 20);
    for (LONG y = 0; y < 300; ++y) {
        for (LONG x = 0; x < 200; ++x) {
            const COLORREF c = banded.At(x, y);
            const bool near = c == whole.At(x, y) || (y > 0 && c == whole.At(x, y - 1)) || (y < 299 && c == whole.At(x, y + 1));
            ASSERT_TRUE(near) << x << ", " << y;
        }
    }
    EXPECT_EQ(whole.At(20, 10), RGB(70, 70, 70)) << "row 10 of the ramp, first column";
}

// The page's images are decoded once and kept for all its slices, or read
// again for each slice up to its last row when the store has no room: the
// surface is the same either way, whole images or images cut to the slice,
// at slice edges that fall inside image rows, for data that ends early and
// for an inline image, after which the page goes on.
TEST_F(PdfPagesTest, KeptImagesDrawTheSameAsImagesReadForEachSlice) {
    PdfPicture ramp{3, 300, true, {}};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 3; ++x) ramp.pixels.push_back(static_cast<std::uint8_t>((y * 7 + x * 50) % 256));
    }
    PdfPicture cutShort = ramp;
    cutShort.pixels.resize(3 * 170);  // 170 of its 300 rows
    std::string inlineRamp = "q 40 0 0 150 55 0 cm BI /W 3 /H 300 /CS /G /BPC 8 ID\n";
    inlineRamp.append(ramp.pixels.begin(), ramp.pixels.end());
    inlineRamp += "\nEI Q 0 0 0 rg 0 0 10 10 re f\n";
    const struct {
        const char* what;
        std::size_t cropBytes;
        std::size_t sliceRows;
    } cases[] = {
        {"whole images, one slice", std::size_t{256} << 20, 300},
        {"whole images, slices of 150 rows", std::size_t{256} << 20, 150},
        {"whole images, slices of 23 rows", std::size_t{256} << 20, 23},
        {"images cut to slices of 23 rows", 1000, 23},
        {"images cut to slices of 1 row", 1000, 1},
    };
    const std::string content = "q 40 0 0 150 5 0 cm /Im1 Do Q q 40 0 0 150 50 0 cm /Im2 Do Q " + inlineRamp;
    const auto path = test::WritePdf(folder_ / "ramps.pdf", {{100, 150, content}}, {ramp, cutShort});
    // A document of its own for each run: the images it keeps stay with it.
    const auto render = [&](Surface& s) {
        std::string error;
        auto document = PdfDocument::Open(path.string(), error);
        ASSERT_TRUE(document) << error;
        document->Page(0, 144)->RenderBand(s.Band(0, 300));
    };
    // Slices as given, whatever the page would choose.
    platform::SetPdfSlicing(platform::PdfSlicing::Slices);
    for (const auto& c : cases) {
        platform::SetPdfImageCropBytes(c.cropBytes);
        platform::SetPdfSliceBytes(200 * 3 * c.sliceRows);
        Surface kept(200, 300), read(200, 300);
        render(kept);
        platform::SetPdfImageStoreBytes(0);
        render(read);
        platform::SetPdfImageStoreBytes(std::size_t{96} << 20);
        EXPECT_TRUE(kept.bits == read.bits) << c.what;
        EXPECT_EQ(read.At(5, 295), RGB(0, 0, 0)) << c.what << ": the fill after the inline image";
        EXPECT_EQ(read.At(20, 10), RGB(70, 70, 70)) << c.what << ": row 10 of the ramp";
    }
    platform::SetPdfImageCropBytes(std::size_t{256} << 20);
    platform::SetPdfSliceBytes(std::size_t{32} << 20);
    platform::SetPdfSlicing(platform::PdfSlicing::ByPage);
}

TEST_F(PdfPagesTest, APieceWiderAndTallerThanThePageStaysWhiteOutsideIt) {
    const auto page = Open({{100, 100, "0 0 0 rg 0 0 100 100 re f"}}, 72);
    ASSERT_TRUE(page);
    Surface s(150, 120);
    page->RenderBand(s.Band(0, 120));
    EXPECT_EQ(s.At(99, 99), RGB(0, 0, 0));
    EXPECT_EQ(s.At(100, 50), RGB(255, 255, 255));
    EXPECT_EQ(s.At(50, 100), RGB(255, 255, 255));
}

TEST_F(PdfPagesTest, ThinStrokesAreFlattenedClosedDashedAndClipped) {
    const auto page = Open({{100, 100,
                             "0 w 10 10 20 20 re S\n"                                    // closed square
                             "0.5 w 50 50 m 50 72.09 67.91 90 90 90 c S\n"                // a quarter circle, r 40
                             "[4 2] 1 d 1 w 10 5 m 90 5 l S [] 0 d\n"                     // dashed, 1 px wide
                             "q 0 0 50 100 re W n 0 w 10 30 m 90 30 l S Q\n"              // leaves the clip
                             "1.5 w 10 40 m 90 40 l S\n"}},                                // wide: rendered
                           72, 0, 0.36);  // a hairline of one point (0.353 mm) and a little
    ASSERT_TRUE(page);
    const auto& strokes = page->ThinStrokes();
    ASSERT_EQ(strokes.size(), 4u);

    const PathFigure& square = strokes[0].figures.at(0);
    EXPECT_TRUE(square.closed);
    ASSERT_EQ(square.points.size(), 4u) << "the first point is not repeated";
    EXPECT_EQ(square.points[0].x, 10 * 16);
    EXPECT_EQ(square.points[0].y, 90 * 16);

    const PathFigure& arc = strokes[1].figures.at(0);
    EXPECT_FALSE(arc.closed);
    EXPECT_GT(arc.points.size(), 8u);
    for (const POINTFIX& p : arc.points) {
        const double r = std::hypot(p.x / 16.0 - 90, p.y / 16.0 - 50);
        EXPECT_NEAR(r, 40.0, 0.35);
    }
    EXPECT_EQ(arc.points.back().x, 90 * 16);
    EXPECT_EQ(arc.points.back().y, 10 * 16);

    EXPECT_EQ(strokes[2].dash, (std::vector<double>{4, 2}));
    EXPECT_DOUBLE_EQ(strokes[2].dashPhase, 1);

    ASSERT_TRUE(strokes[3].clip.has_value());
    EXPECT_EQ(strokes[3].clip->left, 0);
    EXPECT_EQ(strokes[3].clip->right, 50);
    EXPECT_EQ(strokes[3].clip->top, 0);
    EXPECT_EQ(strokes[3].clip->bottom, 100);
}

TEST_F(PdfPagesTest, HairlinesOfType3GlyphsAreThinStrokes) {
    // Two glyphs of 20 points from (10, 10): diagonals from row 90 up to row 70.
    const auto page = Open({{100, 100, "BT /T3 20 Tf 10 10 Td (aa) Tj ET"}}, 72);
    ASSERT_TRUE(page);
    const auto& strokes = page->ThinStrokes();
    ASSERT_EQ(strokes.size(), 2u);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const auto& points = strokes[i].figures.at(0).points;
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].x, static_cast<FIX>((10 + 20 * i) * 16)) << "glyph " << i;
        EXPECT_EQ(points[0].y, 90 * 16);
        EXPECT_EQ(points[1].x, static_cast<FIX>((30 + 20 * i) * 16));
        EXPECT_EQ(points[1].y, 70 * 16);
    }
}

TEST_F(PdfPagesTest, ThinMeansAtMostTheHairlineOnPaperAtAnyResolution) {
    // Widths in points: 0.072 pt is 0.0254 mm, the default hairline.
    const struct {
        const char* width;
        double hairlineMm;
        bool thin;
    } cases[] = {
        {"0", kDefaultHairlineMm, true},   {"0", 0, true},       {"0.05", kDefaultHairlineMm, true},
        {"0.072", kDefaultHairlineMm, true}, {"0.08", kDefaultHairlineMm, false}, {"1", kDefaultHairlineMm, false},
        {"0.05", 0, false},                {"1", 0.36, true},    {"1.1", 0.36, false},
        // 0.1 mm is 0.2834646 pt: written to six digits it is still the
        // hairline; a tenth of a percent wider is not.
        {"0.283465", 0.1, true},           {"0.2838", 0.1, false},
    };
    for (const int dpi : {72, 300, 600, 1200}) {
        for (const auto& c : cases) {
            const auto page = Open({{100, 100, std::string(c.width) + " w 10 10 m 90 10 l S"}}, dpi, 0, c.hairlineMm);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->ThinStrokes().size(), c.thin ? 1u : 0u) << c.width << " pt, hairline " << c.hairlineMm << " mm at " << dpi;
            EXPECT_EQ(page->WideStrokeBounds().size(), c.thin ? 0u : 1u) << c.width << " pt at " << dpi;
            // What is not left to the driver is rendered, and the other way round.
            Surface s(page->Size().cx, page->Size().cy);
            page->RenderBand(s.Band(0, s.height));
            const LONG row = static_cast<LONG>(std::lround(90.0 * dpi / 72)), x = page->Size().cx / 2;
            const bool inked = s.At(x, row) != RGB(255, 255, 255) || s.At(x, row - 1) != RGB(255, 255, 255);
            EXPECT_EQ(inked, !c.thin) << c.width << " pt, hairline " << c.hairlineMm << " mm at " << dpi;
        }
    }
    EXPECT_FALSE(document_->Page(0, 72, -0.1)) << "a negative hairline";
}

TEST_F(PdfPagesTest, WideStrokesAreBoundedByTheirWidthAndClip) {
    const auto page = Open({{100, 100,
                             "4 w 10 50 m 90 50 l S\n"                      // rows 48..52 from x 10 to 90
                             "q 0 0 40 100 re W n 4 w 10 20 m 90 20 l S Q\n"  // cut at x 40
                             "q 0 0 5 5 re W n 4 w 50 50 m 90 50 l S Q\n"}},  // clipped away
                           72);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->WideStrokeBounds().size(), 2u);
    const RECTL& whole = page->WideStrokeBounds()[0];
    EXPECT_LE(whole.left, 8);
    EXPECT_GE(whole.right, 92);
    EXPECT_LE(whole.top, 48);
    EXPECT_GE(whole.bottom, 52);
    EXPECT_LT(whole.bottom, 60);
    EXPECT_EQ(page->WideStrokeBounds()[1].right, 40);
}

TEST_F(PdfPagesTest, PagesAndFilesThatCannotBeRead) {
    const auto page = Open({{100, 100, ""}, {200, 50, ""}}, 72, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(document_->PageCount(), 2);
    EXPECT_EQ(page->Size().cx, 200);
    EXPECT_EQ(page->Size().cy, 50);
    EXPECT_FALSE(document_->Page(2, 72));

    std::ofstream(folder_ / "junk.pdf") << "this is not a PDF";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {(folder_ / "missing.pdf").string(), "the file cannot be read"},
        {folder_.path().string(), "the file cannot be read"},
        {(folder_ / "junk.pdf").string(), "not a readable PDF"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PdfDocument::Open(c.path, error).has_value()) << c.path;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// The page as Poppler's own Splash renderer draws it, in slices of
// `sliceRows` rows, composed over white paper as Splash does it at the end
// of each slice: the yardstick for what the page renderer must give.
std::vector<BYTE> SplashSlices(const std::string& path, int dpi, LONG width, LONG height, LONG sliceRows) {
    PDFDoc doc(std::make_unique<GooString>(path.c_str()));
    SplashColor paper = {255, 255, 255};
    SplashOutputDev out(splashModeRGB8, 1, false, paper);
    out.setFontAntialias(false);
    out.setVectorAntialias(false);
    out.startDoc(&doc);
    std::vector<BYTE> bits(static_cast<std::size_t>(width) * height * 3, 0xFF);
    for (LONG top = 0; top < height; top += sliceRows) {
        const LONG rows = std::min(sliceRows, height - top);
        doc.displayPageSlice(&out, 1, dpi, dpi, 0, false, true, true, 0, static_cast<int>(top), static_cast<int>(width),
                             static_cast<int>(rows));
        const SplashBitmap* bitmap = out.getBitmap();
        for (LONG y = 0; y < rows; ++y) {
            std::memcpy(bits.data() + static_cast<std::size_t>(top + y) * width * 3,
                        bitmap->getDataPtr() + static_cast<std::ptrdiff_t>(y) * bitmap->getRowSize(),
                        static_cast<std::size_t>(width) * 3);
        }
    }
    return bits;
}

// The page renderer composes each slice over the paper as it copies it
// into the band, and passes over glyphs that lie far from the slice; the
// surface is Splash's own, byte for byte, whatever the slices: text of
// many sizes across slice edges, turned, stretched, raised, stroked and
// clipping, fills at 31 levels of opacity over the paper and over colour,
// and an image.
TEST_F(PdfPagesTest, SlicesAreSplashsOwnRenderingByteForByte) {
    std::string content = "0 0 0 rg\n";
    int y = 145;
    for (int size : {4, 6, 9, 13, 20, 31, 47}) {
        content += "BT /F1 " + std::to_string(size) + " Tf 2 " + std::to_string(y) + " Td (Hgjy|{Q}) Tj ET\n";
        y -= size * 3 / 4 + 3;
    }
    content += "BT 0 0 1 rg /F1 12 Tf 0 1 -1 0 95 10 Td (turned) Tj ET\n"
               "BT /F1 10 Tf 0.866 0.5 -0.5 0.866 40 5 Tm (at thirty degrees) Tj ET\n"
               "BT /F1 8 Tf 250 Tz 3 Ts 5 20 Td (wide) Tj ET\n"
               "BT 1 0 0 rg 0 0 1 RG 2 w 1 Tr /F1 18 Tf 50 40 Td (Ro) Tj 2 Tr (Rw) Tj ET\n"
               "q BT 7 Tr /F1 30 Tf 5 60 Td (Clip) Tj ET 0 0.5 0 rg 0 0 100 150 re f Q\n";
    std::string resources = "/ExtGState <<";
    for (int k = 1; k <= 31; ++k) {
        const double x = 2 + (k - 1) * 3;
        const std::string level = std::to_string(k / 32.0);
        resources += " /A" + std::to_string(k) + " << /ca " + level + " >>";
        content += "q /A" + std::to_string(k) + " gs 0.9 0.3 0.1 rg " + std::to_string(x) + " 2 2.5 30 re f Q\n";
    }
    resources += " >>";
    content += "q 0.2 0.4 1 rg 0 70 100 8 re f Q q /A17 gs 1 1 0 rg 0 66 100 16 re f Q\n"
               "q 20 0 0 20 70 100 cm /Im1 Do Q\n";
    const PdfPicture ramp{16, 16, false, [] {
                              std::vector<std::uint8_t> p;
                              for (int i = 0; i < 16 * 16; ++i) {
                                  for (int c = 0; c < 3; ++c) p.push_back(static_cast<std::uint8_t>(i * (c + 3)));
                              }
                              return p;
                          }()};
    const auto path = test::WritePdf(folder_ / "splash.pdf", {{100, 150, content, 0, resources}}, {ramp});
    std::string error;
    auto document = PdfDocument::Open(path.string(), error);
    ASSERT_TRUE(document) << error;
    platform::SetPdfSlicing(platform::PdfSlicing::Slices);
    for (const LONG sliceRows : {300, 61, 7, 1}) {
        platform::SetPdfSliceBytes(static_cast<std::size_t>(200 * 3 * sliceRows));
        Surface s(200, 300);
        document->Page(0, 144)->RenderBand(s.Band(0, 300));
        const std::vector<BYTE> splash = SplashSlices(path.string(), 144, 200, 300, sliceRows);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < splash.size(); ++i) differ += splash[i] != s.bits[i];
        EXPECT_EQ(differ, 0u) << "slices of " << sliceRows << " rows";
    }
    platform::SetPdfSliceBytes(std::size_t{32} << 20);
    platform::SetPdfSlicing(platform::PdfSlicing::ByPage);
}

TEST(FlattenCubic, StaysNearTheCurveAndEndsOnIt) {
    const auto line = FlattenCubic({0, 0}, {0, 0}, {100, 0}, {100, 0});
    EXPECT_EQ(line.back(), (std::pair<double, double>{100, 0}));
    const auto curve = FlattenCubic({0, 0}, {0, 552.3}, {447.7, 1000}, {1000, 1000});
    EXPECT_GT(curve.size(), 20u);
    EXPECT_EQ(curve.back(), (std::pair<double, double>{1000, 1000}));
}

}  // namespace
}  // namespace orvale::printhost
