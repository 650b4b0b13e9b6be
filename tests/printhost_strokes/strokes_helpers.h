// Strokes for the print host tests: polylines in page pixels with their
// colour, style and clip, and the vector section of a printed job.
#pragma once

#include "platform/page_source.h"

#include <string>
#include <vector>

namespace orvale::test {

inline printhost::ThinStroke Polyline(std::vector<printhost::PixelPoint> points, bool closed = false,
                                      COLORREF color = RGB(0, 0, 0)) {
    printhost::ThinStroke stroke;
    stroke.figures.push_back(printhost::MakeFigure(points, closed));
    stroke.color = color;
    return stroke;
}

// The corners of a square, clockwise from its top left.
inline std::vector<printhost::PixelPoint> SquareCorners(double x, double y, double size) {
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// The vector commands of a job stream's first vector section, between its
// entry command (up to its "XR#;") and "\e%0B".
inline std::string VectorBody(const std::string& stream) {
    const std::size_t start = stream.find("\x1b%1B");
    if (start == std::string::npos) return "<no vector section>";
    const std::size_t xr = stream.find("XR", start);
    const std::size_t end = stream.find("\x1b%0B", start);
    if (xr == std::string::npos || end == std::string::npos) return "<unterminated vector section>";
    const std::size_t body = stream.find(';', xr) + 1;
    return stream.substr(body, end - body);
}

}  // namespace orvale::test
