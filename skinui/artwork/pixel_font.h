// A 5 x 7 pixel font of capitals, digits and a few signs, for the small
// labels inside pictures and on the contact sheet.
#pragma once

#include "skinui/artwork/image.h"

#include <string_view>

namespace orvale::artwork {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Width in pixels of `text` at `scale` (no trailing gap).
int TextWidth(std::string_view text, int scale = 1);
// Draws `text` with its top-left corner at (x, y); lower-case letters are
// drawn as capitals and characters the font lacks as blanks.
void DrawText(Image& image, int x, int y, std::string_view text, Rgb colour, int scale = 1);

}  // namespace orvale::artwork
