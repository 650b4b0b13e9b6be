// Critical sections: mutual exclusion under threads and recursive entry.
#include "base_test_support.h"

#include <thread>
#include <vector>

namespace orvale::platform::testing {
namespace {

// Runs real threads against a critical section to show that it shuts other threads out and that
// its owner may enter again. The section is initialised before a thread uses it and deleted only
// after the threads have joined. Every successful entry is paired with one leave. A last test
// checks that thread ids tell threads apart.
TEST(BaseCriticalSection, ExcludesOtherThreadsAndLetsTheOwnerReenter) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;  // a plain counter: only the section protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&section);
                EnterCriticalSection(&section);  // recursive, as on Windows
                // Read and write are separate steps, so two threads inside at once could lose a
                // count and the total would miss 160000.
                const long seen = counter;
                counter = seen + 1;
                LeaveCriticalSection(&section);
                LeaveCriticalSection(&section);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 8 * 20000);
    DeleteCriticalSection(&section);
}

TEST(BaseCriticalSection, TryEnterFailsWhileAnotherThreadOwnsIt) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    BOOL other = TRUE;
    // The owner's own try would succeed, so this one needs another thread; join makes its result
    // ready to read.
    std::thread([&] { other = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

TEST(BaseThreads, ThreadIdsDiffer) {
    const DWORD mine = GetCurrentThreadId();
    DWORD other = mine;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_NE(mine, 0u);
}

}  // namespace
}  // namespace orvale::platform::testing
