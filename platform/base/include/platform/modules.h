// Module helpers for the system's own code: the module that holds an
// address (a module's way to find its own HMODULE without an entry point).
#pragma once

#include "winbase.h"

namespace orvale::platform {

// The HMODULE of the module (program or shared library) whose memory holds
// `address`, or nullptr.
ORV_PLATFORM_API HMODULE ModuleFromAddress(const void* address);

// Called for a module that FreeLibrary unloads, after its DLL_PROCESS_DETACH
// and while its code is still there, so that the parts of the platform drop
// what refers into it (window classes, window procedures).
// A part that can itself be unloaded removes its observer as it goes.
using ModuleUnloadObserver = void (*)(HMODULE module);
ORV_PLATFORM_API void AddModuleUnloadObserver(ModuleUnloadObserver observer);
ORV_PLATFORM_API void RemoveModuleUnloadObserver(ModuleUnloadObserver observer);

}  // namespace orvale::platform
