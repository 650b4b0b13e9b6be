// Text items of JSON page descriptions: glyphs of the family named, at the
// em size asked in millimetres, sitting on the baseline at "at", in their
// colour over what is below; refusals name the page, item and font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json_pages.h"
#include "platform_test/documents_control.h"

namespace orvale::printhost {
namespace {

// A page rendered whole into a white surface of its own.
struct Rendered {
    LONG width, height;
    std::vector<BYTE> bits;
    Rendered(const DescribedPage& page, LONG w, LONG h, LONG bandRows = 0)
        : width(w), height(h), bits(static_cast<std::size_t>(w) * h * 3, 0xFF) {
        const LONG rows = bandRows > 0 ? bandRows : h;
        for (LONG top = 0; top < h; top += rows) {
            page.RenderBand({bits.data() + static_cast<std::size_t>(top) * w * 3, w * 3, w, std::min(rows, h - top), top, h});
        }
    }
    const BYTE* At(LONG x, LONG y) const { return bits.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    bool Inked(LONG x, LONG y) const { return At(x, y)[0] != 255 || At(x, y)[1] != 255 || At(x, y)[2] != 255; }
    // The inked box: left, top, right, bottom (inclusive); left > right when none.
    RECTL Ink() const {
        RECTL box{width, height, -1, -1};
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                if (!Inked(x, y)) continue;
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }
    // The columns of row y that are inked (or, with `white`, left white),
    // as runs [first, last].
    std::vector<std::pair<LONG, LONG>> Runs(LONG y, bool white = false) const {
        std::vector<std::pair<LONG, LONG>> runs;
        for (LONG x = 0; x < width; ++x) {
            if (Inked(x, y) == white) continue;
            if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
            else runs.push_back({x, x});
        }
        return runs;
    }
};

std::shared_ptr<DescribedPage> OnePage(const std::string& items, int dpi = 254) {
    std::string error;
    auto pages = ParsePageDescription(R"({"units": "px", "pages": [{"items": [)" + items + "]}]}", ".", dpi, error);
    EXPECT_TRUE(pages) << error;
    return pages ? (*pages)[0] : nullptr;
}

// Liberation Sans at a 10 mm em on a 254 dpi job: 100 dots to the em. Its
// capital I is a stem about 9 dots wide, 73 dots tall (the cap height,
// 1409 of 2048 units), advancing by 569 units: 27.8 dots.
TEST(TextItems, GlyphsSitOnTheBaselineAtTheEmSizeInTheirColour) {
    const auto page = OnePage(R"({"text": "II", "at": [20, 120], "size": 10, "color": [255, 0, 0]})");
    ASSERT_TRUE(page);
    const Rendered r(*page, 200, 160, 16);
    const RECTL ink = r.Ink();
    ASSERT_LE(ink.left, ink.right) << "the text is drawn";
    EXPECT_EQ(ink.bottom, 119) << "the letters stand on the baseline";
    EXPECT_NEAR(120 - ink.top, 69, 2) << "the cap height";
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.left, 20 + 12) << "the first stem starts after its side bearing";
    const auto runs = r.Runs(100);
    ASSERT_EQ(runs.size(), 2u) << "two stems";
    EXPECT_NEAR(runs[1].first - runs[0].first, 27.8, 1.0) << "the second I is an advance further on";
    EXPECT_NEAR(runs[0].second - runs[0].first + 1, 10, 2) << "the stem's width";
    // Inside a stem the colour is the text's; at its edge it is blended
    // with the white below.
    const LONG middle = (runs[0].first + runs[0].second) / 2;
    EXPECT_EQ(r.At(middle, 100)[0], 255);
    EXPECT_EQ(r.At(middle, 100)[1], 0);
    EXPECT_EQ(r.At(middle, 100)[2], 0);
    bool blended = false;
    for (LONG x = runs[0].first - 1; x <= runs[0].second + 1; ++x) {
        const BYTE g = r.At(x, 100)[1];
        blended = blended || (g > 0 && g < 255 && r.At(x, 100)[0] == 255);
    }
    EXPECT_TRUE(blended) << "the stem's edges are partly covered";
}

TEST(TextItems, TextBlendsOverWhatIsBelowAndLinesGoDown) {
    // White text over a black fill: the letter is cut out of the fill. The
    // second line is a line height (2355 of 2048 units: 115 dots) further
    // down.
    const auto page = OnePage(R"({"fill": [0, 0, 200, 300], "color": [0, 0, 0]},
        {"text": "I\nI", "at": [20, 120], "size": 10, "color": [255, 255, 255]})");
    ASSERT_TRUE(page);
    const Rendered r(*page, 200, 300);
    const auto first = r.Runs(100, true), second = r.Runs(215, true);
    ASSERT_EQ(first.size(), 1u) << "one stem cut out of the fill";
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], second[0]) << "the second line starts where the first did";
    EXPECT_TRUE(r.Runs(237, true).empty()) << "below the second line's baseline is fill again";
    EXPECT_TRUE(r.Runs(125, true).empty()) << "and between the lines";
    // The stem's edges blend the white over the black: grey.
    const BYTE edge = r.At(first[0].first - 1, 100)[0];
    EXPECT_EQ(r.At(first[0].first - 1, 100)[1], edge);
    EXPECT_LT(edge, 255);
}

TEST(TextItems, CjkTextInAFontThatHasIt) {
    const auto page = OnePage(R"({"text": "東京", "at": [10, 110], "size": 10, "font": "WenQuanYi Micro Hei"})");
    ASSERT_TRUE(page);
    const Rendered r(*page, 240, 140);
    const RECTL ink = r.Ink();
    ASSERT_LE(ink.left, ink.right);
    EXPECT_GT(ink.right - ink.left, 150) << "two ideographs, each about an em wide";
    EXPECT_GT(ink.bottom, 110) << "ideographs reach below the baseline";
    EXPECT_GT(ink.top, 10);
}

TEST(TextItems, RefusalsNameThePageItemAndFont) {
    const struct {
        std::string item;
        std::string message;
    } cases[] = {
        {R"({"text": "A", "at": [0, 0], "size": 5, "font": "No Such Family"})",
         "page 1, item 2: the font \"No Such Family\" is not on this machine ('fc-list : family' lists the families there are)"},
        {R"({"text": "東", "at": [0, 0], "size": 5, "font": "Liberation Sans"})",
         "page 1, item 2: the font \"Liberation Sans\" has no glyph for (U+6771)"},
        {R"({"text": "a\tb", "at": [0, 0], "size": 5})",
         "page 1, item 2: \"text\" holds the control character U+0009 (only \"\\n\" is taken)"},
        {"{\"text\": \"\xFF\", \"at\": [0, 0], \"size\": 5}", "not valid JSON"},
        {R"({"text": 5, "at": [0, 0], "size": 5})", "page 1, item 2: \"text\" must be a string"},
        {R"({"text": "A", "size": 5})", "page 1, item 2: a text needs \"at\": [x, y], where its baseline starts"},
        {R"({"text": "A", "at": [0, 0]})", "page 1, item 2: a text needs \"size\": its em height in mm"},
        {R"({"text": "A", "at": [0, 0], "size": 0})", "page 1, item 2: \"size\" must be above 0 mm"},
        {R"({"text": "A", "at": [0, 0], "size": 5000})",
         "page 1, item 2: \"size\" is 50000 device pixels at this resolution; at most 16384 are taken"},
        {R"({"text": "A", "at": [0, 0], "size": 5, "font": ""})", "page 1, item 2: \"font\" must name a font family"},
        {R"({"text": "A", "at": [0, 0], "size": 5, "weight": 700})", "page 1, item 2: unknown key \"weight\""},
        {R"({"text": "A", "fill": [0, 0, 1, 1]})",
         "page 1, item 2: an item needs exactly one of \"fill\", \"image\", \"stroke\" or \"text\""},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string text = R"({"pages": [{"items": [{"fill": [0, 0, 1, 1]}, )" + c.item + "]}]}";
        EXPECT_FALSE(ParsePageDescription(text, ".", 254, error)) << c.item;
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.item;
    }
}

// The glyphs a description renders are held for the whole job: past their
// budget the description is refused, before the glyph that would exceed
// it is rendered. Glyphs used again cost nothing more.
TEST(TextItems, GlyphsBeyondTheirBudgetAreRefused) {
    // At a 5 mm em on 254 dpi a capital is about 40 x 40 dots.
    platform::SetTextGlyphBudgetBytes(4 * 2000);
    std::string error;
    const std::string repeated = R"({"pages": [{"items": [{"text": "IIIIIIIIIIIIIIIIIIIIIIII", "at": [0, 60], "size": 5}]}]})";
    EXPECT_TRUE(ParsePageDescription(repeated, ".", 254, error)) << error;
    EXPECT_FALSE(ParsePageDescription(R"({"pages": [{"items": [{"text": "MWMW", "at": [0, 60], "size": 5},
        {"text": "ABCDEFGH", "at": [0, 60], "size": 5}]}]})", ".", 254, error));
    EXPECT_EQ(error, "page 1, item 2: the text's glyphs need more than the 8000 bytes kept for them at this size and "
                     "resolution");
    platform::SetTextGlyphBudgetBytes(std::size_t{512} << 20);
    EXPECT_TRUE(ParsePageDescription(R"({"pages": [{"items": [{"text": "ABCDEFGH", "at": [0, 60], "size": 5}]}]})", ".",
                                     254, error))
        << error;
}

}  // namespace
}  // namespace orvale::printhost
