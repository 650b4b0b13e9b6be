#include "jobstream/preview.h"

#include <algorithm>
#include <string>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace orvale::jobstream {
namespace {

long long PageWidth(const Page& page) { return std::max<long long>(1, page.header.widthDots); }
long long PageHeight(const Page& page) { return std::max<long long>(1, page.header.heightDots); }

// The output column or row of a dot, and how many dots fall on each output
// column or row.
struct Axis {
    double scale = 1;
    long long dots = 1;
    std::vector<std::uint32_t> share;

    Axis(double s, long long n) : scale(s), dots(n) {
        const long long out = Size();
        share.assign(static_cast<std::size_t>(out), 0);
        for (long long d = 0; d < n; ++d) ++share[static_cast<std::size_t>(Map(d))];
    }
    long long Size() const { return std::max<long long>(1, static_cast<long long>(std::ceil(static_cast<double>(dots) * scale))); }
    long long Map(long long d) const { return std::min(Size() - 1, static_cast<long long>(static_cast<double>(d) * scale)); }
};

void SetRgb(PreviewImage& image, long long x, long long y, std::uint32_t color) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    std::uint8_t* p = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
    p[0] = static_cast<std::uint8_t>(color >> 16);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[2] = static_cast<std::uint8_t>(color);
}

// Calls `burn(x, darkness)` for every dot of the row that fires.
template <typename F>
void ForEachBurnedDot(const RasterRow& row, F burn) {
    const std::size_t n = row.bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = row.bytes[i];
        if (b == 0) continue;
        if (row.levels) {
            burn(row.x + static_cast<long long>(i), b);
            continue;
        }
        for (int bit = 0; bit < 8; ++bit) {
            if ((b & (0x80 >> bit)) != 0) burn(row.x + static_cast<long long>(i) * 8 + bit, 255);
        }
    }
}

// The colour a row burns in the picture: its colour-map colour for a
// mapped pass, black for the job's own raster settings.
std::uint32_t PassColor(const RasterRow& row) { return static_cast<std::uint32_t>(row.settings.color) & 0xFFFFFF; }

// White mixed with `color` by `dark` (0 white .. 255 the colour).
void Shade(std::uint8_t* p, std::uint32_t color, double dark) {
    const double share = std::clamp(dark / 255.0, 0.0, 1.0);
    for (int c = 0; c < 3; ++c) {
        const double channel = static_cast<double>((color >> (16 - 8 * c)) & 0xFF);
        const auto value = static_cast<std::uint8_t>(std::lround(255.0 - share * (255.0 - channel)));
        p[c] = std::min(p[c], value);
    }
}

void DrawRaster(const Page& page, const Axis& xs, const Axis& ys, PreviewImage& image) {
    const long long w = PageWidth(page), h = PageHeight(page);
    const bool whole = xs.scale == 1.0 && ys.scale == 1.0;
    const std::size_t pixels = whole ? 0 : static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint32_t> darkness(pixels, 0);
    std::vector<std::uint32_t> colors(pixels, 0);
    for (const RasterRow& row : page.rows) {
        const long long y = page.PageRow(row);
        if (y < 0 || y >= h) continue;
        const long long oy = ys.Map(y);
        const std::uint32_t color = PassColor(row);
        ForEachBurnedDot(row, [&](long long x, std::uint8_t dark) {
            if (x < 0 || x >= w) return;
            if (whole) {
                // Rows of several passes may burn one dot: the darkest wins.
                Shade(image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3, color, dark);
            } else {
                const std::size_t at = static_cast<std::size_t>(oy) * image.width + static_cast<std::size_t>(xs.Map(x));
                darkness[at] += dark;
                if (color != 0) colors[at] = color;
            }
        });
    }
    if (whole) return;
    for (int oy = 0; oy < image.height; ++oy) {
        for (int ox = 0; ox < image.width; ++ox) {
            const double area = static_cast<double>(xs.share[static_cast<std::size_t>(ox)]) * ys.share[static_cast<std::size_t>(oy)];
            const std::size_t at = static_cast<std::size_t>(oy) * image.width + ox;
            const std::uint32_t d = darkness[at];
            if (d == 0 || area == 0) continue;
            std::uint8_t* p = image.rgb.data() + at * 3;
            p[0] = p[1] = p[2] = 255;
            Shade(p, colors[at], std::min(255.0, d / area));
        }
    }
}

// Whether a point `along` dots into a path is on a dash of the pattern.
bool OnDash(const LineType& type, double along) {
    if (type.solid || type.pattern.empty()) return true;
    long long total = 0;
    for (long long e : type.pattern) total += std::max<long long>(0, e);
    if (total <= 0) return true;
    double phase = std::fmod(along, static_cast<double>(total));
    bool on = !type.startsWithGap;
    for (long long e : type.pattern) {
        if (phase < static_cast<double>(e)) return on;
        phase -= static_cast<double>(e);
        on = !on;
    }
    return on;
}

// An output pixel coordinate of a job coordinate, held where doubles still
// count whole pixels: a move far off the page stays far off.
long long OutputPixel(long long dots, double scale) {
    constexpr double kFar = 4.0e15;
    return static_cast<long long>(std::clamp(std::floor(static_cast<double>(dots) * scale), -kFar, kFar));
}

// Step i of `steps` from c0 to c1, as the line is drawn.
long long StepCoordinate(long long c0, long long c1, long long i, long long steps) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(steps);
    return c0 + std::llround(t * static_cast<double>(c1 - c0));
}

// The steps [first, last] (first > last when none) at which the coordinate
// lies in [0, size): it moves one way along the line, so they are one
// interval, found by halving instead of walking the line.
std::pair<long long, long long> StepsInside(long long c0, long long c1, long long steps, long long size) {
    const bool rising = c1 >= c0;
    const auto first = [&](auto test) {
        long long low = 0, high = steps + 1;
        while (low < high) {
            const long long mid = low + (high - low) / 2;
            if (test(StepCoordinate(c0, c1, mid, steps))) high = mid;
            else low = mid + 1;
        }
        return low;
    };
    if (rising) return {first([](long long c) { return c >= 0; }), first([&](long long c) { return c >= size; }) - 1};
    return {first([&](long long c) { return c < size; }), first([](long long c) { return c < 0; }) - 1};
}

// A line from a to b (dots), drawn one output pixel wide; `along` counts
// the dots already drawn on the path, for the dash pattern. Only the steps
// that land in the image are visited: the cost follows what is on it.
template <typename Visible>
void DrawSegment(PreviewImage& image, double scale, Point a, Point b, std::uint32_t color, double& along, Visible visible) {
    const long long x0 = OutputPixel(a.x, scale), y0 = OutputPixel(a.y, scale);
    const long long x1 = OutputPixel(b.x, scale), y1 = OutputPixel(b.y, scale);
    const double length = std::hypot(static_cast<double>(b.x) - static_cast<double>(a.x),
                                     static_cast<double>(b.y) - static_cast<double>(a.y));
    const long long steps = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
    const auto xs = StepsInside(x0, x1, steps, image.width);
    const auto ys = StepsInside(y0, y1, steps, image.height);
    for (long long i = std::max(xs.first, ys.first), last = std::min(xs.second, ys.second); i <= last; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(steps);
        if (visible(along + t * length)) SetRgb(image, StepCoordinate(x0, x1, i, steps), StepCoordinate(y0, y1, i, steps), color);
    }
    along += length;
}

void DrawTravel(const Page& page, double scale, PreviewImage& image) {
    Point at{0, 0};
    for (const VectorPath& p : page.vectors) {
        if (p.points.empty()) continue;
        double along = 0;
        // A short dash every few output pixels tells a move from a cut.
        const double period = 8.0 / scale;
        DrawSegment(image, scale, at, p.points.front(), kTravelColor, along,
                    [&](double d) { return std::fmod(d, period) < period / 2; });
        at = p.points.back();
    }
}

void DrawVectors(const Page& page, double scale, PreviewImage& image) {
    for (const VectorPath& p : page.vectors) {
        const std::uint32_t color = p.settings.color != 0 ? static_cast<std::uint32_t>(p.settings.color) & 0xFFFFFF
                                                          : kDefaultVectorColor;
        double along = 0;
        const auto visible = [&](double d) { return OnDash(p.lineType, d); };
        if (p.points.size() == 1) DrawSegment(image, scale, p.points[0], p.points[0], color, along, visible);
        for (std::size_t i = 1; i < p.points.size(); ++i) {
            DrawSegment(image, scale, p.points[i - 1], p.points[i], color, along, visible);
        }
    }
}

// Digits 3 x 5, one row of three bits each, for numbering the cut order.
constexpr std::uint16_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void DrawNumber(PreviewImage& image, long long left, long long top, std::size_t number) {
    const std::string text = std::to_string(number);
    // A font pixel is a square of 1/200 of the picture's shorter side (at
    // least 2 pixels), so that the numbers read at any size.
    const int kCell = std::max(2, std::min(image.width, image.height) / 200);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = kDigits[text[i] - '0'];
        const long long x0 = left + static_cast<long long>(i) * 4 * kCell;
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if ((glyph[gy] & (4 >> gx)) == 0) continue;
                for (int d = 0; d < kCell * kCell; ++d) {
                    SetRgb(image, x0 + gx * kCell + d % kCell, top + gy * kCell + d / kCell, kOrderColor);
                }
            }
        }
    }
}

// Each vector path numbered at its first point, in the order it is cut.
void DrawOrder(const Page& page, double scale, PreviewImage& image) {
    for (std::size_t i = 0; i < page.vectors.size(); ++i) {
        const auto& path = page.vectors[i];
        if (path.points.empty()) continue;
        const auto at = [scale](long long v) { return static_cast<long long>(std::floor(static_cast<double>(v) * scale)); };
        DrawNumber(image, at(path.points.front().x) + 2, at(path.points.front().y) + 2, i + 1);
    }
}

// The edge of the piece: the picture's outermost pixels, where nothing
// burns (what burns at the edge stays visible).
void MarkEdge(PreviewImage& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    if (p[0] == 255 && p[1] == 255 && p[2] == 255) SetRgb(image, x, y, kOutlineColor);
}

void DrawOutline(PreviewImage& image) {
    for (int x = 0; x < image.width; ++x) {
        MarkEdge(image, x, 0);
        MarkEdge(image, x, image.height - 1);
    }
    for (int y = 0; y < image.height; ++y) {
        MarkEdge(image, 0, y);
        MarkEdge(image, image.width - 1, y);
    }
}

}  // namespace

double FitScale(const Page& page, int maxSide) {
    const long long side = std::max(PageWidth(page), PageHeight(page));
    if (maxSide <= 0 || side <= maxSide) return 1.0;
    return static_cast<double>(maxSide) / static_cast<double>(side);
}

PreviewImage RenderPreview(const Page& page, const PreviewOptions& options) {
    const double scale = options.scale > 0 && options.scale < 1 ? options.scale : 1.0;
    const Axis xs(scale, PageWidth(page)), ys(scale, PageHeight(page));
    PreviewImage image;
    image.width = static_cast<int>(xs.Size());
    image.height = static_cast<int>(ys.Size());
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 255);
    DrawRaster(page, xs, ys, image);
    if (options.travel) DrawTravel(page, scale, image);
    DrawVectors(page, scale, image);
    if (options.order) DrawOrder(page, scale, image);
    if (options.outline) DrawOutline(image);
    return image;
}

}  // namespace orvale::jobstream
