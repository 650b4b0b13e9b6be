// Fault switch for operator new, for the tests of code that allocates
// through the C++ library (containers) rather than LocalAlloc. Only a test
// program that links the platform_new_faults library has the switchable
// operator new; it replaces the global one for the whole process, the
// libraries it loads included.
#pragma once

#include <string_view>

namespace orvale::platform {

// Only the nth operator new from now made by code of a loaded module whose
// file name contains `module` (say "OrvaleRender64") throws std::bad_alloc;
// allocations of other modules are neither failed nor counted.
void FailNthNewIn(std::string_view module, unsigned n);
// How many allocations of that module the switch has counted since it was
// set (so a sweep knows when n has gone past the last one).
unsigned CountedNews();
void ClearNewFaults();

}  // namespace orvale::platform
