// The buckets' storage, the list insertion and their release.
#include "render/vector_buckets.h"

#include "render/device_instance.h"

#include <cstddef>
#include <new>

// The store comes from LocalAlloc like the rest of the driver's memory, so a
// page that cannot get it goes on without its vectors (each stroke tries
// again).
VectorStore* BucketStore(DeviceInstance& instance) {
    if (instance.Buckets.pStore == nullptr) {
        static_assert(alignof(VectorStore) <= alignof(std::max_align_t));
        void* memory = LocalAlloc(LMEM_FIXED, sizeof(VectorStore));
        if (memory != nullptr) instance.Buckets.pStore = new (memory) VectorStore;
    }
    return instance.Buckets.pStore;
}

void InsertInList(VectorList& list, VectorRecord record, bool sorted) {
    auto at = list.end();
    if (sorted) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (BoxInside(record, *it)) {
                at = it;
                break;
            }
        }
    }
    list.insert(at, std::move(record));
}

void FreeBuckets(DeviceInstance& instance) {
    VectorStore* store = instance.Buckets.pStore;
    if (store == nullptr) return;
    store->~VectorStore();
    LocalFree(store);
    instance.Buckets.pStore = nullptr;
}
