// Fonts realised through fontconfig and FreeType: the face chosen for a
// LOGFONTW, its Windows-style metrics, and rendered glyphs with fallback to
// other installed fonts for characters the face lacks (CJK among them).
#pragma once

#include "objects.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvale::gdi {

struct Glyph {
    int advance = 0;  // pixels
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int rows = 0;
    std::vector<BYTE> coverage;  // width x rows, 0..255
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlinePosition = 0;   // pixels below the baseline
    int underlineThickness = 1;
    int strikeoutPosition = 0;   // pixels above the baseline
};

class RealizedFont {
public:
    virtual ~RealizedFont() = default;
    virtual const FontMetrics& Metrics() const = 0;
    // The glyph of one character (code point), rendered and cached.
    virtual const Glyph& GetGlyph(char32_t ch) = 0;
    // The family name of the face that was chosen.
    virtual std::u16string FaceName() const = 0;
    const LOGFONTW& LogFont() const { return logFont; }

protected:
    LOGFONTW logFont{};
};

// The realised font of a font object (made on first use). Every use of a
// realised font holds FontLock(): FreeType faces are not shared safely.
RealizedFont& Realize(Font& font);
std::recursive_mutex& FontLock();

// The fontconfig family that stands in for a Windows face name.
std::string SubstituteFamily(std::u16string_view faceName, BYTE pitchAndFamily);

}  // namespace orvale::gdi
