// ResetBaseControls: every test control of platform/base back to its default.
#include "controls.h"

#include "platform_test/base_control.h"

namespace orvale::platform {

void ResetBaseControls() {
    detail::ResetFaults();
    detail::ResetDrives();
    detail::ResetTime();
    detail::ResetRegistry();
    detail::ResetModuleOverrides();
    detail::ResetTickSource();
}

}  // namespace orvale::platform

namespace orvale::platform {

namespace detail {
TickFunctions& TickSource() {
    static TickFunctions source;
    return source;
}
void ResetTickSource() { TickSource() = {}; }
}  // namespace detail

void SetTickSource(TickNow now, TickAdvance advance) { detail::TickSource() = {now, advance}; }

}  // namespace orvale::platform
