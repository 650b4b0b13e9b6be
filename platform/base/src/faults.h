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

// How many of the requested bytes a read may deliver or a write may put
// down; `error` is set when the call must fail outright.
struct TransferDecision {
    std::size_t allowed;
    std::optional<DWORD> error;
};
TransferDecision DecideFileWrite(std::size_t requested);
TransferDecision DecideFileRead(std::size_t requested);

void ResetFaults();

}  // namespace orvale::platform::detail
