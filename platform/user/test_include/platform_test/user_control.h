// Test controls of platform/user: the reported system version and the state
// of the window manager between tests. Tests and tools only.
#pragma once

#include "winuser.h"

namespace orvale::platform {

// GetVersionExW reports this version until reset (default: NT 10.0.19045).
ORV_PLATFORM_API void SetReportedVersion(DWORD major, DWORD minor, DWORD build = 0,
                                         DWORD platformId = VER_PLATFORM_WIN32_NT);
ORV_PLATFORM_API void ResetReportedVersion();

// Destroys every window left, drops posted messages, timers, capture, focus
// and mouse tracking, sets the clock back to 0 and clears the faults below.
ORV_PLATFORM_API void ResetWindowManager();

// Dialogs from the template with this id fail to be created (no window,
// ERROR_NOT_ENOUGH_MEMORY), modal or modeless, until cleared.
ORV_PLATFORM_API void FailDialogCreation(WORD templateId);
ORV_PLATFORM_API void ClearDialogCreationFaults();

}  // namespace orvale::platform
