// The buckets' storage, the list insertion and their release.
#include "render/vector_buckets.h"

#include "render/device_instance.h"

#include <new>

VectorStore* BucketStore(DeviceInstance& instance) {
    if (instance.Buckets.pStore == nullptr) instance.Buckets.pStore = new (std::nothrow) VectorStore;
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
    delete instance.Buckets.pStore;
    instance.Buckets.pStore = nullptr;
}
