// ResetBaseControls: every test control of platform/base back to its default.
#include "controls.h"

#include "platform_test/base_control.h"

namespace orvale::platform {

void ResetBaseControls() {
    detail::ResetFaults();
    detail::ResetDrives();
    detail::ResetTime();
    detail::ResetRegistry();
}

}  // namespace orvale::platform
