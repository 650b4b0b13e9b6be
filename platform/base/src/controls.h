// Internal: each service's reset for ResetBaseControls.
#pragma once

namespace orvale::platform::detail {

void ResetFaults();
void ResetDrives();
void ResetTime();
void ResetRegistry();

}  // namespace orvale::platform::detail
