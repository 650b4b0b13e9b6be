// The resources a module embeds from files at build time with the CMake
// helper orvale_embed_resources (icons, bitmaps, raw data). Each module that
// uses the helper gets its own definition; it lists these entries in its
// ORVALE_MODULE_RESOURCES table beside its own.
#pragma once

#include "winbase.h"

#include <span>

namespace orvale::platform {

std::span<const ORVALE_RESOURCE> EmbeddedResources();

}  // namespace orvale::platform
