// Decoding device-independent bitmaps as resources hold them (a packed DIB:
// header, colour table, pixels; a file header in front is accepted too) and
// PNG images, into 32-bit pixels.
#pragma once

#include "windows.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvale::gdi {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // top-down, 0xAARRGGBB
    bool hasAlpha = false;            // a 32-bit image with a real alpha channel
};

// `heightFactor` 2 reads an icon image: the colour rows, then a 1-bit AND
// mask of the same size that clears the alpha of transparent pixels.
std::optional<DecodedImage> DecodeDib(std::span<const BYTE> data, int heightFactor = 1);
std::optional<DecodedImage> DecodePng(std::span<const BYTE> data);

}  // namespace orvale::gdi
