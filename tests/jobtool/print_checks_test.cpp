// The burn checks of the print path on band surfaces of their own: every
// pixel position of the eight-pixel blocks they read at once, every kind of
// pixel (colours made of 0 and 255 bytes only among them), the colour map,
// and the page decided once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "print_checks.h"

namespace orvale::tool {
namespace {

using namespace orvale::common;

// A band of three-byte pixels, red first, with no padding between rows: 29 pixels make a row of 87
// bytes. Set checks no bounds, so x and y must lie inside the band.
struct Band {
    LONG width, rows;
    std::vector<BYTE> bits;
    Band(LONG w, LONG h, BYTE fill) : width(w), rows(h), bits(static_cast<std::size_t>(w) * h * 3, fill) {}
    void Set(LONG x, LONG y, COLORREF rgb) {
        BYTE* p = bits.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        p[0] = GetRValue(rgb), p[1] = GetGValue(rgb), p[2] = GetBValue(rgb);
    }
    // The target points into bits and copies nothing, so the band must outlive its use. `top` is
    // the page row of the band's first row.
    printhost::BandTarget Target(LONG top) {
        printhost::BandTarget t;
        t.scan0 = bits.data();
        t.delta = width * 3;
        t.width = width;
        t.rows = rows;
        t.top = top;
        return t;
    }
};

// A name not in this list is ignored without an error, and a misspelt one would leave the default
// record under test.
JobRecord Record(const std::vector<std::string>& sets = {}) {
    JobRecord r = DefaultJobRecord();
    for (const auto& s : sets) {
        if (s == "mapping") r.ColorMapping = 1;
        if (s == "jarvis") r.DitherMode = kDitherJarvis;
        if (s == "vector") r.JobType = kJobVector;
        if (s == "3d") r.Raster3D = 1;
        if (s == "stamp") r.RasterStamp = 1;
        if (s == "no colours") r.ColorCount = 0;
    }
    return r;
}

// The table fixes which setting wins. Jarvis dithering drops the plain test but not the colour
// map; a stamp drops the map, so with Jarvis nothing is left to check; a map without colours falls
// back to the plain test; 3D and vector jobs have no check at all.
TEST(BurnChecks, TheRuleFollowsTheSettings) {
    const struct {
        std::vector<std::string> sets;
        BurnRule rule;
    } cases[] = {
        {{}, BurnRule::PlainTest},
        {{"jarvis"}, BurnRule::None},
        {{"vector"}, BurnRule::None},
        {{"3d"}, BurnRule::None},
        {{"stamp"}, BurnRule::PlainTest},
        {{"mapping"}, BurnRule::ColorMap},
        {{"mapping", "jarvis"}, BurnRule::ColorMap},
        {{"mapping", "no colours"}, BurnRule::PlainTest},
        {{"mapping", "stamp", "jarvis"}, BurnRule::None},
        {{"mapping", "3d"}, BurnRule::None},
        {{"mapping", "vector"}, BurnRule::None},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& s : c.sets) name += s + " ";
        EXPECT_EQ(BurnRuleFor(Record(c.sets)), c.rule) << name;
    }
}

// One pixel of each kind at every position of a row of 29 pixels (three
// whole blocks and a part), on white paper and on black: found exactly
// there, or not at all.
TEST(BurnChecks, EveryPixelOfEveryBlockIsSeen) {
    // The default map holds the six colours made of 0 and 255 bytes, so only the plain test finds
    // those. Black and white are found by neither, while a colour one step away from them in a
    // single byte is found by both.
    const struct {
        COLORREF rgb;
        bool plain, unmapped;  // found by the plain test, by the default colour map
    } pixels[] = {
        {RGB(255, 0, 0), true, false},    {RGB(0, 255, 0), true, false},     {RGB(0, 0, 255), true, false},
        {RGB(255, 255, 0), true, false},  {RGB(0, 255, 255), true, false},   {RGB(255, 0, 255), true, false},
        {RGB(128, 128, 128), true, true}, {RGB(254, 255, 255), true, true},  {RGB(255, 255, 254), true, true},
        {RGB(0, 0, 1), true, true},       {RGB(1, 0, 0), true, true},        {RGB(0, 0, 0), false, false},
        {RGB(255, 255, 255), false, false},
    };
    for (const bool mapping : {false, true}) {
        for (const BYTE paper : {BYTE{0xFF}, BYTE{0x00}}) {
            for (const auto& p : pixels) {
                // Positions 24 to 28 lie past the third whole block. A fresh band for each
                // position keeps the pixel under test the only one that can be found.
                for (LONG x = 0; x < 29; ++x) {
                    Band band(29, 2, paper);
                    band.Set(x, 1, p.rgb);
                    BurnCheck check(Record(mapping ? std::vector<std::string>{"mapping"} : std::vector<std::string>{}), 4, 300);
                    check.Scan(band.Target(100));
                    const bool expected = mapping ? p.unmapped : p.plain;
                    ASSERT_EQ(check.Decided(), expected)
                        << std::hex << p.rgb << std::dec << " at " << x << " on " << int{paper} << (mapping ? ", mapped" : "");
                    if (!expected) continue;
                    const auto warning = check.Warning();
                    ASSERT_TRUE(warning.has_value());
                    char at[64];
                    // The pixel is in the band's second row, and with the band at page row 100
                    // that is row 101: 101 * 25.4 / 300 = 8.6 mm from the top.
                    std::snprintf(at, sizeof at, "(RGB %u, %u, %u at %.1f mm from the left, %.1f mm from the top",
                                  unsigned{GetRValue(p.rgb)}, unsigned{GetGValue(p.rgb)}, unsigned{GetBValue(p.rgb)},
                                  x * 25.4 / 300, 101 * 25.4 / 300);
                    EXPECT_EQ(warning->rfind("page 4 has ", 0), 0u) << *warning;
                    EXPECT_NE(warning->find(at), std::string::npos) << *warning;
                }
            }
        }
    }
}

TEST(BurnChecks, APageIsDecidedByItsFirstFindAndNothingLater) {
    BurnCheck check(Record(), 1, 600);
    Band clean(40, 3, 0xFF);
    check.Scan(clean.Target(0));
    EXPECT_FALSE(check.Decided());
    EXPECT_FALSE(check.Warning().has_value());
    // Both grey pixels would be found; the left one is reported. Its row 2 in a band at 3 is page
    // row 5, 0.2 mm at 600 DPI, and x 30 is 1.3 mm.
    Band first(40, 3, 0xFF);
    first.Set(30, 2, RGB(10, 10, 10));
    first.Set(35, 2, RGB(20, 20, 20));
    check.Scan(first.Target(3));
    Band later(40, 3, 0xFF);
    later.Set(0, 0, RGB(200, 0, 0));
    check.Scan(later.Target(6));
    ASSERT_TRUE(check.Warning().has_value());
    EXPECT_NE(check.Warning()->find("(RGB 10, 10, 10 at 1.3 mm from the left, 0.2 mm from the top)"), std::string::npos)
        << *check.Warning();
}

// Up to sixteen colours are mapped; a colour past ColorCount is not.
TEST(BurnChecks, OnlyTheEntriesBelowTheColourCountAreMapped) {
    // Seventeen entries are filled although sixteen count, so the last colour, red 165, is in the
    // table and must still be treated as unmapped.
    JobRecord r = Record({"mapping"});
    r.ColorCount = 16;
    for (int i = 0; i < 17; ++i) {
        r.ColorMap[i].Red = static_cast<BYTE>(10 * i + 5);
        r.ColorMap[i].Green = 7;
        r.ColorMap[i].Blue = 9;
    }
    for (int i = 0; i < 17; ++i) {
        Band band(20, 1, 0xFF);
        for (LONG x = 0; x < 20; x += 2) band.Set(x, 0, RGB(10 * i + 5, 7, 9));
        BurnCheck check(r, 1, 300);
        check.Scan(band.Target(0));
        EXPECT_EQ(check.Decided(), i == 16) << "entry " << i;
    }
}

}  // namespace
}  // namespace orvale::tool
