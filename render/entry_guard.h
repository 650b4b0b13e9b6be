// No exception leaves a driver entry point: GDI calls the driver through C
// function pointers. A failed allocation inside an entry point fails the
// job of the instance it was called for, and the entry point answers as
// for any failure.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "render/device_instance.h"

#include <new>

namespace orvale::render {

inline DHPDEV HandleOf(SURFOBJ* pso) { return pso == nullptr ? nullptr : pso->dhpdev; }

// Latches the failure on the instance behind `dhpdev` (when it is one) and
// sets the last error.
inline void FailEntry(DHPDEV dhpdev, DWORD error) noexcept {
    if (DeviceInstance* instance = InstanceFromHandle(dhpdev)) MarkJobFailed(*instance, error);
    SetLastError(error);
}

// Runs `body`; when it throws, the job fails and `failed` is the answer.
template <typename Result, typename Body>
Result GuardEntry(DHPDEV dhpdev, Result failed, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        FailEntry(dhpdev, ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        FailEntry(dhpdev, ERROR_INTERNAL_ERROR);
    }
    return failed;
}

// The same for the entry points that answer nothing.
template <typename Body>
void GuardVoidEntry(DHPDEV dhpdev, Body&& body) noexcept {
    try {
        body();
    } catch (const std::bad_alloc&) {
        FailEntry(dhpdev, ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        FailEntry(dhpdev, ERROR_INTERNAL_ERROR);
    }
}

}  // namespace orvale::render
