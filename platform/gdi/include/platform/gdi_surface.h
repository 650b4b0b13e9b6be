// Access to drawing surfaces for the rest of the platform layer: device
// contexts over a window's backing bitmap (the window manager's GetDC and
// BeginPaint), direct pixel access, and PNG snapshots of bitmaps.
#pragma once

#include "wingdi.h"

#include <cstdint>
#include <string>

namespace orvale::platform {

// Makes a DC that draws into `bitmap` (a bitmap of this layer, 24 or 32 bits
// per pixel) as a window DC: logical (0, 0) is `origin` in bitmap pixels and
// nothing is drawn outside `clip` (bitmap pixels). The bitmap cannot be
// replaced by SelectObject, stays owned by the caller and must outlive the
// DC; DeleteDC frees the DC only. GetClipBox reports `clip` in logical
// coordinates. Returns nullptr when the bitmap is not a bitmap.
ORV_PLATFORM_API HDC CreateSurfaceDC(HBITMAP bitmap, POINT origin, const RECT& clip);

// Where a surface DC was made over, as given to CreateSurfaceDC.
struct SurfaceDCInfo {
    HBITMAP bitmap;
    POINT origin;
    RECT clip;
};
// False for a memory DC or a handle that is no DC.
ORV_PLATFORM_API bool GetSurfaceDCInfo(HDC dc, SurfaceDCInfo& info);

// The pixels of a bitmap: rows of `stride` bytes, the first row at the top,
// blue, green, red (and an unused fourth byte at 32 bits per pixel).
struct BitmapPixels {
    BYTE* bits;
    int width;
    int height;
    int bitsPerPixel;
    std::ptrdiff_t stride;  // negative for bitmaps kept bottom-up
};
ORV_PLATFORM_API bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels& pixels);

// Writes the bitmap (or the bitmap selected into `dc`) as an 8-bit RGB PNG.
// The file is written whole or not at all; false with the last error set
// (ERROR_INVALID_HANDLE for a bad handle, ERROR_WRITE_FAULT or the file's
// error otherwise).
ORV_PLATFORM_API bool WriteBitmapPng(HBITMAP bitmap, const std::string& utf8Path);
ORV_PLATFORM_API bool WriteDCPng(HDC dc, const std::string& utf8Path);

}  // namespace orvale::platform
