// The page end: everything after the raster rows of a page, in its fixed
// order.
#pragma once

#include <windows.h>

struct DeviceInstance;

BOOL EndPage(DeviceInstance& instance);
