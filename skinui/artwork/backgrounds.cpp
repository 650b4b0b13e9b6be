// Backgrounds, channels, list decorations and the logo.
#include "skinui/artwork/backgrounds.h"

#include "skinui/artwork/theme.h"

#include <algorithm>
#include <array>

namespace orvale::artwork {
namespace {

// The four pixels must match the number of colours in SliderChannel's kRun, since that array is
// sized by this constant.
constexpr int kChannelThickness = 4;
constexpr int kPercentBarHeight = 18;
constexpr int kHeaderHeight = 16;
constexpr Rgb kHeaderLine = {146, 160, 186};

// Samples at the middle of the row, so the result lies strictly between 0 and 1. With height 16,
// row 0 gives 0.03125 and row 15 gives 0.96875. Rows outside the range are clamped to the end rows
// first, which lets callers pass any y.
double Along(int y, int height) { return (std::clamp(y, 0, height - 1) + 0.5) / height; }

// One pixel of width is enough because the colour depends on the row alone.
Image Column(int height, Rgb (*row)(int)) {
    Image image(1, height);
    for (int y = 0; y < height; ++y) image.Set(0, y, row(y));
    return image;
}

// The bottom row is the separating line and leaves the gradient early. Rows 0 to 14 still measure
// against the full height of 16, so the last shaded row sits at 14.5 / 16, about 0.91, and not at
// the final stop.
Rgb HeaderSpanRow(int y) {
    if (y >= kHeaderHeight - 1) return kHeaderLine;
    return Gradient({{0.0, {250, 252, 255}}, {0.5, {222, 230, 242}}, {1.0, {200, 212, 230}}}, Along(y, kHeaderHeight));
}

// The third column repeats HeaderSpanRow so that an edge joins the span without a visible seam,
// and the bottom line runs through all three columns.
Image HeaderEdge(Rgb first, Rgb second) {
    Image image(3, kHeaderHeight);
    for (int y = 0; y < kHeaderHeight; ++y) {
        const bool bottom = y == kHeaderHeight - 1;
        image.Set(0, y, bottom ? kHeaderLine : first);
        image.Set(1, y, bottom ? kHeaderLine : second);
        image.Set(2, y, HeaderSpanRow(y));
    }
    return image;
}

}  // namespace

// The first and last rows are fixed edge colours, and the open-ended tests extend them to rows
// outside the bar. In between, the stops at 0.5 and 0.55 lie close together, which makes a crease
// just below row 17 (17.5 / 35 = 0.5).
Rgb TitleBarRow(int y) {
    if (y <= 0) return {150, 170, 202};
    if (y >= kTitleBarHeight - 1) return {16, 24, 40};
    return Gradient({{0.0, {86, 108, 146}}, {0.5, {46, 62, 92}}, {0.55, {36, 50, 76}}, {1.0, {44, 60, 90}}},
                    Along(y, kTitleBarHeight));
}

// Row 36 and anything beyond is the light line, row 35 the dark one above it. Negative rows need
// no test of their own because Along clamps them to row 0.
Rgb TabBarRow(int y) {
    if (y >= kTabBarHeight - 1) return {198, 210, 230};
    if (y == kTabBarHeight - 2) return colours::kSteelDeep;
    return Gradient({{0.0, {40, 56, 84}}, {1.0, {62, 82, 116}}}, Along(y, kTabBarHeight));
}

// The top 35 rows come from TitleBarRow, so the main background and the separate title bar picture
// agree row for row.
Rgb MainBackgroundRow(int y) {
    if (y < kTitleBarHeight) return TitleBarRow(y);
    // Brushed steel that darkens slowly towards the button row at the bottom.
    const double t = static_cast<double>(std::clamp(y, kTitleBarHeight, kMainBackgroundHeight - 1) - kTitleBarHeight) /
                     (kMainBackgroundHeight - kTitleBarHeight);
    // Here t starts at 0 on row 35 and ends at 449 / 450 on row 484.
    return Gradient({{0.0, {96, 118, 154}}, {0.7, {70, 90, 124}}, {1.0, {58, 76, 106}}}, t);
}

Image MainBackground() { return Column(kMainBackgroundHeight, MainBackgroundRow); }
Image TitleBar() { return Column(kTitleBarHeight, TitleBarRow); }
Image TabBar() { return Column(kTabBarHeight, TabBarRow); }

// The four colours run across the channel, and the picture is one pixel long in the other
// direction so that it can be repeated along the slider.
Image SliderChannel(bool vertical) {
    constexpr std::array<Rgb, kChannelThickness> kRun = {Rgb{150, 204, 255}, Rgb{70, 146, 238}, Rgb{36, 108, 212},
                                                         Rgb{56, 128, 226}};
    Image image(vertical ? kChannelThickness : 1, vertical ? 1 : kChannelThickness);
    for (int i = 0; i < kChannelThickness; ++i) image.Set(vertical ? i : 0, vertical ? 0 : i, kRun[i]);
    return image;
}

Image ListPercentBar() {
    Image image(1, kPercentBarHeight);
    for (int y = 0; y < kPercentBarHeight; ++y)
        image.Set(
            0, y,
            Gradient({{0.0, {206, 228, 252}}, {0.45, {148, 192, 244}}, {0.55, {124, 174, 238}}, {1.0, {160, 200, 246}}},
                     Along(y, kPercentBarHeight)));
    return image;
}

Image ListHeaderStart() { return HeaderEdge(kHeaderLine, {255, 255, 255}); }
Image ListHeaderEnd() { return HeaderEdge(kHeaderLine, {255, 255, 255}); }

Image ListHeaderSpan() {
    Image image(1, kHeaderHeight);
    for (int y = 0; y < kHeaderHeight; ++y) image.Set(0, y, HeaderSpanRow(y));
    return image;
}

// A steel plate with a ring (the "O" of the maker's name) and a laser beam
// coming down on the work, sparks where it meets it.
Image Logo() {
    // The vertical positions below are plain numbers chosen for this height, while the horizontal
    // ones mostly follow w. A new height means moving the ring, the work surface and the beam by
    // hand.
    constexpr int w = 41;
    constexpr int h = 47;
    Image image(w, h, colours::kPage);
    Fill(image, RoundedRect(1, 1, w - 1, h - 1, 6), colours::kSteelDeep);
    // This plate is one pixel smaller on every side, which leaves the dark one as a rim.
    Fill(image, RoundedRect(2, 2, w - 2, h - 2, 5),
         VerticalGradient({{0.0, {150, 172, 206}}, {0.5, {86, 110, 150}}, {0.52, {62, 84, 120}}, {1.0, {84, 108, 146}}},
                          2, h - 2));
    Fill(image, Rect(7, 2, w - 7, 3), colours::kCaption, 0.5);
    const double cx = w / 2.0;
    const double cy = 19;
    // The dark copy, one pixel right and down, has to be drawn before the ring, or it would cover
    // it.
    Fill(image, Offset(Minus(Circle(cx, cy, 12), Circle(cx, cy, 8)), 1, 1), {10, 16, 30}, 0.5);
    Fill(image, Minus(Circle(cx, cy, 12), Circle(cx, cy, 8)), colours::kCaption);
    // The work surface.
    Fill(image, Rect(5, 38, w - 5, 41), {210, 218, 232});
    // The beam through the ring onto the work.
    Fill(image, Segment(cx, 4, cx, 37.5, 1.6), {255, 96, 60}, 0.9);
    // The thin bright core goes over the wider beam. The sparks that follow start at the beam's
    // foot and have negative dy, so they fly upwards.
    Fill(image, Segment(cx, 4, cx, 37.5, 0.6), {255, 236, 200});
    for (const auto& [dx, dy] : std::array<std::pair<double, double>, 4>{{{-6, -3}, {6, -3}, {-4, -5}, {4, -5}}})
        Fill(image, Segment(cx, 37.5, cx + dx, 37.5 + dy, 0.55), {255, 210, 90});
    Fill(image, Circle(cx, 38, 2.2), {255, 250, 220});
    return image;
}

}  // namespace orvale::artwork
