// Sizes of the raster side: the widest engraving row the system supports
// and the buffers sized from it.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvale::render {

// 48 inches at 1200 dots per inch.
inline constexpr LONG kMaxRowPixels = 57600;
inline constexpr LONG kMaxBitRowBytes = (kMaxRowPixels + 7) / 8;

// The longest output of PackBitsEncode for `length` input bytes: nothing
// compresses, so every 128 bytes cost one count byte, and the padding adds
// up to seven bytes.
constexpr std::size_t PackBitsWorstCase(std::size_t length) { return length + (length + 127) / 128 + 7; }

inline constexpr std::size_t kMaxPackedRowBytes = PackBitsWorstCase(kMaxRowPixels);

// The error-diffusion kernels reach two columns beyond either end of a row.
inline constexpr LONG kErrorRowMargin = 2;
inline constexpr LONG kErrorRowLength = kMaxRowPixels + 2 * kErrorRowMargin;

}  // namespace orvale::render
