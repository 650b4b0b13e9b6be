// PNG snapshots of bitmaps (libpng): written into a temporary file beside
// the target and renamed over it, so that a failed write leaves no half file.
#include "dc.h"

#include "platform/gdi_surface.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace orvale::platform {
namespace {

// Encodes a bitmap as an 8-bit RGB PNG, one row at a time, and puts it in place by rename once it
// is complete. A DC is saved through its selected bitmap. The destructor here frees the libpng
// structures on each way out of the encoder, including a failure halfway.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

bool WritePng(const gdi::Bitmap& bitmap, std::FILE* file) {
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (w.png == nullptr) return false;
    w.info = png_create_info_struct(w.png);
    if (w.info == nullptr) return false;
    // Allocated before setjmp on purpose: a libpng error jumps back there, and a vector
    // constructed after that point would be skipped without its destructor running.
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width) * 3);
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t p = bitmap.Get(x, y);
            // Pixels are 0x00RRGGBB words and PNG wants red first; the casts keep the low byte of
            // each shift.
            row[3 * x] = static_cast<png_byte>(p >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p);
        }
        png_write_row(w.png, row.data());
    }
    png_write_end(w.png, w.info);
    return true;
}

}  // namespace

bool WriteBitmapPng(HBITMAP bitmap, const std::string& utf8Path) {
    auto bmp = gdi::FindBitmap(bitmap);
    if (!bmp) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const std::string temporary = utf8Path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    bool ok = WritePng(*bmp, file);
    // The file is closed even when encoding failed, and a close error counts as failure because
    // buffered data may only be written then.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), utf8Path.c_str()) != 0) {
        std::remove(temporary.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

bool WriteDCPng(HDC dc, const std::string& utf8Path) {
    auto context = gdi::FindDC(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // The whole selected bitmap is written, whatever the DC's clip or origin.
    return WriteBitmapPng(static_cast<HBITMAP>(context->state.hBitmap), utf8Path);
}

}  // namespace orvale::platform
