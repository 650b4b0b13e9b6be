// The engine's bookkeeping shared by its services and its test controls.
#pragma once

#include "winddi.h"

#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace orvale::platform::engine {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct Surface {
    SURFOBJ so{};
    std::unique_ptr<BYTE, FreeDeleter> ownBits;
    bool banding = false;
    FLONG hooks = 0;
};

struct State {
    std::mutex lock;
    std::map<HSURF, std::unique_ptr<Surface>> surfaces;
    std::set<HPALETTE> palettes;
    std::set<HDEV> abortedDevices;
    std::map<HDEV, DHPDEV> devices;
    std::size_t bitmapLimit = SIZE_MAX;
    unsigned failAssociateIn = 0;
    unsigned failPaletteIn = 0;
    unsigned abortAfterChecks = 0;   // 0: off
    bool abortAll = false;
    unsigned checkAbortCalls = 0;
    ULONG nextUniq = 1;
    unsigned pathPieceSize = 0;      // 0: one piece per subpath
};

State& Engine();

// Counts a "fail the nth call" switch down; true when this call is the one.
inline bool TakeNth(unsigned& counter) {
    if (counter == 0) return false;
    return --counter == 0;
}

}  // namespace orvale::platform::engine
