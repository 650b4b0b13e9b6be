// Pixel-level painting shared by the drawing calls: raster operations,
// brush fills of clipped rectangles, pen pixels and coverage blending.
#pragma once

#include "dc.h"

#include <cstdint>

namespace orvale::gdi {

// Ternary raster operation (the operation index of a ROP3 code, bits 16-23)
// on 0x00RRGGBB words.
std::uint32_t Rop3(BYTE op, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);
// Binary raster operation R2_* on 0x00RRGGBB words.
std::uint32_t Rop2(int rop2, std::uint32_t pen, std::uint32_t dest);
inline BYTE RopIndex(DWORD rop) { return static_cast<BYTE>(rop >> 16); }
// Whether the operation reads the pattern / the source.
inline bool UsesPattern(BYTE op) { return ((op >> 4) & 0x0F) != (op & 0x0F); }
inline bool UsesSource(BYTE op) { return ((op >> 2) & 0x33) != (op & 0x33); }

// Fills a rectangle given in bitmap pixels with the brush, combined by the
// ternary operation (pattern and destination only), inside the clip.
void PaintRect(const Canvas& canvas, RECT bitmapRect, const Brush& brush, BYTE op);
// Fills with the brush by plain copy (PATCOPY); nothing for a hollow brush.
inline void FillWithBrush(const Canvas& canvas, RECT bitmapRect, const Brush& brush) {
    if (brush.style != BS_NULL) PaintRect(canvas, bitmapRect, brush, 0xF0);
}
// One pixel of a pen through the DC's binary raster operation, clipped.
void PenDot(const Canvas& canvas, int bx, int by, std::uint32_t pen);
// Blends `color` over a pixel with coverage 0..255, clipped to `clip`.
void BlendPixel(Bitmap& bitmap, int bx, int by, std::uint32_t color, int coverage);

bool InClip(const RectList& clip, int bx, int by);

}  // namespace orvale::gdi
