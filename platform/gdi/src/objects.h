// The GDI objects behind the handles (bitmaps, brushes, pens, fonts, regions,
// icons) and the handle table that maps handles to them.
#pragma once

#include "wingdi.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvale::gdi {

enum class Kind { Bitmap, Brush, Pen, Font, Region, Icon };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;  // never deleted; selectable into any number of DCs
};

// Pixels are kept as Windows DIBs keep them: rows padded to 4 bytes, blue
// first, bottom-up when made from a DIB header with a positive height.
struct Bitmap : GdiObject {
    Bitmap(int w, int h, int bitsPerPixel, bool fromDib, bool rowsBottomUp);
    int width;
    int height;
    int bpp;  // 24 or 32
    int widthBytes;
    bool dib;
    bool bottomUp;
    std::vector<BYTE> storage;
    HDC selectedInto = nullptr;  // the memory DC holding it, if any

    BYTE* Row(int y) { return storage.data() + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * widthBytes; }
    const BYTE* Row(int y) const {
        return storage.data() + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * widthBytes;
    }
    // 0x00RRGGBB words (blue in the low byte), the form the raster code uses.
    std::uint32_t Get(int x, int y) const;
    void Put(int x, int y, std::uint32_t pixel);
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    ULONG_PTR hatch = 0;                // the bitmap handle given for a pattern brush
    std::shared_ptr<Bitmap> pattern;    // a private copy, as Windows keeps
    bool dcBrush = false;               // DC_BRUSH: the DC's brush colour
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false;  // DC_PEN: the DC's pen colour
};

class RealizedFont;
struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    LOGFONTW logFont{};
    std::shared_ptr<RealizedFont> realized;  // made on first use
};

// Disjoint rectangles (right and bottom exclusive), in the coordinates the
// owner uses: logical units for region objects, bitmap pixels for clips.
using RectList = std::vector<RECT>;

struct Region : GdiObject {
    Region() : GdiObject(Kind::Region) {}
    RectList rects;
};

// An icon as 32-bit pixels with their coverage: 0xAARRGGBB.
struct Icon : GdiObject {
    Icon() : GdiObject(Kind::Icon) {}
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    bool shared = false;  // system icons: DestroyIcon leaves them
};

// Handle table. Handles are small distinct numbers, never reused while the
// process lives, so a stale handle is refused rather than taken for another.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
bool RemoveObject(HGDIOBJ handle);

template <typename T>
std::shared_ptr<T> Find(HGDIOBJ handle, Kind kind) {
    auto object = FindObject(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<Bitmap> FindBitmap(HGDIOBJ h) { return Find<Bitmap>(h, Kind::Bitmap); }
inline std::shared_ptr<Brush> FindBrush(HGDIOBJ h) { return Find<Brush>(h, Kind::Brush); }
inline std::shared_ptr<Pen> FindPen(HGDIOBJ h) { return Find<Pen>(h, Kind::Pen); }
inline std::shared_ptr<Font> FindFont(HGDIOBJ h) { return Find<Font>(h, Kind::Font); }
inline std::shared_ptr<Region> FindRegion(HGDIOBJ h) { return Find<Region>(h, Kind::Region); }
inline std::shared_ptr<Icon> FindIcon(HGDIOBJ h) { return Find<Icon>(h, Kind::Icon); }

// Stock object by GetStockObject index (nullptr outside the range).
HGDIOBJ Stock(int index);

// The 1 x 1 bitmap every new memory DC starts with.
HBITMAP DefaultBitmap();
// A new bitmap with a handle, or nullptr with ERROR_NOT_ENOUGH_MEMORY /
// ERROR_INVALID_PARAMETER set.
HBITMAP NewBitmap(int width, int height, int bpp, bool dib, bool bottomUp, std::shared_ptr<Bitmap>* out = nullptr);

// 0x00BBGGRR <-> 0x00RRGGBB.
inline std::uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColor(std::uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

}  // namespace orvale::gdi
