// Raster operations and the clipped pixel painting under every drawing call.
#include "raster.h"

namespace orvale::gdi {

std::uint32_t Rop3(BYTE op, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    // Bit i of the operation is the result for pattern bit (i >> 2),
    // source bit (i >> 1) and destination bit (i) being set.
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if ((op >> i) & 1) {
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return result & 0xFFFFFF;
}

std::uint32_t Rop2(int rop2, std::uint32_t pen, std::uint32_t dest) {
    if (rop2 == R2_COPYPEN) return pen;
    // R2 code n has the result table n - 1 for pen bit (i >> 1), dest bit (i).
    const int table = rop2 - 1;
    std::uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        if ((table >> i) & 1) result |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dest : ~dest);
    }
    return result & 0xFFFFFF;
}

bool InClip(const RectList& clip, int bx, int by) {
    for (const RECT& r : clip)
        if (bx >= r.left && bx < r.right && by >= r.top && by < r.bottom) return true;
    return false;
}

void PaintRect(const Canvas& canvas, RECT bitmapRect, const Brush& brush, BYTE op) {
    Bitmap& bmp = *canvas.bitmap;
    const DcState& state = canvas.State();
    const bool solid = brush.style == BS_SOLID;
    const std::uint32_t solidPixel = solid ? *BrushPixel(brush, state, 0, 0) : 0;
    for (const RECT& clip : canvas.clip) {
        const RECT r = Intersect(clip, Normalized(bitmapRect));
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                std::uint32_t p = 0;
                if (solid) {
                    p = solidPixel;
                } else if (auto bp = BrushPixel(brush, state, canvas.DeviceX(x), canvas.DeviceY(y))) {
                    p = *bp;
                } else if (UsesPattern(op)) {
                    continue;  // a hollow brush paints nothing
                }
                bmp.Put(x, y, op == 0xF0 ? p : Rop3(op, p, 0, bmp.Get(x, y)));
            }
        }
    }
}

void PenDot(const Canvas& canvas, int bx, int by, std::uint32_t pen) {
    if (!InClip(canvas.clip, bx, by)) return;
    Bitmap& bmp = *canvas.bitmap;
    const int rop2 = canvas.State().rop2;
    bmp.Put(bx, by, rop2 == R2_COPYPEN ? pen : Rop2(rop2, pen, bmp.Get(bx, by)));
}

void BlendPixel(Bitmap& bmp, int bx, int by, std::uint32_t color, int coverage) {
    if (coverage <= 0) return;
    if (coverage >= 255) {
        bmp.Put(bx, by, color);
        return;
    }
    const std::uint32_t d = bmp.Get(bx, by);
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int dc = static_cast<int>((d >> shift) & 0xFF);
        const int sc = static_cast<int>((color >> shift) & 0xFF);
        const int v = dc + ((sc - dc) * coverage + 127) / 255;
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    bmp.Put(bx, by, out);
}

}  // namespace orvale::gdi
