// The switchable operator new: every form of the global operator new and
// delete, on malloc and free, with the fault switch of new_faults.h.
#include "platform_test/new_faults.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orvale::platform {

namespace {

// Serves the program's global new and delete from malloc and free, and can make one chosen
// allocation fail. The new operators pass down their own return address, which tells whether the
// request comes from the module being watched. While armed, matching requests are counted; the one
// that reaches the target fails and disarms the switch. Threads share this state, so the module
// name and target are written with the switch off, and arming comes last.
struct NewFaults {
    std::atomic<bool> armed{false};
    char module[128] = {};
    std::atomic<unsigned> target{0};
    std::atomic<unsigned> counted{0};
};

NewFaults& Faults() {
    static NewFaults faults;
    return faults;
}

// Set while dladdr runs, so an allocation made beneath it on this thread neither counts nor
// re-enters the lookup.
thread_local bool inside = false;

// Whether the allocation asked for from `caller` is the one to fail.
bool FailsNow(void* caller) {
    NewFaults& f = Faults();
    if (!f.armed.load(std::memory_order_acquire) || inside) return false;
    inside = true;
    Dl_info info{};
    // The module name is matched as a substring of the path of the loaded object that holds the
    // caller.
    const bool ours = dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, f.module);
    inside = false;
    if (!ours) return false;
    const unsigned n = ++f.counted;
    // With a target of 3, matching requests 1 and 2 succeed, 3 fails, and later ones are not
    // counted.
    if (n != f.target.load()) return false;
    f.armed.store(false, std::memory_order_release);
    return true;
}

void* Allocate(std::size_t size, std::size_t alignment, void* caller) {
    if (FailsNow(caller)) return nullptr;
    // malloc(0) may return null, which the callers would take for a failure.
    if (size == 0) size = 1;
    // The unaligned forms pass 0 and so take this branch.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment, void* caller) {
    void* p = Allocate(size, alignment, caller);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void FailNthNewIn(std::string_view module, unsigned n) {
    NewFaults& f = Faults();
    f.armed.store(false);
    // A longer name is cut to 127 characters, leaving room for the terminator strstr needs.
    const std::size_t length = std::min(module.size(), sizeof f.module - 1);
    std::memcpy(f.module, module.data(), length);
    f.module[length] = '\0';
    f.counted = 0;
    f.target = n;
    // n == 0 leaves the switch off with the count cleared.
    f.armed.store(n != 0);
}

unsigned CountedNews() { return Faults().counted.load(); }

void ClearNewFaults() {
    Faults().armed.store(false);
    Faults().counted = 0;
}

}  // namespace orvale::platform

using orvale::platform::AllocateOrThrow;

// Must be expanded in the operator itself; inside a helper it would give an address in this
// module.
#define ORV_CALLER __builtin_return_address(0)

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0, ORV_CALLER); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0, ORV_CALLER); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a), ORV_CALLER); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a), ORV_CALLER); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return orvale::platform::Allocate(size, 0, ORV_CALLER);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return orvale::platform::Allocate(size, 0, ORV_CALLER);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return orvale::platform::Allocate(size, static_cast<std::size_t>(a), ORV_CALLER);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return orvale::platform::Allocate(size, static_cast<std::size_t>(a), ORV_CALLER);
}
// Memory from malloc and from posix_memalign is both released with free, so the delete forms need
// no size or alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
