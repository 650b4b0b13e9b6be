// Fault switches for allocation, file creation, file reads and file writes.
#include "faults.h"

#include "platform/wstring.h"
#include "platform_test/base_control.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orvale::platform {

namespace {

// Decides, for the services that ask, whether an allocation, file creation, read or write should
// fail or be cut short. Tests set the switches through the public functions, and the services
// consult them through the detail functions, which also count the calls. Everything lives in one
// state object behind one lock, so a count and its decision are made in a single step. A request
// to fail the nth call is stored as an absolute call number and clears itself once it fires.
struct PatternFault {
    std::u16string pattern;
    DWORD error;
};

// The switches of one direction of file transfer (reads or writes): the
// nth call fails outright, or calls deliver only a byte budget.
struct TransferFaults {
    // calls keeps running while no fault is set, since FailNth counts from its current value.
    unsigned calls = 0, failAt = 0;  // failAt: call count that fails; 0 = off
    DWORD error = 0;
    bool shortTransfers = false;
    std::size_t budget = 0;

    void FailNth(unsigned n, DWORD code) {
        // After 4 calls, n = 2 stores 6, so the second call from now fails.
        failAt = n == 0 ? 0 : calls + n;
        error = code;
    }
    void ShortAfter(std::size_t bytes) {
        shortTransfers = true;
        budget = bytes;
    }
    // Leaves calls alone, so clearing a fault does not disturb the running count; Reset zeroes it
    // as well.
    void Clear() {
        failAt = 0;
        shortTransfers = false;
    }
    void Reset() {
        Clear();
        calls = 0;
    }
    // With a budget of 10, three requests for 6 bytes are allowed 6, 4 and 0. A call failed by
    // number returns early and uses none of the budget.
    detail::TransferDecision Decide(std::size_t requested) {
        ++calls;
        if (failAt != 0 && calls == failAt) {
            failAt = 0;
            return {0, error};
        }
        if (!shortTransfers) return {requested, std::nullopt};
        const std::size_t allowed = requested < budget ? requested : budget;
        budget -= allowed;
        return {allowed, std::nullopt};
    }
};

struct FaultState {
    std::mutex lock;
    // Allocation.
    unsigned localCalls = 0, globalCalls = 0;
    unsigned localFailAt = 0, globalFailAt = 0;  // call count that fails; 0 = off
    // No size exceeds SIZE_MAX, so this value turns the limit off.
    std::size_t failAbove = SIZE_MAX;
    // File creation.
    unsigned creationCalls = 0, creationFailAt = 0;
    DWORD creationError = 0;
    std::vector<PatternFault> creationPatterns;
    TransferFaults writes;
    TransferFaults reads;
};

FaultState& State() {
    static FaultState state;
    return state;
}

}  // namespace

void FailNthLocalAlloc(unsigned n) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    // Counted from now: after 3 local allocations, n = 1 fails the fourth.
    s.localFailAt = n == 0 ? 0 : s.localCalls + n;
}

void FailNthGlobalAlloc(unsigned n) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.globalFailAt = n == 0 ? 0 : s.globalCalls + n;
}

// The limit itself still succeeds; one byte more fails, on every such call until cleared.
void FailAllocationsAbove(std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.failAbove = bytes;
}

// The call counts survive; only ResetFaults zeroes them.
void ClearAllocationFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.localFailAt = s.globalFailAt = 0;
    s.failAbove = SIZE_MAX;
}

unsigned LocalAllocCallCount() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    return s.localCalls;
}

unsigned GlobalAllocCallCount() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    return s.globalCalls;
}

void FailFileCreationMatching(std::u16string_view pattern, DWORD error) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    std::u16string normalized(pattern);
    // Backslashes become slashes here and in FileCreationFault, so either spelling of a path
    // matches.
    for (char16_t& c : normalized)
        if (c == u'\\') c = u'/';
    s.creationPatterns.push_back({std::move(normalized), error});
}

void FailNthFileCreation(unsigned n, DWORD error) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.creationFailAt = n == 0 ? 0 : s.creationCalls + n;
    s.creationError = error;
}

void ClearFileCreationFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    // creationError may stay, as it is read only when creationFailAt fires.
    s.creationFailAt = 0;
    s.creationPatterns.clear();
}

void FailNthFileWrite(unsigned n, DWORD error) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.writes.FailNth(n, error);
}

void ShortFileWritesAfter(std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.writes.ShortAfter(bytes);
}

void ClearFileWriteFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.writes.Clear();
}

void FailNthFileRead(unsigned n, DWORD error) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.reads.FailNth(n, error);
}

void ShortFileReadsAfter(std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.reads.ShortAfter(bytes);
}

void ClearFileReadFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.reads.Clear();
}

namespace detail {

void ResetFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.localCalls = s.globalCalls = s.creationCalls = 0;
    s.localFailAt = s.globalFailAt = s.creationFailAt = 0;
    s.failAbove = SIZE_MAX;
    s.creationPatterns.clear();
    s.writes.Reset();
    s.reads.Reset();
}

bool ShouldFailAllocation(AllocFamily family, std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    // References, so the code below updates the chosen family's own count and switch.
    unsigned& calls = family == AllocFamily::Local ? s.localCalls : s.globalCalls;
    unsigned& failAt = family == AllocFamily::Local ? s.localFailAt : s.globalFailAt;
    ++calls;
    if (failAt != 0 && calls == failAt) {
        failAt = 0;
        return true;
    }
    // Both families share this limit, and unlike the numbered failure it stays set.
    return bytes > s.failAbove;
}

std::optional<DWORD> FileCreationFault(std::u16string_view callerPath) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    ++s.creationCalls;
    // The numbered failure is tested before the patterns, so its error wins when both apply.
    if (s.creationFailAt != 0 && s.creationCalls == s.creationFailAt) {
        s.creationFailAt = 0;
        return s.creationError;
    }
    if (s.creationPatterns.empty()) return std::nullopt;
    std::u16string normalized(callerPath);
    for (char16_t& c : normalized)
        if (c == u'\\') c = u'/';
    // Patterns are tried in the order they were added and the first match gives the error; they
    // stay until cleared.
    for (const auto& fault : s.creationPatterns)
        if (WildcardMatchNoCase(fault.pattern, normalized)) return fault.error;
    return std::nullopt;
}

TransferDecision DecideFileWrite(std::size_t requested) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    return s.writes.Decide(requested);
}

TransferDecision DecideFileRead(std::size_t requested) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    return s.reads.Decide(requested);
}

}  // namespace detail
}  // namespace orvale::platform
