// DrvStrokePath: the only drawing call the driver hooks. Capturing the path
// as vector records comes with the vector path; until then every stroke is
// handed back to GDI, which renders it into the surface.
#include <winddi.h>

#include "render/device_instance.h"
#include "render/driver_entry.h"

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
    if (CheckInstance(pso) == nullptr) return FALSE;
    return FALSE;
}
