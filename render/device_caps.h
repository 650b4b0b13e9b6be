// What the driver reports to GDI about the device: GDIINFO and DEVINFO.
#pragma once

#include <winddi.h>

namespace orvale::render {

struct DeviceInstance;

// Fills GDIINFO from the instance's geometry and resolution and stores the
// page size in dots in the instance.
void BuildGdiInfo(DeviceInstance& instance, GDIINFO& info);

// Fills DEVINFO and gives the instance a new default palette; FALSE when
// the palette cannot be created.
BOOL BuildDevInfo(DeviceInstance& instance, DEVINFO& info);

}  // namespace orvale::render
