// Test controls of the document page sources. Tests only.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvale::printhost::platform {

// Scaled PDF images above this many bytes on the device are cut to the
// slice before Splash scales them (default 256 MiB).
ORV_PLATFORM_API void SetPdfImageCropBytes(std::size_t bytes);

}  // namespace orvale::printhost::platform
