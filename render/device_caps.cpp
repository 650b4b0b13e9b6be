// GDIINFO and DEVINFO of the engraver: a 24-bit raster printer whose page
// is the imageable area of the selected form at the job resolution.
#include "render/device_caps.h"

#include "render/device_instance.h"

#include <cstring>

namespace orvale::render {

namespace {

// Describes the page and the palette to GDI. BuildGdiInfo works from the resolution, geometry,
// settings record and description held in the instance, so these must be set first, and it leaves
// the page size in dots behind in the instance. BuildDevInfo replaces the palette the instance
// owns, which is the step that can fail.
struct Aspect {
    LONG dpi;
    ULONG x;
    ULONG y;
    ULONG xy;
};

// 1200 DPI reports 120/120/170, a tenth of the others' scale.
constexpr Aspect kAspects[] = {
    {75, 75, 75, 106},     {150, 150, 150, 212}, {200, 200, 200, 283}, {300, 300, 300, 424},
    {400, 400, 400, 566},  {600, 600, 600, 849}, {1200, 120, 120, 170},
};

// Matches the resolution exactly, without rounding to a neighbour: for 1000, say, the result is
// null and BuildGdiInfo leaves the logical DPI and aspect fields at zero.
const Aspect* FindAspect(LONG dpi) {
    for (const Aspect& a : kAspects) {
        if (a.dpi == dpi) return &a;
    }
    return nullptr;
}

}  // namespace

void BuildGdiInfo(DeviceInstance& instance, GDIINFO& info) {
    const LONG dpi = instance.Resolution;
    const LONG scale = instance.Record.dmPublic.dmScale;
    const PageGeometry& g = instance.Geometry;
    std::memset(&info, 0, sizeof info);
    info.ulVersion = 0x500;
    info.ulTechnology = DT_RASPRINTER;
    // Dividing by scale * 10 turns micrometres into millimetres at 100 percent and enlarges the
    // reported page as the scale shrinks: 300000 gives 300 at 100 and 600 at 50. The dot counts
    // stay unscaled, so the logical DPI has to shrink in step. The test keeps a zero scale from
    // being a divisor.
    if (scale > 0) {
        info.ulHorzSize = static_cast<ULONG>(g.ImageableWidth / (scale * 10));
        info.ulVertSize = static_cast<ULONG>(g.ImageableHeight / (scale * 10));
    }
    instance.PageWidthDots = DotsFromMicrometres(g.ImageableWidth, dpi);
    instance.PageHeightDots = DotsFromMicrometres(g.ImageableHeight, dpi);
    info.ulHorzRes = static_cast<ULONG>(instance.PageWidthDots);
    info.ulVertRes = static_cast<ULONG>(instance.PageHeightDots);
    info.cBitsPixel = 24;
    info.cPlanes = 1;
    info.ulNumColors = 0x1000000;
    if (const Aspect* aspect = FindAspect(dpi)) {
        info.ulLogPixelsX = static_cast<ULONG>(scale * dpi / 100);
        info.ulLogPixelsY = info.ulLogPixelsX;
        info.ulAspectX = aspect->x;
        info.ulAspectY = aspect->y;
        info.ulAspectXY = aspect->xy;
    }
    info.xStyleStep = 1;
    info.yStyleStep = 1;
    // Whole dots per style unit, about a millimetre: 600 / 25 gives 24.
    info.denStyleStep = dpi / 25;
    info.ptlPhysOffset = {DotsFromMicrometres(g.ImageableLeft, dpi), DotsFromMicrometres(g.ImageableTop, dpi)};
    info.szlPhysSize = {DotsFromMicrometres(g.FormWidth, dpi), DotsFromMicrometres(g.FormHeight, dpi)};
    info.ulNumPalReg = 256;
    info.ciDevice = instance.pDescription->ColorInfo;
    info.ulDevicePelsDPI = instance.pDescription->DevicePelsDPI * static_cast<ULONG>(scale) / 100;
    info.ulPrimaryOrder = PRIMARY_ORDER_CBA;
}

BOOL BuildDevInfo(DeviceInstance& instance, DEVINFO& info) {
    std::memset(&info, 0, sizeof info);
    info.flGraphicsCaps = GCAPS_DONTJOURNAL | GCAPS_HALFTONE;
    if (instance.pDescription->Flags & kDescriptionOpaqueRect) info.flGraphicsCaps |= GCAPS_OPAQUERECT;
    info.iDitherFormat = BMF_8BPP;
    // The old palette is deleted and the field cleared first, so a repeated call does not leak it
    // and a failed creation leaves no stale handle to be deleted twice.
    if (instance.hpalDefault != nullptr) {
        EngDeletePalette(instance.hpalDefault);
        instance.hpalDefault = nullptr;
    }
    instance.hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    if (instance.hpalDefault == nullptr) return FALSE;
    info.hpalDefault = instance.hpalDefault;
    return TRUE;
}

}  // namespace orvale::render
