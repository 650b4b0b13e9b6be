// The printer description cache. Every list change, use count change and
// load happens under the one lock; descriptions are read-only after
// loading, so holders read them without it.
#include "common/description_cache.h"

#include <winspool.h>

#include <platform/wstring.h>

#include <algorithm>
#include <new>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace orvale::common {

namespace {

// Shares loaded printer descriptions among their holders, keyed by data file path without regard
// to case. A request reads the printer's driver info, takes the data file path from it and looks
// that up in the list, loading the file on a miss. A successful request counts as one use and
// needs one release; an unused description stays loaded for later requests until the list outgrows
// its limit. The cache must be initialised before descriptions can be had, and freeing it frees
// them whatever their use counts.
struct CacheEntry {
    std::u16string path;
    PrinterDescription* description;  // LocalAlloc block, owned by the entry
    int useCount;
};

struct Cache {
    CRITICAL_SECTION lock{};
    // Tells whether the critical section exists, so it is tested before the lock is entered.
    // Setting up and freeing the cache must therefore not overlap with other calls.
    bool live = false;
    std::list<CacheEntry> entries;  // most recently used first
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Locked() { LeaveCriticalSection(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

// Among the first entries, up to 16 unused ones are collected; collected
// entries are then freed, the last collected first, while the list is
// longer than the limit.
void TrimCache(std::list<CacheEntry>& entries) {
    // Entries in use are not freed, so the list can stay above the limit. With a limit of 16, 17
    // entries and two of them unused, only the unused one nearer the end goes.
    if (entries.size() <= kDescriptionCacheLimit) return;
    // Iterators can be kept here because erasing from a std::list leaves those to other elements
    // valid.
    std::vector<std::list<CacheEntry>::iterator> unused;
    for (auto it = entries.begin(); it != entries.end() && unused.size() < kDescriptionCacheLimit; ++it) {
        if (it->useCount == 0) unused.push_back(it);
    }
    while (!unused.empty() && entries.size() > kDescriptionCacheLimit) {
        LocalFree(unused.back()->description);
        entries.erase(unused.back());
        unused.pop_back();
    }
}

// The lock is held through the load too, so two requests for the same new path can't both load it.
PrinterDescription* LookUpDescription(Cache& cache, std::u16string_view path) {
    Locked hold(cache.lock);
    auto hit = std::find_if(cache.entries.begin(), cache.entries.end(), [&](const CacheEntry& e) {
        return orvale::platform::EqualsNoCase(e.path, path);
    });
    if (hit != cache.entries.end()) {
        // Moves the node without copying it, so `hit` stays valid.
        cache.entries.splice(cache.entries.begin(), cache.entries, hit);
        ++hit->useCount;
    }
    // Runs after the use count was raised, so the entry just found can't be freed. On a miss it
    // runs before the new entry is added, so the list can stand one above the limit until a later
    // lookup.
    TrimCache(cache.entries);
    if (hit != cache.entries.end()) return hit->description;

    const std::u16string pathText(path);
    PrinterDescription* loaded = LoadPrinterDescription(pathText.c_str());
    if (loaded == nullptr) return nullptr;
    // An entry does not free its block by itself, so a failed insertion has to free it here.
    try {
        cache.entries.push_front(CacheEntry{pathText, loaded, 1});
    } catch (...) {
        LocalFree(loaded);
        throw;
    }
    return loaded;
}

// The printer's DRIVER_INFO_2W in a LocalAlloc block, or NULL.
DRIVER_INFO_2W* ReadDriverInfo(HANDLE hPrinter) {
    DWORD needed = 0;
    // The call without a buffer is expected to fail and give the size needed. That size covers the
    // strings the structure points to, which lie in the same block.
    if (GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(DRIVER_INFO_2W)) {
        return nullptr;
    }
    auto* info = static_cast<DRIVER_INFO_2W*>(LocalAlloc(LPTR, needed));
    if (info == nullptr) return nullptr;
    if (!GetPrinterDriverW(hPrinter, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
        LocalFree(info);
        return nullptr;
    }
    return info;
}

void CopyModelName(const DRIVER_INFO_2W& info, LPWSTR pModelName, DWORD cchModelName) {
    if (pModelName == nullptr || cchModelName == 0) return;
    // At most CCHDEVICENAME characters are used, however large the caller's buffer is.
    const DWORD capacity = std::min<DWORD>(cchModelName, CCHDEVICENAME);
    orvale::platform::CopyToBuffer(orvale::platform::WideView(info.pName), {pModelName, capacity});
}

}  // namespace

void InitPrinterDescriptionCache() {
    Cache& cache = TheCache();
    if (cache.live) return;
    InitializeCriticalSection(&cache.lock);
    cache.live = true;
}

void FreePrinterDescriptionCache() {
    Cache& cache = TheCache();
    if (!cache.live) return;
    {
        // The inner scope ends the hold before the critical section is deleted. Pointers still
        // held by callers are invalid afterwards.
        Locked hold(cache.lock);
        for (CacheEntry& entry : cache.entries) LocalFree(entry.description);
        cache.entries.clear();
    }
    DeleteCriticalSection(&cache.lock);
    cache.live = false;
}

PrinterDescription* GetPrinterDescription(HANDLE hPrinter, LPWSTR pModelName, DWORD cchModelName) {
    Cache& cache = TheCache();
    if (!cache.live) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    DRIVER_INFO_2W* info = ReadDriverInfo(hPrinter);
    if (info == nullptr) return nullptr;
    // Copied before the lookup, so the caller gets the model name even when no description can be
    // had.
    CopyModelName(*info, pModelName, cchModelName);
    // No exception leaves the call: without memory for the cache's entry
    // the description is not had.
    PrinterDescription* description = nullptr;
    try {
        if (info->pDataFile != nullptr) description = LookUpDescription(cache, orvale::platform::WideView(info->pDataFile));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    // Freed only now because the path passed to the lookup lies in this block.
    LocalFree(info);
    return description;
}

// Finds the entry by address, so a copy of a description is not recognised. The entry stays in the
// list at count 0, ready for reuse. TRUE means the description is in the cache, even if its count
// was already 0.
BOOL ReleasePrinterDescription(const PrinterDescription* pDescription) {
    Cache& cache = TheCache();
    if (!cache.live || pDescription == nullptr) return FALSE;
    Locked hold(cache.lock);
    for (CacheEntry& entry : cache.entries) {
        if (entry.description == pDescription) {
            if (entry.useCount > 0) --entry.useCount;
            return TRUE;
        }
    }
    return FALSE;
}

std::size_t PrinterDescriptionCacheSize() {
    Cache& cache = TheCache();
    if (!cache.live) return 0;
    Locked hold(cache.lock);
    return cache.entries.size();
}

// Gives -1 for a description that is not in the cache, as distinct from 0 for one that is loaded
// but unused.
int PrinterDescriptionUseCount(const PrinterDescription* pDescription) {
    Cache& cache = TheCache();
    if (!cache.live) return -1;
    Locked hold(cache.lock);
    for (const CacheEntry& entry : cache.entries) {
        if (entry.description == pDescription) return entry.useCount;
    }
    return -1;
}

}  // namespace orvale::common
