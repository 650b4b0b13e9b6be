// Pictures, colour mixing and shape painting of the artwork generator.
#include "skinui/artwork/image.h"

#include <algorithm>
#include <cmath>

namespace orvale::artwork {

// Paints shapes into an RGB pixel buffer with soft edges. A shape is a function that tells whether
// a point lies inside, and a paint is a function that gives the colour at a point; shapes are
// combined by wrapping one function in another. Fill samples both for the pixels of the image and
// blends the result in. Pixel writes outside the image are ignored, so shapes and pasted pictures
// may overhang its edges. The mixing here serves both blending and gradients, and clamps its
// weight to 0 to 1.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

Rgb Grey(std::uint8_t level) { return {level, level, level}; }

// The width is widened before the multiplication, so the pixel count is not computed in int.
Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Image::Set(int x, int y, Rgb colour) {
    if (Contains(x, y)) pixels_[Index(x, y)] = colour;
}

// An alpha above 1 acts as 1, through the clamp in Mix.
void Image::Blend(int x, int y, Rgb colour, double alpha) {
    if (!Contains(x, y) || alpha <= 0.0) return;
    Rgb& pixel = pixels_[Index(x, y)];
    pixel = Mix(pixel, colour, alpha);
}

// An opaque copy: there is no transparent colour, and parts beyond the target's edge are dropped
// by Set.
void Image::Paste(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) Set(x + sx, y + sy, source.At(sx, sy));
}

namespace {
// Samples per pixel in each direction: 4 by 4 makes 16, so edge coverage moves in steps of a
// sixteenth.
constexpr int kSubpixels = 4;
}

// Tests the shape at 16 points in each pixel, with offsets 0.125, 0.375, 0.625 and 0.875. With 8
// of them inside and alpha 0.5, the colour is blended in at 0.25. The whole image is scanned
// however small the shape is.
void Fill(Image& image, const Shape& shape, const Paint& paint, double alpha) {
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSubpixels; ++sy)
                for (int sx = 0; sx < kSubpixels; ++sx)
                    if (shape(x + (sx + 0.5) / kSubpixels, y + (sy + 0.5) / kSubpixels)) ++inside;
            if (inside == 0) continue;
            const double cover = static_cast<double>(inside) / (kSubpixels * kSubpixels);
            // The colour is taken once, at the pixel's centre; only the outline is sampled more
            // finely.
            image.Blend(x, y, paint(x + 0.5, y + 0.5), cover * alpha);
        }
    }
}

void Fill(Image& image, const Shape& shape, Rgb colour, double alpha) {
    Fill(
        image, shape, [colour](double, double) { return colour; }, alpha);
}

// The right and bottom edges are excluded, so adjoining rectangles do not overlap, and
// whole-number corners fill whole pixels.
Shape Rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape RoundedRect(double x0, double y0, double x1, double y1, double r, bool topOnly) {
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        // Finds the nearest point of the rectangle shrunk by r and tests the distance to it. With
        // corner 0,0 and r 10, point 1,1 is measured from 10,10: 162 exceeds 100, so it is
        // outside. r must not exceed half of either side that is clamped, because clamp needs its
        // bounds in order.
        const double cx = std::clamp(x, x0 + r, x1 - r);
        // With topOnly, y is not limited at the bottom, so the vertical distance there is 0 and
        // the lower corners stay square.
        const double cy = topOnly ? std::max(y, y0 + r) : std::clamp(y, y0 + r, y1 - r);
        const double dx = x - cx;
        const double dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    };
}

Shape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Segment(double x0, double y0, double x1, double y1, double half) {
    return [=](double x, double y) {
        const double vx = x1 - x0;
        const double vy = y1 - y0;
        const double length2 = vx * vx + vy * vy;
        double t = length2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / length2 : 0.0;
        // Limits the nearest point to the segment itself, which gives round ends. A segment of no
        // length becomes a disc.
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (x0 + t * vx);
        const double dy = y - (y0 + t * vy);
        return dx * dx + dy * dy <= half * half;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer.
            // Horizontal edges fail the first test, which keeps the division from meeting a zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

// Moves the point the opposite way: with dx 3, a query at x 10 asks the original shape about x 7.
Shape Offset(Shape shape, double dx, double dy) {
    return [shape = std::move(shape), dx, dy](double x, double y) { return shape(x - dx, y - dy); };
}

// Stops must be in ascending order of position; outside their range the end colours hold. With
// stops at 0 and 0.5, t = 0.25 mixes the two equally.
Rgb Gradient(const std::vector<Stop>& stops, double t) {
    if (stops.empty()) return {};
    if (t <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const double span = stops[i].at - stops[i - 1].at;
            return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1.0);
        }
    }
    return stops.back().colour;
}

Paint VerticalGradient(std::vector<Stop> stops, double y0, double y1) {
    return [stops = std::move(stops), y0, y1](double, double y) {
        // Maps y0 to 0 and y1 to 1. An empty or reversed range uses position 0 throughout.
        return Gradient(stops, y1 > y0 ? (y - y0) / (y1 - y0) : 0.0);
    };
}

}  // namespace orvale::artwork
