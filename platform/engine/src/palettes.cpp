// Palettes: the engine only hands out and takes back handles; the driver's
// default palette describes the 24-bit RGB surface.
#include "engine_state.h"

#include "platform_test/engine_control.h"

#include <cstdint>

using namespace orvale::platform::engine;

extern "C" {

HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG, ULONG*, FLONG, FLONG, FLONG) {
    if (iMode != PAL_INDEXED && iMode != PAL_BITFIELDS && iMode != PAL_RGB && iMode != PAL_BGR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    State& s = Engine();
    std::lock_guard guard(s.lock);
    if (TakeNth(s.failPaletteIn)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A palette carries nothing the system reads back, so its handle is a
    // number the engine never reuses.
    static std::uintptr_t nextPalette = 0x50000;
    auto handle = reinterpret_cast<HPALETTE>(nextPalette++);
    s.palettes.insert(handle);
    return handle;
}

BOOL WINAPI EngDeletePalette(HPALETTE hpal) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    if (s.palettes.erase(hpal) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"

namespace orvale::platform {

void FailNthCreatePalette(unsigned n) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.failPaletteIn = n;
}

unsigned LivePaletteCount() {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    return static_cast<unsigned>(s.palettes.size());
}

}  // namespace orvale::platform
