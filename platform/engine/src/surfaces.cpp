// Surfaces: engine bitmaps GDI draws into, their association with a device
// and the banding mark.
#include "engine_state.h"

#include "platform/engine_surface.h"
#include "platform_test/engine_control.h"

#include <cstring>

namespace orvale::platform::engine {

// The function-local static is built on the first call, and C++ makes that construction
// thread-safe. Engine() takes no lock itself, so callers take s.lock before they touch the state.
State& Engine() {
    static State state;
    return state;
}

namespace {

// The 0 for an unlisted format doubles as the error mark: EngCreateBitmap refuses such a format as
// an invalid parameter.
ULONG BitsPerPixel(ULONG format) {
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

// Call with s.lock held. The map keeps ownership, so the pointer is good until EngDeleteSurface
// erases the entry.
Surface* Find(State& s, HSURF hsurf) {
    auto it = s.surfaces.find(hsurf);
    return it == s.surfaces.end() ? nullptr : it->second.get();
}

}  // namespace
}  // namespace orvale::platform::engine

using namespace orvale::platform::engine;

extern "C" {

HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
    const ULONG bpp = BitsPerPixel(iFormat);
    if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // With caller-supplied bits, lWidth is the row size in bytes. Otherwise lWidth is ignored and
    // rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    std::size_t stride;
    if (pvBits != nullptr) {
        if (lWidth <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        stride = static_cast<std::size_t>(lWidth);
    } else {
        stride = ((static_cast<std::size_t>(sizl.cx) * bpp + 31) / 32) * 4;
    }
    const std::size_t bytes = stride * static_cast<std::size_t>(sizl.cy);
    State& s = Engine();
    std::lock_guard guard(s.lock);
    // A bitmap of exactly bitmapLimit bytes still passes. The second bound is there because cjBits
    // is a 32-bit count and would lose the upper part of a larger size.
    if (bytes > s.bitmapLimit || bytes > 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto surface = std::make_unique<Surface>();
    // Supplied bits are used in place and ownBits stays empty, so the caller's memory must outlive
    // the drawing done on the surface.
    if (pvBits == nullptr) {
        // calloc leaves untouched pages to the system, so large band
        // bitmaps cost only what is drawn into them.
        void* bits = (fl & BMF_NOZEROINIT) ? std::malloc(bytes) : std::calloc(bytes, 1);
        if (bits == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        surface->ownBits.reset(static_cast<BYTE*>(bits));
        pvBits = bits;
    }
    SURFOBJ& so = surface->so;
    // The handle is the address of the Surface itself. Moving the unique_ptr into the map leaves
    // the object where it is, so the address stays right.
    so.hsurf = reinterpret_cast<HSURF>(surface.get());
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(bytes);
    so.pvBits = pvBits;
    const bool topDown = (fl & BMF_TOPDOWN) != 0;
    // pvScan0 + y * lDelta must reach row y from the top in both orders. With stride 16 and 3 rows
    // kept bottom-up, pvScan0 is pvBits + 32, lDelta is -16, and row 2 lies at pvBits.
    so.pvScan0 = topDown ? pvBits : static_cast<BYTE*>(pvBits) + stride * (sizl.cy - 1);
    so.lDelta = topDown ? static_cast<LONG>(stride) : -static_cast<LONG>(stride);
    so.iUniq = s.nextUniq++;
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_USERMEM));
    HSURF handle = so.hsurf;
    s.surfaces.emplace(handle, std::move(surface));
    return reinterpret_cast<HBITMAP>(handle);
}

BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    Surface* surface = Find(s, hsurf);
    if (surface == nullptr || hdev == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The countdown comes after the handle checks, so a call with a bad handle does not use up a
    // turn.
    if (TakeNth(s.failAssociateIn)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    surface->so.hdev = hdev;
    // The device's dhpdev is looked up once, here. A later BindDevice or UnbindDevice does not
    // change surfaces already associated, and a device that was never bound gives a null dhpdev
    // without failing the call.
    auto device = s.devices.find(hdev);
    surface->so.dhpdev = device == s.devices.end() ? nullptr : device->second;
    surface->hooks = flHooks;
    return TRUE;
}

BOOL WINAPI EngMarkBandingSurface(HSURF hsurf) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    Surface* surface = Find(s, hsurf);
    if (surface == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    surface->banding = true;
    return TRUE;
}

// Erasing the map entry destroys the Surface, so a SURFOBJ pointer got earlier from EngLockSurface
// must not be used afterwards.
BOOL WINAPI EngDeleteSurface(HSURF hsurf) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    if (s.surfaces.erase(hsurf) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// The mutex covers just the lookup, and no use count is kept on the surface. An unknown handle
// gives nullptr and leaves the last error as it was.
SURFOBJ* WINAPI EngLockSurface(HSURF hsurf) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    Surface* surface = Find(s, hsurf);
    return surface == nullptr ? nullptr : &surface->so;
}

VOID WINAPI EngUnlockSurface(SURFOBJ*) {}

}  // extern "C"

namespace orvale::platform {

// Returns a snapshot taken under the lock. An unknown handle gives a value-initialised result,
// while a found one starts with true.
SurfaceFacts QuerySurface(HSURF hsurf) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    Surface* surface = Find(s, hsurf);
    if (surface == nullptr) return {};
    return {true, surface->banding, surface->hooks, surface->so.hdev};
}

void BindDevice(HDEV hdev, DHPDEV dhpdev) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.devices[hdev] = dhpdev;
}

void UnbindDevice(HDEV hdev) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.devices.erase(hdev);
}

unsigned LiveSurfaceCount() {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    return static_cast<unsigned>(s.surfaces.size());
}

void FailBitmapsAbove(std::size_t bytes) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.bitmapLimit = bytes;
}

void FailNthAssociateSurface(unsigned n) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.failAssociateIn = n;
}

}  // namespace orvale::platform
