// The size a DEVMODE announces against the bytes that hold it.
#include "common/devmode_size.h"

#include <cstring>

namespace orvale::common {

std::size_t AnnouncedDevModeSize(const DEVMODEW& devMode) {
    return std::size_t{devMode.dmSize} + devMode.dmDriverExtra;
}

bool HoldsAnnouncedDevMode(const void* devMode, std::size_t held) {
    if (devMode == nullptr || held < kDevModeHeaderBytes) return false;
    // Only the header is read, and by copy: the buffer may be shorter than
    // a DEVMODEW and need not be aligned.
    DEVMODEW header{};
    std::memcpy(&header, devMode, kDevModeHeaderBytes);
    return held >= AnnouncedDevModeSize(header);
}

}  // namespace orvale::common
