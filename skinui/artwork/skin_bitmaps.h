// The skinned dialog's bitmaps as module resources, compiled into a module
// by orvale_embed_skin_bitmaps (skinui/artwork/CMakeLists.txt). A module
// lists these entries in its OrvaleModuleResources table so that
// LoadBitmapW(module, L"BTIDLE") and the others find them.
#pragma once

#include <windows.h>

#include <span>

namespace orvale::skinui {

std::span<const ORVALE_RESOURCE> SkinBitmapResources();

}  // namespace orvale::skinui
