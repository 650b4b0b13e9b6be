// Reading a file that comes from outside with a bound on what it may hold:
// a folder, a device or a file larger than the bound is a refusal with a
// reason, never a stream exception or an allocation that cannot be met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvale::tool {

// The largest file of each kind that is read at all.
inline constexpr std::size_t kDevModeFileLimit = 2 * std::size_t{0xFFFF};   // both 16-bit sizes
inline constexpr std::size_t kDescriptionFileLimit = std::size_t{1} << 20;  // a source of 1 MiB, a file of 64 KiB

// The file's bytes, or nullopt with `reason` ("the file cannot be read",
// "the file holds more than N bytes", "not enough memory for the file").
std::optional<std::vector<std::uint8_t>> ReadFileAtMost(const std::string& path, std::size_t limit,
                                                        std::string& reason);

}  // namespace orvale::tool
