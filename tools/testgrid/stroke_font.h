// The small stroke font the test card's labels are engraved and cut in:
// capital letters, digits and a few signs drawn as polylines on a grid 4
// units wide and 6 high, laid out as strokes (for vectors) or as filled
// rectangles along the strokes (for raster).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvale::testgrid {

struct PointMm {
    double x = 0;
    double y = 0;
    bool operator==(const PointMm&) const = default;
};

struct RectMm {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const RectMm&) const = default;
};

// A glyph's polylines in grid units: x from 0 (left) to 4, y from 0 (top)
// to 6. Lower-case letters are drawn as capitals; a blank has no strokes.
using GlyphStrokes = std::vector<std::vector<PointMm>>;

// Whether the font has the character.
bool HasGlyph(char c);

// The glyph's polylines; empty for a blank or a character the font lacks.
const GlyphStrokes& Glyph(char c);

// The characters of `text` the font lacks, each once, in order.
std::string MissingGlyphs(std::string_view text);

// Width of `text` set `height` millimetres high (capital height), from the
// left edge of its first glyph to the right edge of its last.
double TextWidth(std::string_view text, double height);

// The line thickness of text `height` millimetres high.
double StrokeThickness(double height);

// `text` as polylines in millimetres, its top left corner at `origin`.
std::vector<std::vector<PointMm>> TextStrokes(std::string_view text, PointMm origin, double height);

// `text` as rectangles that cover its strokes with the font's thickness:
// one per horizontal or vertical segment, and squares stepped along a
// slanted one.
std::vector<RectMm> TextFills(std::string_view text, PointMm origin, double height);

}  // namespace orvale::testgrid
