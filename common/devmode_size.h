// Whether a buffer of known length holds the DEVMODE its header announces.
// A DEVMODE says its own size (dmSize public bytes, then dmDriverExtra
// private ones); where the bytes actually held are known (a file, a spooler
// buffer) they are checked against that before anything reads past the
// header.
#pragma once

#include <cstddef>

#include "devmode.h"

namespace orvale::common {

// The bytes up to and including dmDriverExtra: what must be held before the
// sizes can be read at all.
inline constexpr std::size_t kDevModeHeaderBytes = offsetof(DEVMODEW, dmFields);

// dmSize + dmDriverExtra.
std::size_t AnnouncedDevModeSize(const DEVMODEW& devMode);

// True when `held` bytes from `devMode` hold its header and everything the
// header announces; false for a null pointer.
bool HoldsAnnouncedDevMode(const void* devMode, std::size_t held);

}  // namespace orvale::common
