// The generator's drawing surface: 24-bit pictures, colour mixing and
// shapes painted with 4 x 4 subpixel coverage.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orvale::artwork {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// a at t = 0, b at t = 1.
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Grey(std::uint8_t level);

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Rgb colour);
    // Lays `colour` over the pixel with opacity `alpha` (0..1); outside
    // pixels are ignored.
    void Blend(int x, int y, Rgb colour, double alpha);
    // Copies `source` with its top-left corner at (x, y), clipped.
    void Paste(const Image& source, int x, int y);
    friend bool operator==(const Image&, const Image&) = default;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// A shape is a point test in picture coordinates, where pixel (x, y)
// covers [x, x + 1) x [y, y + 1).
using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Rgb(double x, double y)>;

// Paints the shape with the colour the paint gives at each pixel centre,
// weighted by the part of the pixel the shape covers (and by `alpha`).
void Fill(Image& image, const Shape& shape, const Paint& paint, double alpha = 1.0);
void Fill(Image& image, const Shape& shape, Rgb colour, double alpha = 1.0);

Shape Rect(double x0, double y0, double x1, double y1);
// Corners of radius r; `topOnly` keeps the bottom corners square.
Shape RoundedRect(double x0, double y0, double x1, double y1, double r, bool topOnly = false);
Shape Circle(double cx, double cy, double r);
// A stroke of half width `half` along the segment, with round ends.
Shape Segment(double x0, double y0, double x1, double y1, double half);
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
Shape Offset(Shape shape, double dx, double dy);

// A vertical run of colours through stops (position 0..1 from top to
// bottom of [y0, y1)).
struct Stop {
    double at;
    Rgb colour;
};
Rgb Gradient(const std::vector<Stop>& stops, double t);
Paint VerticalGradient(std::vector<Stop> stops, double y0, double y1);

}  // namespace orvale::artwork
