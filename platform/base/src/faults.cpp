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

struct PatternFault {
    std::u16string pattern;
    DWORD error;
};

struct FaultState {
    std::mutex lock;
    // Allocation.
    unsigned localCalls = 0, globalCalls = 0;
    unsigned localFailAt = 0, globalFailAt = 0;  // call count that fails; 0 = off
    std::size_t failAbove = SIZE_MAX;
    // File creation.
    unsigned creationCalls = 0, creationFailAt = 0;
    DWORD creationError = 0;
    std::vector<PatternFault> creationPatterns;
    // File writes.
    unsigned writeCalls = 0, writeFailAt = 0;
    DWORD writeError = 0;
    bool shortWrites = false;
    std::size_t writeBudget = 0;
    // File reads.
    unsigned readCalls = 0, readFailAt = 0;
    DWORD readError = 0;
    bool shortReads = false;
    std::size_t readBudget = 0;
};

FaultState& State() {
    static FaultState state;
    return state;
}

}  // namespace

void FailNthLocalAlloc(unsigned n) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.localFailAt = n == 0 ? 0 : s.localCalls + n;
}

void FailNthGlobalAlloc(unsigned n) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.globalFailAt = n == 0 ? 0 : s.globalCalls + n;
}

void FailAllocationsAbove(std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.failAbove = bytes;
}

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
    s.creationFailAt = 0;
    s.creationPatterns.clear();
}

void FailNthFileWrite(unsigned n, DWORD error) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.writeFailAt = n == 0 ? 0 : s.writeCalls + n;
    s.writeError = error;
}

void ShortFileWritesAfter(std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.shortWrites = true;
    s.writeBudget = bytes;
}

void ClearFileWriteFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.writeFailAt = 0;
    s.shortWrites = false;
}

void FailNthFileRead(unsigned n, DWORD error) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.readFailAt = n == 0 ? 0 : s.readCalls + n;
    s.readError = error;
}

void ShortFileReadsAfter(std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.shortReads = true;
    s.readBudget = bytes;
}

void ClearFileReadFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.readFailAt = 0;
    s.shortReads = false;
}

namespace detail {

void ResetFaults() {
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.localCalls = s.globalCalls = s.creationCalls = s.writeCalls = s.readCalls = 0;
    s.localFailAt = s.globalFailAt = s.creationFailAt = s.writeFailAt = s.readFailAt = 0;
    s.failAbove = SIZE_MAX;
    s.creationPatterns.clear();
    s.shortWrites = false;
    s.shortReads = false;
}

bool ShouldFailAllocation(AllocFamily family, std::size_t bytes) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    unsigned& calls = family == AllocFamily::Local ? s.localCalls : s.globalCalls;
    unsigned& failAt = family == AllocFamily::Local ? s.localFailAt : s.globalFailAt;
    ++calls;
    if (failAt != 0 && calls == failAt) {
        failAt = 0;
        return true;
    }
    return bytes > s.failAbove;
}

std::optional<DWORD> FileCreationFault(std::u16string_view callerPath) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    ++s.creationCalls;
    if (s.creationFailAt != 0 && s.creationCalls == s.creationFailAt) {
        s.creationFailAt = 0;
        return s.creationError;
    }
    if (s.creationPatterns.empty()) return std::nullopt;
    std::u16string normalized(callerPath);
    for (char16_t& c : normalized)
        if (c == u'\\') c = u'/';
    for (const auto& fault : s.creationPatterns)
        if (WildcardMatchNoCase(fault.pattern, normalized)) return fault.error;
    return std::nullopt;
}

WriteDecision DecideFileWrite(std::size_t requested) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    ++s.writeCalls;
    if (s.writeFailAt != 0 && s.writeCalls == s.writeFailAt) {
        s.writeFailAt = 0;
        return {0, s.writeError};
    }
    if (!s.shortWrites) return {requested, std::nullopt};
    const std::size_t allowed = requested < s.writeBudget ? requested : s.writeBudget;
    s.writeBudget -= allowed;
    return {allowed, std::nullopt};
}

ReadDecision DecideFileRead(std::size_t requested) {
    auto& s = State();
    std::lock_guard guard(s.lock);
    ++s.readCalls;
    if (s.readFailAt != 0 && s.readCalls == s.readFailAt) {
        s.readFailAt = 0;
        return {0, s.readError};
    }
    if (!s.shortReads) return {requested, std::nullopt};
    const std::size_t allowed = requested < s.readBudget ? requested : s.readBudget;
    s.readBudget -= allowed;
    return {allowed, std::nullopt};
}

}  // namespace detail
}  // namespace orvale::platform
