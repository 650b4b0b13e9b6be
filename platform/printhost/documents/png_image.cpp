// PNG images for page descriptions, through libpng's simplified reader.
#include "platform/json_pages.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>

namespace orvale::printhost {

namespace {

// Deflate makes at most about 1032 bytes of 1; with room for the headers.
constexpr std::uint64_t kMostInflatedPerByte = 1100;

// The fewest bytes of row data the image's header asks for: each row a
// filter byte and its pixels at the header's bits per pixel.
std::optional<std::uint64_t> LeastRowBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The fixed start of a PNG: 8 bytes of signature, 4 of chunk length and 4 of chunk type, so
    // the width sits at 16, the height at 20, the bit depth at 24 and the colour type at 25. A
    // file shorter than these 26 bytes gives no answer, which ReadPngImage refuses.
    unsigned char head[26] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const auto be32 = [&](int at) {
        return std::uint64_t{head[at]} << 24 | std::uint64_t{head[at + 1]} << 16 | std::uint64_t{head[at + 2]} << 8 |
               head[at + 3];
    };
    const std::uint64_t width = be32(16), height = be32(20);
    const unsigned depth = head[24];
    unsigned channels = 1;
    // Types 2, 4 and 6 are RGB, grey with alpha and RGBA; grey and palette images keep one
    // channel.
    switch (head[25]) {
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: break;
    }
    // Rounded up to whole bytes: a row of 10 one-bit pixels takes (10 + 7) / 8 = 2 bytes and its
    // filter byte, 3 in all.
    return height * (1 + (width * channels * depth + 7) / 8);
}

}  // namespace

std::optional<Image> ReadPngImage(const std::string& path, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Reads the header, no pixels yet. Once this succeeds libpng holds read state, so the early
    // returns below must call png_image_free.
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "'" + path + "': " + std::string(png.message);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    constexpr LONG kLimit = 1 << 15;
    if (png.width == 0 || png.height == 0 || png.width > kLimit || png.height > kLimit) {
        png_image_free(&png);
        error = "'" + path + "': the image is empty or larger than 32768 pixels a side";
        return std::nullopt;
    }
    // A header may claim any size; the compressed data it holds bounds
    // what it can really be.
    std::error_code ec;
    const std::uint64_t held = std::filesystem::file_size(path, ec);
    const std::optional<std::uint64_t> rows = LeastRowBytes(path);
    // ec is tested first because held means nothing when file_size fails. A 10000 x 10000 image of
    // 8-bit RGB needs 300,010,000 row bytes, so a file under 272,737 bytes is refused before the
    // pixel buffer is allocated.
    if (ec || !rows || *rows > held * kMostInflatedPerByte) {
        png_image_free(&png);
        error = "'" + path + "': the image claims " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                " pixels, more than its " + std::to_string(ec ? 0 : held) + " bytes can hold";
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<LONG>(png.width);
    image.height = static_cast<LONG>(png.height);
    try {
        // The size follows png.format, which must be set by now. At the 32768 limit it is
        // 3,221,225,472 bytes, which still fits libpng's 32-bit arithmetic.
        image.rgb.resize(PNG_IMAGE_SIZE(png));
    } catch (const std::bad_alloc&) {
        png_image_free(&png);
        error = "'" + path + "': not enough memory for its " + std::to_string(png.width) + " x " +
                std::to_string(png.height) + " pixels";
        return std::nullopt;
    }
    png_color white{255, 255, 255};
    // Transparent pixels are blended over white, since the RGB format has no alpha. A row stride
    // of 0 packs the rows without padding, as Image::rgb expects.
    if (!png_image_finish_read(&png, &white, image.rgb.data(), 0, nullptr)) {
        error = "'" + path + "': " + std::string(png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

Image ScaleImage(const Image& image, LONG width, LONG height) {
    Image out;
    out.origin = image.origin;
    out.width = std::max<LONG>(0, width);
    out.height = std::max<LONG>(0, height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // An empty source leaves the result at the size asked, with its bytes zero.
    if (image.width <= 0 || image.height <= 0) return out;
    std::vector<LONG> columns(static_cast<std::size_t>(out.width));
    // The source columns are the same for each row, so they are worked out once. Stretching 3
    // pixels over 6 gives 0, 0, 1, 1, 2, 2; shrinking 4 to 2 picks 1 and 3.
    for (LONG x = 0; x < out.width; ++x) columns[static_cast<std::size_t>(x)] = SourceIndex(x, out.width, image.width);
    for (LONG y = 0; y < out.height; ++y) {
        const LONG sy = SourceIndex(y, out.height, image.height);
        const BYTE* src = image.rgb.data() + static_cast<std::size_t>(sy) * image.width * 3;
        BYTE* dst = out.rgb.data() + static_cast<std::size_t>(y) * out.width * 3;
        for (LONG x = 0; x < out.width; ++x) std::copy_n(src + columns[static_cast<std::size_t>(x)] * 3, 3, dst + x * 3);
    }
    return out;
}

}  // namespace orvale::printhost
