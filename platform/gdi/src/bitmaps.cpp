// Bitmap creation (device-dependent, compatible, DIB sections), pixels and
// the blits: PatBlt, BitBlt and StretchBlt with ternary raster operations.
#include "raster.h"

#include <cstdlib>
#include <cstring>

using namespace orvale::gdi;

namespace {

// Windows treats the screen as 32 bits per pixel here; compatible and
// device-dependent bitmaps take that form.
constexpr int kScreenBits = 32;

// One axis of a blit with the sign of the extent taken out: count is never negative, and mirror
// remembers the direction.
struct Span {
    int start;   // first bitmap coordinate of the destination
    int count;   // pixels
    bool mirror;
};

// A negative extent runs backwards from origin and includes it: origin 10 with extent -3 gives
// start 8 and count 3, pixels 8, 9 and 10. Blit uses it for source spans as well.
Span DestSpan(int origin, int extent) {
    return extent >= 0 ? Span{origin, extent, false} : Span{origin + extent + 1, -extent, true};
}

// The source coordinate that destination offset `i` of `count` samples,
// for a source span starting at `srcStart` with `srcCount` pixels.
int SourceAt(int i, int count, int srcStart, int srcCount, bool mirror) {
    // Samples at the centre of the destination pixel, hence 2t + 1 over 2 * count. Stretching 2
    // pixels to 4 gives 2/8, 6/8, 10/8 and 14/8, so offsets 0, 0, 1, 1; equal sizes map one to
    // one. The 64-bit product keeps large extents from overflowing.
    const int t = mirror ? count - 1 - i : i;
    return srcStart + static_cast<int>(((2LL * t + 1) * srcCount) / (2LL * count));
}

// Averages the half-open box x0..x1, y0..y1 per channel. Pixels outside the bitmap are left out of
// both sum and count, so they do not darken the edges; a box with no pixel inside gives 0. Adding
// n / 2 rounds to nearest.
std::uint32_t AverageBox(const Bitmap& src, int x0, int x1, int y0, int y1) {
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (x < 0 || y < 0 || x >= src.width || y >= src.height) continue;
            const std::uint32_t p = src.Get(x, y);
            b += p & 0xFF;
            g += (p >> 8) & 0xFF;
            r += (p >> 16) & 0xFF;
            ++n;
        }
    if (n == 0) return 0;
    return static_cast<std::uint32_t>(((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n));
}

// The common path of PatBlt, BitBlt and StretchBlt. hdcSrc is looked at just when the raster
// operation uses a source, so PatBlt can pass null.
BOOL Blit(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
          int hSrc, DWORD rop) {
    const BYTE op = RopIndex(rop);
    auto canvas = MakeCanvas(hdcDest);
    if (!canvas) return FALSE;
    const bool needSource = UsesSource(op);
    std::optional<Canvas> source;
    std::shared_ptr<Bitmap> sourceCopy;
    if (needSource) {
        source = MakeCanvas(hdcSrc);
        if (!source) return FALSE;
        // Blits within one bitmap read the pixels as they were before.
        if (source->bitmap == canvas->bitmap) {
            // source->bitmap is a plain pointer, so sourceCopy has to stay in scope until the
            // loops end. Without the copy, an overlapping scroll would read pixels it had already
            // overwritten.
            sourceCopy = std::make_shared<Bitmap>(*source->bitmap);
            source->bitmap = sourceCopy.get();
        }
    }
    // An empty blit succeeds, but the test follows the DC checks so that a bad DC still fails.
    if (wDest == 0 || hDest == 0) return TRUE;
    const DcState& state = canvas->State();
    const Brush& brush = *state.brush;
    const bool hollow = brush.style == BS_NULL;
    if (UsesPattern(op) && hollow) return TRUE;  // nothing to paint with

    // The canvas offsets turn logical coordinates into bitmap coordinates; the spans and the clip
    // rectangles are then in the same units.
    const Span dx = DestSpan(xDest + canvas->dx, wDest);
    const Span dy = DestSpan(yDest + canvas->dy, hDest);
    int sx0 = 0, sy0 = 0, sw = 1, sh = 1;
    bool mirrorX = dx.mirror, mirrorY = dy.mirror;
    if (needSource) {
        if (wSrc == 0 || hSrc == 0) return TRUE;
        const Span sxs = DestSpan(xSrc + source->dx, wSrc);
        const Span sys = DestSpan(ySrc + source->dy, hSrc);
        sx0 = sxs.start;
        sy0 = sys.start;
        sw = sxs.count;
        sh = sys.count;
        // Mirroring on both sides cancels out: widths of -3 and -3 copy the pixels unmirrored,
        // while -3 and 3 flip them.
        mirrorX = dx.mirror != sxs.mirror;
        mirrorY = dy.mirror != sys.mirror;
    }
    // Averaging is worthwhile when several source pixels fall on one destination pixel, so
    // shrinking in one direction is enough to turn it on.
    const bool halftone = needSource && state.stretchMode == HALFTONE && (sw > dx.count || sh > dy.count);
    Bitmap& dst = *canvas->bitmap;
    for (const RECT& clip : canvas->clip) {
        const RECT r = Intersect(clip, RECT{dx.start, dy.start, dx.start + dx.count, dy.start + dy.count});
        for (int y = r.top; y < r.bottom; ++y) {
            // Measured from the start of the whole span, not of the clipped part, so clipping does
            // not shift or rescale the image.
            const int iy = y - dy.start;
            const int srcY = needSource ? SourceAt(iy, dy.count, sy0, sh, mirrorY) : 0;
            for (int x = r.left; x < r.right; ++x) {
                std::uint32_t s = 0;
                if (needSource) {
                    const int ix = x - dx.start;
                    const int srcX = SourceAt(ix, dx.count, sx0, sw, mirrorX);
                    if (halftone) {
                        const int tx = mirrorX ? dx.count - 1 - ix : ix;
                        const int ty = mirrorY ? dy.count - 1 - iy : iy;
                        // The low edge rounds down and the high edge up, so a box holds at least
                        // one pixel even where the other axis is enlarged. Shrinking 5 pixels to 2
                        // gives 0..3 and 2..5; the middle pixel counts in both.
                        const int x0 = sx0 + static_cast<int>((1LL * tx * sw) / dx.count);
                        const int x1 = sx0 + static_cast<int>((1LL * (tx + 1) * sw + dx.count - 1) / dx.count);
                        const int y0 = sy0 + static_cast<int>((1LL * ty * sh) / dy.count);
                        const int y1 = sy0 + static_cast<int>((1LL * (ty + 1) * sh + dy.count - 1) / dy.count);
                        s = AverageBox(*source->bitmap, x0, x1, y0, y1);
                    } else {
                        // Pixels outside the source bitmap or its clip are left alone.
                        if (srcX < 0 || srcY < 0 || srcX >= source->bitmap->width || srcY >= source->bitmap->height)
                            continue;
                        s = source->bitmap->Get(srcX, srcY);
                    }
                }
                std::uint32_t p = 0;
                // Dereferencing is valid because hollow brushes have already returned above for
                // operations that use the pattern. The Device coordinates keep a pattern aligned
                // to the DC rather than to the blit.
                if (UsesPattern(op)) p = *BrushPixel(brush, state, canvas->DeviceX(x), canvas->DeviceY(y));
                // 0xCC is the index of SRCCOPY; the plain copy skips reading the destination and
                // the general Rop3.
                dst.Put(x, y, op == 0xCC ? s : Rop3(op, p, s, dst.Get(x, y)));
            }
        }
    }
    return TRUE;
}

}  // namespace

extern "C" {

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    // A null hdc is allowed; a non-null one is checked but does not affect the format, which is
    // kScreenBits in either case.
    if (hdc != nullptr && !IsDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewBitmap(cx, cy, kScreenBits, false, false);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    if (nPlanes != 1 || (nBitCount != 24 && nBitCount != 32)) {
        // Only true-colour bitmaps are kept on these surfaces.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<Bitmap> bitmap;
    HBITMAP h = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount), false, false, &bitmap);
    // Covers both a failed creation and a call without initial bits.
    if (h == nullptr || lpBits == nullptr) return h;
    // Device-dependent bits come in rows padded to 2 bytes.
    const std::size_t srcRow = ((static_cast<std::size_t>(nWidth) * nBitCount + 15) / 16) * 2;
    const auto* src = static_cast<const BYTE*>(lpBits);
    // Copied row by row because the source padding can differ from the bitmap's own. At 24 bits
    // and width 3, a source row takes ((72 + 15) / 16) * 2 = 10 bytes, of which 9 are copied.
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(bitmap->Row(y), src + srcRow * static_cast<std::size_t>(y),
                    static_cast<std::size_t>(nWidth) * (nBitCount / 8));
    return h;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
    (void)offset;
    // Cleared before any check, so that a failed call leaves the caller a null pointer and not an
    // old value.
    if (ppvBits != nullptr) *ppvBits = nullptr;
    if (hdc != nullptr && !IsDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (pbmi == nullptr || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS ||
        hSection != nullptr || pbmi->bmiHeader.biPlanes != 1 || pbmi->bmiHeader.biCompression != BI_RGB ||
        (pbmi->bmiHeader.biBitCount != 24 && pbmi->bmiHeader.biBitCount != 32) || pbmi->bmiHeader.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LONG height = pbmi->bmiHeader.biHeight;
    std::shared_ptr<Bitmap> bitmap;
    // The sign of height becomes the row order: 100 gives 100 rows kept bottom-up, -100 gives 100
    // rows top-down.
    HBITMAP h = NewBitmap(pbmi->bmiHeader.biWidth, height < 0 ? -height : height, pbmi->bmiHeader.biBitCount, true,
                          height > 0, &bitmap);
    // This is the lowest address of the storage, which is the bottom row when biHeight is
    // positive.
    if (h != nullptr && ppvBits != nullptr) *ppvBits = bitmap->storage.data();
    return h;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return static_cast<COLORREF>(-1);
    const int bx = x + canvas->dx, by = y + canvas->dy;
    // The clip test has to come before Put, since the point is the caller's and may lie anywhere.
    if (!InClip(canvas->clip, bx, by)) return static_cast<COLORREF>(-1);
    canvas->bitmap->Put(bx, by, ToPixel(color));
    // Clearing the top byte keeps a successful result distinct from the -1 returned on failure.
    return color & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return CLR_INVALID;
    const int bx = x + canvas->dx, by = y + canvas->dy;
    if (!InClip(canvas->clip, bx, by)) return CLR_INVALID;
    return ToColor(canvas->bitmap->Get(bx, by));
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    // Blit would need a source DC for such an operation and there is none to give it, so SRCCOPY,
    // for example, is refused here with its own error.
    if (UsesSource(RopIndex(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Blit(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    // Passing the same extents for both sides makes the copy one to one; negative extents mirror
    // both spans and so cancel out.
    return Blit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    return Blit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

}  // extern "C"
