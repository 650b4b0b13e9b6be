// What GDI knows about a surface beyond its SURFOBJ: the hooks its driver
// asked for and whether it was marked for banding. For the print host,
// which plays GDI's part.
#pragma once

#include "winddi.h"

namespace orvale::platform {

struct SurfaceFacts {
    bool valid = false;
    bool banding = false;
    FLONG hooks = 0;
    HDEV hdev = nullptr;
};

ORV_PLATFORM_API SurfaceFacts QuerySurface(HSURF hsurf);

// The driver's instance on a device: EngAssociateSurface puts it into the
// SURFOBJ of every surface associated with that device, as GDI does.
ORV_PLATFORM_API void BindDevice(HDEV hdev, DHPDEV dhpdev);
ORV_PLATFORM_API void UnbindDevice(HDEV hdev);

}  // namespace orvale::platform
