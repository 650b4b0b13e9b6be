// Critical sections (recursive, as Windows'), Sleep and thread identity.
#include "controls.h"
#include "winbase.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The section's impl field owns the mutex from InitializeCriticalSection until
// DeleteCriticalSection, and the calls that lock or unlock are valid only in between.
std::recursive_mutex* MutexOf(LPCRITICAL_SECTION section) {
    return static_cast<std::recursive_mutex*>(section->impl);
}

}  // namespace

extern "C" {

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr) return;
    // Release hands ownership to the plain C structure; DeleteCriticalSection takes it back.
    lpCriticalSection->impl = std::make_unique<std::recursive_mutex>().release();
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
    (void)dwSpinCount;
    // The spin count has no effect, since the mutex decides for itself how to wait.
    InitializeCriticalSection(lpCriticalSection);
    return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { MutexOf(lpCriticalSection)->lock(); }

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    // The thread that already holds the section succeeds again, and each success needs its own
    // LeaveCriticalSection.
    return MutexOf(lpCriticalSection)->try_lock() ? TRUE : FALSE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { MutexOf(lpCriticalSection)->unlock(); }

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr) return;
    // The mutex is destroyed when owned goes out of scope, so no thread may still hold it or wait
    // for it.
    std::unique_ptr<std::recursive_mutex> owned(MutexOf(lpCriticalSection));
    lpCriticalSection->impl = nullptr;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    // When the tick source has an advance function, it receives the milliseconds and the thread
    // does not really sleep.
    if (orvale::platform::TickAdvance advance = orvale::platform::detail::TickSource().advance) {
        advance(dwMilliseconds);
        return;
    }
    // Zero gives up the rest of the time slice, as on Windows.
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// This is the kernel's thread id, which for the main thread equals the process id.
DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// Returns the value after the change, so a reference count can be tested directly against 0.
LONG WINAPI InterlockedIncrement(LONG volatile* Addend) { return __atomic_add_fetch(Addend, 1, __ATOMIC_SEQ_CST); }

LONG WINAPI InterlockedDecrement(LONG volatile* Addend) { return __atomic_sub_fetch(Addend, 1, __ATOMIC_SEQ_CST); }

}  // extern "C"
