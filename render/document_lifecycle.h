// The page end: everything after the raster rows of a page, in its fixed
// order.
#pragma once

#include <windows.h>

namespace orvale::render {

struct DeviceInstance;

BOOL EndPage(DeviceInstance& instance);

}  // namespace orvale::render
