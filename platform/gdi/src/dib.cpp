// DIB and PNG decoding for bitmap and icon resources.
#include "dib.h"

#include "wingdi.h"

#include <png.h>

#include <cstring>

namespace orvale::gdi {
namespace {

// Turns packed DIB and PNG bytes into top-down 0xAARRGGBB pixels. DecodeDib checks the header
// fields, finds the channel masks or palette, and checks the data size before it reads any pixel
// rows. It then unpacks each row and settles alpha last, from the pixels themselves or from an
// icon's mask. DecodePng leaves the parsing to libpng and only limits the size. Both return
// nullopt for input they reject. Multi-byte DIB fields are assembled byte by byte in little-endian
// order, so the data needs no alignment.
std::uint32_t ReadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t ReadU16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Counts the zero bits below the mask's lowest set bit: 0x7C00 gives 10. The test for zero keeps
// an empty mask from looping forever.
int MaskShift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a masked field of any width to 0..255. For value 0x4000 and mask 0x7C00 the field is 16
// of 31, which gives 16 * 255 / 31 = 131. An empty mask returns 0 early, which also avoids
// dividing by zero.
BYTE Channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = MaskShift(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<BYTE>(((value & mask) >> shift) * 255 / max);
}

}  // namespace

std::optional<DecodedImage> DecodeDib(std::span<const BYTE> data, int heightFactor) {
    // Skips a file header if there is one. Its fields are not used: the pixels are taken to follow
    // the header, masks and palette directly.
    if (data.size() >= 14 && data[0] == 'B' && data[1] == 'M') data = data.subspan(14);
    if (data.size() < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    const BYTE* p = data.data();
    const std::uint32_t headerSize = ReadU32(p);
    if (headerSize < 40 || headerSize > data.size()) return std::nullopt;
    const auto width = static_cast<std::int32_t>(ReadU32(p + 4));
    const auto rawHeight = static_cast<std::int32_t>(ReadU32(p + 8));
    const int bpp = ReadU16(p + 14);
    const std::uint32_t compression = ReadU32(p + 16);
    std::uint32_t colorsUsed = ReadU32(p + 32);
    const bool bottomUp = rawHeight > 0;
    // Widened to 64 bits before negating, since the lowest 32-bit value has no positive
    // counterpart. A negative height marks rows stored top-down.
    const std::int64_t totalHeight = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || width > 32768 || totalHeight <= 0 || totalHeight > 65536 || totalHeight % heightFactor != 0)
        return std::nullopt;
    // An icon's header counts the colour and mask rows together, so a stored height of 64 with
    // factor 2 means an image of 32 rows.
    const int height = static_cast<int>(totalHeight / heightFactor);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return std::nullopt;

    std::size_t offset = headerSize;
    // Defaults for BI_RGB: five bits per channel at 16 bpp, replaced by eight bits per channel at
    // 32 bpp.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (compression == BI_BITFIELDS) {
        // After a 40-byte header the masks are separate data and push the palette or pixels back
        // by 12 bytes. Headers of 52 bytes or more hold them inside, at byte 40, so offset stays
        // as it is.
        if (headerSize == 40) {
            if (offset + 12 > data.size()) return std::nullopt;
            for (int i = 0; i < 3; ++i) masks[i] = ReadU32(p + offset + 4 * i);
            offset += 12;
        } else if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i) masks[i] = ReadU32(p + 40 + 4 * i);
        }
    }
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // Zero stands for a full table, and a count too large for the depth is cut to that size.
        if (colorsUsed == 0 || colorsUsed > (1u << bpp)) colorsUsed = 1u << bpp;
        if (offset + 4ull * colorsUsed > data.size()) return std::nullopt;
        for (std::uint32_t i = 0; i < colorsUsed; ++i) {
            const BYTE* q = p + offset + 4 * i;
            palette.push_back(0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0]);
        }
        // Padded with opaque black to every index the depth can express. A 4-bit image with 10
        // colours still gets 16 entries, so no pixel value can index past the end.
        palette.resize(1u << bpp, 0xFF000000u);
        offset += 4ull * colorsUsed;
    }
    // Rows are padded to 4 bytes. Five pixels at 24 bpp take 15 bytes and are stored in 16; the
    // mask row for the same width takes 4.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t need = stride * height + (heightFactor == 2 ? maskStride * height : 0);
    if (offset + need > data.size()) {
        // Icon images may leave out the mask of a 32-bit image with alpha.
        if (!(heightFactor == 2 && bpp == 32 && offset + stride * height <= data.size())) return std::nullopt;
    }
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.argb.assign(static_cast<std::size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Output is top-down, so for bottom-up data output row 0 comes from the last stored row.
        const int stored = bottomUp ? height - 1 - y : y;
        const BYTE* row = p + offset + stride * static_cast<std::size_t>(stored);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            switch (bpp) {
                // The leftmost pixel sits in the highest bits: x = 10 reads byte 1, shifted right
                // by 5. The 4-bit case likewise takes the high half first.
                case 1: pixel = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: pixel = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]; break;
                case 8: pixel = palette[row[x]]; break;
                case 16: {
                    const std::uint32_t v = ReadU16(row + 2 * x);
                    pixel = 0xFF000000u | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                    break;
                }
                case 24: pixel = 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
                case 32: {
                    const std::uint32_t v = ReadU32(row + 4 * x);
                    const std::uint32_t alpha = v >> 24;
                    if (alpha != 0) anyAlpha = true;
                    pixel = (alpha << 24) | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                    break;
                }
            }
            image.argb[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    // Alpha counts only for a 32-bit icon image with at least one non-zero alpha byte. Other
    // 32-bit images are made opaque below, which has to happen before the mask clears alpha again.
    image.hasAlpha = bpp == 32 && anyAlpha && heightFactor == 2;
    if (bpp == 32 && !image.hasAlpha)
        for (auto& px : image.argb) px |= 0xFF000000u;
    // The mask is used only if the image has no alpha of its own and the mask is really present in
    // the data.
    if (heightFactor == 2 && !image.hasAlpha && offset + need <= data.size()) {
        const BYTE* mask = p + offset + stride * height;
        for (int y = 0; y < height; ++y) {
            const int stored = bottomUp ? height - 1 - y : y;
            const BYTE* row = mask + maskStride * static_cast<std::size_t>(stored);
            // A set mask bit clears alpha but keeps the colour: 0xFF112233 becomes 0x00112233.
            for (int x = 0; x < width; ++x)
                if ((row[x >> 3] >> (7 - (x & 7))) & 1) image.argb[static_cast<std::size_t>(y) * width + x] &= 0x00FFFFFFu;
        }
    }
    return image;
}

std::optional<DecodedImage> DecodePng(std::span<const BYTE> data) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    // The simplified libpng API expects a zeroed structure with the version set before reading
    // begins.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return std::nullopt;
    // Bytes in the order B, G, R, A read as 0xAARRGGBB in a little-endian 32-bit value, so libpng
    // can write straight into argb.
    png.format = PNG_FORMAT_BGRA;
    // Checked before the pixel buffer is allocated, so a huge size in the header cannot cause a
    // huge allocation.
    if (png.width == 0 || png.height == 0 || png.width > 32768 || png.height > 32768) {
        png_image_free(&png);
        return std::nullopt;
    }
    DecodedImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.argb.assign(static_cast<std::size_t>(png.width) * png.height, 0);
    // A row stride of 0 tells libpng that rows are packed without padding, which matches the size
    // of argb.
    if (!png_image_finish_read(&png, nullptr, image.argb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Set for every PNG; libpng fills in full alpha where the file has none.
    image.hasAlpha = true;
    return image;
}

}  // namespace orvale::gdi
