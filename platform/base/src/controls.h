// Internal: each service's reset for ResetBaseControls.
#pragma once

#include "platform_test/base_control.h"

namespace orvale::platform::detail {

void ResetFaults();
void ResetDrives();
void ResetTime();
void ResetRegistry();
void ResetModuleOverrides();
void ResetTickSource();

// The clock behind GetTickCount and Sleep (null: the host's).
struct TickFunctions {
    TickNow now = nullptr;
    TickAdvance advance = nullptr;
};
TickFunctions& TickSource();

}  // namespace orvale::platform::detail
