// Internal: the fault switches behind the base_control.h settings, asked by
// the services that can fail.
#pragma once

#include "windef.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvale::platform::detail {

enum class AllocFamily { Local, Global };

// Counts the call and says whether it must fail.
bool ShouldFailAllocation(AllocFamily family, std::size_t bytes);

// Counts a file creation; returns the error to report when it must fail.
std::optional<DWORD> FileCreationFault(std::u16string_view callerPath);

// Decides how many of `requested` bytes a write may put down; `error` is set
// when the write must fail outright.
struct WriteDecision {
    std::size_t allowed;
    std::optional<DWORD> error;
};
WriteDecision DecideFileWrite(std::size_t requested);

// Decides how many of `requested` bytes a read may deliver; `error` is set
// when the read must fail outright.
struct ReadDecision {
    std::size_t allowed;
    std::optional<DWORD> error;
};
ReadDecision DecideFileRead(std::size_t requested);

void ResetFaults();

}  // namespace orvale::platform::detail
