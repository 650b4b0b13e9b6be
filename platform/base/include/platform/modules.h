// Module helpers for the system's own code: the module that holds an
// address (a module's way to find its own HMODULE without an entry point).
#pragma once

#include "winbase.h"

namespace orvale::platform {

// The HMODULE of the module (program or shared library) whose memory holds
// `address`, or nullptr.
ORV_PLATFORM_API HMODULE ModuleFromAddress(const void* address);

}  // namespace orvale::platform
