// Test controls of the document page sources. Tests only.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvale::printhost::platform {

// Scaled PDF images above this many bytes on the device are cut to the
// slice before Splash scales them (default 256 MiB).
ORV_PLATFORM_API void SetPdfImageCropBytes(std::size_t bytes);

// A band is rendered by Poppler in slices of at most this many bytes of
// surface (default 32 MiB).
ORV_PLATFORM_API void SetPdfSliceBytes(std::size_t bytes);

// How a band is cut into slices: as the page asks (one slice a band for a
// page with an image Splash scales whole and larger than a slice, slices
// otherwise), always in slices, or always one slice a band.
enum class PdfSlicing { ByPage, Slices, OneSliceABand };
ORV_PLATFORM_API void SetPdfSlicing(PdfSlicing slicing);

// The decoded samples of a page's images kept for all its slices and
// bands, at most this many bytes (default 96 MiB); images that do not fit
// are decoded again for each slice. 0 keeps none.
ORV_PLATFORM_API void SetPdfImageStoreBytes(std::size_t bytes);

// The rendered glyphs of the text items of one page description hold at
// most this many bytes in all (default 512 MiB); a description that needs
// more is refused.
ORV_PLATFORM_API void SetTextGlyphBudgetBytes(std::size_t bytes);

}  // namespace orvale::printhost::platform
