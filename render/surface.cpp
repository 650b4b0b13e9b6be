// DrvEnableSurface and DrvDisableSurface: the page bitmap GDI renders into,
// banded when the page is too large for one bitmap.
#include "render/surface.h"

#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/entry_guard.h"
#include "render/output_stream.h"

namespace orvale::render {

namespace {

// Freeing the buffer and nulling its pointer together lets this run again on the same state, so
// each surface enable can start with it.
void ResetBandState(BandState& state) {
    if (state.pBuffer != nullptr) LocalFree(state.pBuffer);
    state.pBuffer = nullptr;
    state.Flag = 0;
    state.Count = 0;
    state.Marker = 255;
}

HBITMAP CreatePageBitmap(const DeviceInstance& instance, LONG rows) {
    // `rows` is the page height or one band's height; the width is the page's either way. Top-down
    // order puts the first row at the start of the bits, and the null pointer leaves their
    // allocation to GDI.
    const SIZEL size{instance.PageWidthDots, rows};
    return EngCreateBitmap(size, PaddedWidth(instance.PageWidthDots), BMF_24BPP, BMF_TOPDOWN, nullptr);
}

// Switches the instance to bands; FALSE when not even one row fits.
bool UseBands(DeviceInstance& instance) {
    const LONG rows = BandRows(instance.PageWidthDots);
    // Returns before touching the band fields, so a failed switch leaves them describing the whole
    // page.
    if (rows == 0) return false;
    instance.Band.Banding = 1;
    instance.Band.BandHeight = rows;
    return true;
}

}  // namespace

}  // namespace orvale::render

using namespace orvale::render;

namespace orvale::render {
namespace {
HSURF EnableSurface(DHPDEV dhpdev);
}
}  // namespace orvale::render

HSURF DrvEnableSurface(DHPDEV dhpdev) {
    return GuardEntry(dhpdev, HSURF{nullptr}, [&] { return EnableSurface(dhpdev); });
}

VOID DrvDisableSurface(DHPDEV dhpdev) {
    GuardVoidEntry(dhpdev, [&] {
        DeviceInstance* instance = InstanceFromHandle(dhpdev);
        // The handle is cleared after deletion, so a second call, or one after a failed enable,
        // does nothing.
        if (instance == nullptr || instance->hsurf == nullptr) return;
        EngDeleteSurface(instance->hsurf);
        instance->hsurf = nullptr;
    });
}

namespace orvale::render {
namespace {

HSURF EnableSurface(DHPDEV dhpdev) {
    DeviceInstance* instance = InstanceFromHandle(dhpdev);
    if (instance == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ResetBandState(*instance->pBandState);
    if (!ObtainOutputBuffer(instance)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    BandControl& band = instance->Band;
    band.BandTop = 0;
    band.Banding = 0;
    band.PageHeight = instance->PageHeightDots;
    // Starts as one band as high as the page; UseBands overwrites this when banding is needed.
    band.BandHeight = instance->PageHeightDots;

    HBITMAP bitmap = nullptr;
    if (PageNeedsBanding(instance->PageWidthDots, instance->PageHeightDots)) {
        if (!UseBands(*instance)) return nullptr;
        // `band` refers to the instance's own fields, so this height is the one UseBands just set.
        bitmap = CreatePageBitmap(*instance, band.BandHeight);
    } else {
        bitmap = CreatePageBitmap(*instance, band.BandHeight);
        if (bitmap == nullptr) {
            // The whole page cannot be had at once: try it band by band.
            if (!UseBands(*instance)) return nullptr;
            bitmap = CreatePageBitmap(*instance, band.BandHeight);
        }
    }
    if (bitmap == nullptr) return nullptr;

    auto hsurf = reinterpret_cast<HSURF>(bitmap);
    // With only HOOK_STROKEPATH, GDI hands path strokes to the driver and draws everything else
    // into the bitmap itself.
    if (!EngAssociateSurface(hsurf, instance->hdev, HOOK_STROKEPATH)) {
        // The instance does not hold the handle yet, so DrvDisableSurface could not delete it
        // later.
        EngDeleteSurface(hsurf);
        return nullptr;
    }
    // The mark makes GDI play the page back once per band.
    if (band.Banding) EngMarkBandingSurface(hsurf);
    band.BottomUp = instance->Record.EngraveDirection == kEngraveBottomUp ? 1 : 0;
    instance->hsurf = hsurf;
    return hsurf;
}

}  // namespace
}  // namespace orvale::render
