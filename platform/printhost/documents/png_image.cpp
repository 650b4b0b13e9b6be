// PNG images for page descriptions, through libpng's simplified reader.
#include "platform/json_pages.h"

#include <png.h>

#include <algorithm>

namespace orvale::printhost {

std::optional<Image> ReadPngImage(const std::string& path, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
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
    Image image;
    image.width = static_cast<LONG>(png.width);
    image.height = static_cast<LONG>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    png_color white{255, 255, 255};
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
    if (image.width <= 0 || image.height <= 0) return out;
    std::vector<LONG> columns(static_cast<std::size_t>(out.width));
    for (LONG x = 0; x < out.width; ++x) {
        columns[static_cast<std::size_t>(x)] =
            std::min<LONG>(image.width - 1, static_cast<LONG>((2 * static_cast<long long>(x) + 1) * image.width / (2 * out.width)));
    }
    for (LONG y = 0; y < out.height; ++y) {
        const LONG sy =
            std::min<LONG>(image.height - 1, static_cast<LONG>((2 * static_cast<long long>(y) + 1) * image.height / (2 * out.height)));
        const BYTE* src = image.rgb.data() + static_cast<std::size_t>(sy) * image.width * 3;
        BYTE* dst = out.rgb.data() + static_cast<std::size_t>(y) * out.width * 3;
        for (LONG x = 0; x < out.width; ++x) std::copy_n(src + columns[static_cast<std::size_t>(x)] * 3, 3, dst + x * 3);
    }
    return out;
}

}  // namespace orvale::printhost
