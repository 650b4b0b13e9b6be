// LocalAlloc/GlobalAlloc and their fault switches; the last error per thread.
#include "base_test_support.h"

#include <thread>

namespace orvale::platform::testing {
namespace {

// Checks the two allocation families, their fault switches and the last error. The fixture's reset
// before each test gives the switches and the call counters a known start, so counts in one test
// do not depend on another. Tests arm a switch, allocate, compare the pointers, and free what
// succeeded with the function of the same family.
class BaseMemory : public BaseTest {};

TEST_F(BaseMemory, ZeroInitialisedBlocksKeepTheirSize) {
    auto* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 32784));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LocalSize(block), 32784u);
    for (std::size_t i = 0; i < 32784; ++i) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(LocalFree(block), nullptr);
    HGLOBAL global = GlobalAlloc(GHND, 100);
    ASSERT_NE(global, nullptr);
    // Locking returns the handle itself, so here a movable global block's handle is also its
    // address.
    EXPECT_EQ(GlobalLock(global), global);
    EXPECT_EQ(GlobalSize(global), 100u);
    EXPECT_EQ(GlobalFree(global), nullptr);
}

TEST_F(BaseMemory, FreeingAForeignBlockFailsWithTheHandle) {
    alignas(16) unsigned char notOurs[64] = {};
    // Points inside an array, so the bytes in front of it are readable memory as well.
    void* fake = notOurs + 16;
    EXPECT_EQ(LocalFree(fake), fake);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST_F(BaseMemory, NthCallFailsOnceAndOnlyForItsFamily) {
    FailNthLocalAlloc(3);
    void* first = LocalAlloc(LMEM_FIXED, 8);
    void* second = GlobalAlloc(GMEM_FIXED, 8);  // another family: not counted
    void* third = LocalAlloc(LMEM_FIXED, 8);
    SetLastError(0);
    void* failed = LocalAlloc(LMEM_FIXED, 8);
    // Saved before the next allocation, which could change the last error.
    const DWORD error = GetLastError();
    void* afterwards = LocalAlloc(LMEM_FIXED, 8);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_NE(afterwards, nullptr);
    for (void* p : {first, third, afterwards}) LocalFree(p);
    GlobalFree(second);
    // The failed call counts too: three successful local calls and one failure make 4.
    EXPECT_EQ(LocalAllocCallCount(), 4u);
    EXPECT_EQ(GlobalAllocCallCount(), 1u);
}

TEST_F(BaseMemory, NthGlobalAllocFails) {
    FailNthGlobalAlloc(1);
    EXPECT_EQ(GlobalAlloc(GPTR, 4), nullptr);
    void* next = GlobalAlloc(GPTR, 4);
    EXPECT_NE(next, nullptr);
    GlobalFree(next);
}

TEST_F(BaseMemory, AllocationsAboveTheLimitFail) {
    // The limit is inclusive: 1024 bytes still succeed and 1025 fail, in both families.
    FailAllocationsAbove(1024);
    void* atLimit = LocalAlloc(LPTR, 1024);
    EXPECT_NE(atLimit, nullptr);
    EXPECT_EQ(LocalAlloc(LPTR, 1025), nullptr);
    EXPECT_EQ(GlobalAlloc(GPTR, 4096), nullptr);
    LocalFree(atLimit);
    ClearAllocationFaults();
    void* big = LocalAlloc(LPTR, 4096);
    EXPECT_NE(big, nullptr);
    LocalFree(big);
}

TEST_F(BaseMemory, ImpossibleSizeFailsCleanly) {
    // Adding more than four bytes of bookkeeping to this size would wrap round to a tiny request,
    // so the size must be checked before the addition.
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, SIZE_MAX - 4), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(BaseMemory, LastErrorIsPerThread) {
    SetLastError(1234);
    DWORD other = 0;
    // Joining before the checks makes the thread's write to other visible here. The new thread
    // starts at 0, and its 99 does not reach this thread.
    std::thread([&] {
        other = GetLastError();
        SetLastError(99);
    }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
}  // namespace orvale::platform::testing
