// EngCheckAbort: whether the job drawing on a surface has been cancelled,
// by the device the surface is associated with.
#include "engine_state.h"

#include "platform_test/engine_control.h"

using namespace orvale::platform::engine;

// The call is counted before anything is tested, so checks on a null or unassociated surface count
// too. A device's own cancellation is looked at only when abortAll is not set.
extern "C" BOOL WINAPI EngCheckAbort(SURFOBJ* pso) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    ++s.checkAbortCalls;
    // TakeNth is true only on the call that brings the counter from 1 to 0. After
    // AbortAfterChecks(3) two checks pass on to the device test and the third sets abortAll, which
    // keeps later checks TRUE although the counter is then 0, meaning off.
    if (TakeNth(s.abortAfterChecks)) s.abortAll = true;
    if (s.abortAll) return TRUE;
    if (pso == nullptr || pso->hdev == nullptr) return FALSE;
    return s.abortedDevices.count(pso->hdev) != 0 ? TRUE : FALSE;
}

namespace orvale::platform {

void SetJobAborted(HDEV hdev, bool aborted) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    if (aborted) {
        s.abortedDevices.insert(hdev);
    } else {
        s.abortedDevices.erase(hdev);
    }
}

// Clears an abort that has already struck, so 0 switches this control off; devices marked by
// SetJobAborted stay aborted.
void AbortAfterChecks(unsigned n) {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.abortAfterChecks = n;
    s.abortAll = false;
}

unsigned EngCheckAbortCallCount() {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    return s.checkAbortCalls;
}

// Surfaces, palettes and device bindings are left alone, so handles already given out stay
// registered.
void ResetEngineControls() {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    s.bitmapLimit = SIZE_MAX;
    s.failAssociateIn = 0;
    s.failPaletteIn = 0;
    s.abortAfterChecks = 0;
    s.abortAll = false;
    s.abortedDevices.clear();
    s.checkAbortCalls = 0;
    s.pathPieceSize = 0;
}

}  // namespace orvale::platform
