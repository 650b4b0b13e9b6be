// Small PNG and JPEG files written by the tests, with or without the
// resolution their headers can state.
#pragma once

#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace orvale::test {

// RGB pixels, rows top first; `pixelsPerMetre` goes into a pHYs chunk.
inline bool WriteRgbPng(const std::filesystem::path& path, int width, int height, const std::vector<unsigned char>& rgb,
                        std::optional<unsigned> pixelsPerMetre) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error callbacks were given above, so libpng reports a failure in any later call by
    // jumping back here. `png` and `info` are set before this point and not reassigned afterwards,
    // which keeps their values valid after the jump for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Has to come before `png_write_info`, which writes the chunks ahead of the pixels. Without a
    // value the chunk is left out and the file states no resolution.
    if (pixelsPerMetre) png_set_pHYs(png, info, *pixelsPerMetre, *pixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Rows are packed without padding: at width 2, row 1 starts at byte 6. `rgb` must hold
        // width * height * 3 bytes, as its size is not checked.
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk can first show up here.
    return std::fclose(file) == 0;
}

// `WriteJpeg` narrows `x` and `y` to 16 bits, so they must lie within 0 to 65535.
struct JpegDensity {
    int unit = 1;  // 0 aspect ratio only, 1 per inch, 2 per centimetre
    int x = 0;
    int y = 0;
};

// RGB (3 components) or grey (1) pixels at the best quality.
inline bool WriteJpeg(const std::filesystem::path& path, int width, int height, int components,
                      const std::vector<unsigned char>& pixels, JpegDensity density) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Set before `jpeg_create_compress`, which may already report an error through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Picks its defaults from `in_color_space`, so that is set first. It also resets the density
    // fields, so they are filled in after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = static_cast<UINT8>(density.unit);
    info.X_density = static_cast<UINT16>(density.x);
    info.Y_density = static_cast<UINT16>(density.y);
    jpeg_start_compress(&info, TRUE);
    // `jpeg_write_scanlines` advances `next_scanline`, which makes it the loop counter too.
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer although it just reads from it. At width 4 with 3
        // components, row 2 starts at byte 24.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<std::size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

}  // namespace orvale::test
