// Laying out and drawing runs of UTF-16 text in a DC's font: advances per
// code unit, glyph drawing with coverage blending, underline and strike-out.
#pragma once

#include "dc.h"
#include "fonts.h"

#include <string_view>
#include <vector>

namespace orvale::gdi {

// The realised font selected into the DC. Hold FontLock() while using it.
RealizedFont& FontOf(const DeviceContext& dc);

// The advance of each code unit; the second unit of a surrogate pair takes 0.
std::vector<int> UnitAdvances(RealizedFont& font, std::u16string_view text);
int Sum(const std::vector<int>& advances);

// Draws the glyphs of `text` from pen position `penX` on `baseline` (bitmap
// pixels) in `color` inside `clip`, with the font's underline and strike-out.
void DrawRun(const Canvas& canvas, RealizedFont& font, int penX, int baseline, std::u16string_view text,
             const std::vector<int>& advances, COLORREF color, const RectList& clip);

// Fills a rectangle of bitmap pixels with a colour inside `clip`.
void FillSolid(const Canvas& canvas, const RECT& r, COLORREF color, const RectList& clip);

}  // namespace orvale::gdi
