// DrvStartBanding and DrvNextBand: walking the page in bands, top-down or,
// for bottom-up engraving, from the last band to the first.
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/entry_guard.h"
#include "render/document_lifecycle.h"
#include "render/raster/raster_band.h"

#include <cstring>

namespace orvale::render {

namespace {

constexpr POINTL kPageComplete{-1, -1};

void WhitenBand(SURFOBJ* pso) {
    if (pso->pvBits == nullptr) return;
    std::memset(pso->pvBits, 0xFF, pso->cjBits & ~3u);
}

}  // namespace

BOOL StartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL NextBand(SURFOBJ* pso, POINTL* pptl);

}  // namespace orvale::render

using namespace orvale::render;

BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    return GuardEntry(HandleOf(pso), FALSE, [&]() -> BOOL { return StartBanding(pso, pptl); });
}

BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    return GuardEntry(HandleOf(pso), FALSE, [&]() -> BOOL { return NextBand(pso, pptl); });
}

namespace orvale::render {

BOOL StartBanding(SURFOBJ* pso, POINTL* pptl) {
    DeviceInstance* instance = CheckInstance(pso);
    if (instance == nullptr) return FALSE;
    if (instance->Record.UpdateFirmware) {
        // A firmware job draws nothing, but GDI still needs a band origin
        // to start from; the next call ends the page.
        if (pptl != nullptr) *pptl = {0, 0};
        return TRUE;
    }
    BandControl& band = instance->Band;
    const LONG cy = pso->sizlBitmap.cy;
    const LONG height = band.PageHeight;
    if (band.BottomUp && cy > 0) {
        band.BandTop = cy * (height / cy);
        if (band.BandTop == height) band.BandTop = height - cy;
        band.BandHeight = height - band.BandTop;
    } else {
        band.BandTop = 0;
    }
    if (pptl != nullptr) *pptl = {0, band.BandTop};
    return JobResult(*instance);
}

BOOL NextBand(SURFOBJ* pso, POINTL* pptl) {
    DeviceInstance* instance = CheckInstance(pso);
    if (instance == nullptr) return FALSE;
    if (instance->Record.UpdateFirmware) {
        // Without the page-complete origin GDI would ask for bands forever.
        if (pptl != nullptr) *pptl = kPageComplete;
        return TRUE;
    }
    RenderBand(*instance, pso);

    BandControl& band = instance->Band;
    const LONG cy = pso->sizlBitmap.cy;
    const LONG height = band.PageHeight;
    bool pageDone;
    if (band.BottomUp) {
        pageDone = band.BandTop == 0;
        if (!pageDone) {
            band.BandTop = band.BandTop - cy < 0 ? 0 : band.BandTop - cy;
            band.BandHeight = cy;
        }
    } else {
        band.BandTop += cy;
        band.BandHeight = cy;
        pageDone = band.BandTop >= height;
        if (!pageDone && band.BandTop + cy > height) band.BandHeight = height - band.BandTop;
    }
    if (pageDone) {
        if (pptl != nullptr) *pptl = kPageComplete;
        return EndPage(*instance);
    }
    WhitenBand(pso);
    if (pptl != nullptr) *pptl = {0, band.BandTop};
    return JobResult(*instance);
}

}  // namespace orvale::render
