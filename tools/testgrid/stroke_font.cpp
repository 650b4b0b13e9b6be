/*
 * Holds a font as short texts and turns strings into polylines or filled rectangles. The table is
 * parsed once, at first use, into a map that Glyph and HasGlyph search. TextStrokes scales and
 * shifts the glyphs it finds, and TextFills thickens the lines TextStrokes returns. TextWidth uses
 * the same advance per character, so measured and drawn text agree; a character the font lacks
 * draws nothing but still takes its place in both.
 */
#include "tools/testgrid/stroke_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace orvale::testgrid {
namespace {

// Grid units: a glyph is 4 wide and 6 high; glyphs follow each other every
// 5.5 units; strokes are 0.9 units thick.
constexpr double kGlyphWidth = 4.0;
constexpr double kGlyphHeight = 6.0;
// Leaves 1.5 units between glyphs, of which the stroke thickness takes 0.9.
constexpr double kAdvance = 5.5;
constexpr double kThickness = 0.9;

// Each glyph: polylines separated by blanks, points "xy" (one digit each)
// joined by '-'.
struct GlyphText {
    char c;
    const char* strokes;
};

// "00-40 20-26" for T is a bar along the top and a stem from its middle down. Points must stay
// within 4 across and 6 down, or the glyph reaches beyond what TextWidth reports.
constexpr GlyphText kGlyphs[] = {
    {'0', "00-40-46-06-00 06-40"},
    {'1', "11-20-26 16-36"},
    {'2', "00-40-43-03-06-46"},
    {'3', "00-30-41-42-33-44-45-36-06 13-33"},
    {'4', "00-03-43 40-46"},
    {'5', "40-00-03-33-44-45-36-06"},
    {'6', "40-00-06-46-43-03"},
    {'7', "00-40-46"},
    {'8', "00-40-46-06-00 03-43"},
    {'9', "43-03-00-40-46-06"},
    {'A', "06-01-10-30-41-46 03-43"},
    {'B', "00-30-41-42-33-44-45-36-06-00 03-33"},
    {'C', "40-00-06-46"},
    {'D', "00-30-41-45-36-06-00"},
    {'E', "40-00-06-46 03-33"},
    {'F', "40-00-06 03-33"},
    {'G', "40-00-06-46-43-23"},
    {'H', "00-06 40-46 03-43"},
    {'I', "10-30 20-26 16-36"},
    {'J', "40-46-06-04"},
    {'K', "00-06 40-03-46"},
    {'L', "00-06-46"},
    {'M', "06-00-23-40-46"},
    {'N', "06-00-46-40"},
    {'O', "10-30-41-45-36-16-05-01-10"},
    {'P', "06-00-40-43-03"},
    {'Q', "10-30-41-45-36-16-05-01-10 24-46"},
    {'R', "06-00-40-43-03-46"},
    {'S', "40-10-01-02-13-33-44-45-36-06"},
    {'T', "00-40 20-26"},
    {'U', "00-06-46-40"},
    {'V', "00-26-40"},
    {'W', "00-06-23-46-40"},
    {'X', "00-46 40-06"},
    {'Y', "00-23-40 23-26"},
    {'Z', "00-40-06-46"},
    {'-', "03-43"},
    {'+', "03-43 21-25"},
    {'.', "25-26"},
    {',', "25-16"},
    {':', "21-22 24-25"},
    {'/', "06-40"},
    {'%', "06-40 00-01 45-46"},
    {'(', "30-11-15-36"},
    {')', "10-31-35-16"},
    {'_', "06-46"},
    {' ', ""},
};

GlyphStrokes ParseGlyph(const char* text) {
    GlyphStrokes strokes;
    std::vector<PointMm> line;
    for (const char* p = text;; ++p) {
        // p[1] is read only after a digit, so at worst it is the closing zero. The '-' between
        // points matches neither branch and is passed over.
        if (*p >= '0' && *p <= '9' && p[1] >= '0' && p[1] <= '9') {
            line.push_back({static_cast<double>(p[0] - '0'), static_cast<double>(p[1] - '0')});
            ++p;
        } else if (*p == ' ' || *p == '\0') {
            // The closing zero ends the last line as a blank does. An empty text adds no line,
            // which is how the blank gets no strokes.
            if (!line.empty()) strokes.push_back(std::move(line));
            line.clear();
            if (*p == '\0') break;
        }
    }
    return strokes;
}

const std::map<char, GlyphStrokes>& Font() {
    // Built on the first call and never changed, so the references Glyph hands out stay valid.
    static const std::map<char, GlyphStrokes> font = [] {
        std::map<char, GlyphStrokes> f;
        for (const GlyphText& g : kGlyphs) f.emplace(g.c, ParseGlyph(g.strokes));
        return f;
    }();
    return font;
}

char Normal(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

double Unit(double height) { return height / kGlyphHeight; }

void AddSegmentFills(PointMm a, PointMm b, double thickness, std::vector<RectMm>& out) {
    const double half = thickness / 2;
    // The exact comparison works because equal grid coordinates go through the same scaling. Half
    // a thickness is added beyond both ends so that corners close.
    if (a.x == b.x || a.y == b.y) {
        out.push_back({std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::fabs(b.x - a.x) + thickness,
                       std::fabs(b.y - a.y) + thickness});
        return;
    }
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Puts the squares at most a third of the thickness apart. '/' at height 6 is 7.21 long with
    // thickness 0.9: 7.21 / 0.3 rounds up to 25, plus 1 makes 26 squares. A slanted segment has
    // some length, so there are at least two and the divisor below is not zero.
    const int squares = static_cast<int>(std::ceil(length / (thickness / 3))) + 1;
    for (int i = 0; i < squares; ++i) {
        const double t = static_cast<double>(i) / (squares - 1);
        out.push_back({a.x + (b.x - a.x) * t - half, a.y + (b.y - a.y) * t - half, thickness, thickness});
    }
}

}  // namespace

bool HasGlyph(char c) { return Font().count(Normal(c)) != 0; }

const GlyphStrokes& Glyph(char c) {
    static const GlyphStrokes none;
    const auto found = Font().find(Normal(c));
    return found == Font().end() ? none : found->second;
}

std::string MissingGlyphs(std::string_view text) {
    std::string missing;
    for (char c : text) {
        if (!HasGlyph(c) && missing.find(c) == std::string::npos) missing += c;
    }
    return missing;
}

double TextWidth(std::string_view text, double height) {
    // size() - 1 would wrap round for an empty text.
    if (text.empty()) return 0;
    // "100" at height 2.5 is (5.5 * 2 + 4) * 2.5 / 6 = 6.25 wide. This measures the centre lines;
    // filled strokes reach half a thickness further on each side.
    return Unit(height) * (kAdvance * static_cast<double>(text.size() - 1) + kGlyphWidth);
}

double StrokeThickness(double height) { return Unit(height) * kThickness; }

std::vector<std::vector<PointMm>> TextStrokes(std::string_view text, PointMm origin, double height) {
    const double unit = Unit(height);
    std::vector<std::vector<PointMm>> lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const double left = origin.x + unit * kAdvance * static_cast<double>(i);
        for (const auto& stroke : Glyph(text[i])) {
            std::vector<PointMm> line;
            for (const PointMm& p : stroke) line.push_back({left + p.x * unit, origin.y + p.y * unit});
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<RectMm> TextFills(std::string_view text, PointMm origin, double height) {
    std::vector<RectMm> fills;
    const double thickness = StrokeThickness(height);
    for (const auto& line : TextStrokes(text, origin, height)) {
        // A line of n points has n - 1 segments; writing i + 1 on the left avoids a wrap for an
        // empty line.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) AddSegmentFills(line[i], line[i + 1], thickness, fills);
    }
    return fills;
}

}  // namespace orvale::testgrid
