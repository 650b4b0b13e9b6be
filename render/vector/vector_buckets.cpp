// The buckets' storage, the list insertion and their release.
#include "render/vector/vector_buckets.h"

#include "render/device_instance.h"

#include <cstddef>
#include <new>

namespace orvale::render {

namespace {

// Chains this short are scanned as they are; the index pays off beyond.
constexpr std::size_t kIndexedFrom = 32;

}  // namespace

VectorList::VectorList() = default;
VectorList::~VectorList() = default;

// The index only speeds the search up: when it cannot get memory it is
// dropped and the plain scan answers, with the same result.
void VectorList::Indexed(ListChain::iterator link) {
    if (index_ == nullptr) return;
    try {
        index_->Added(chain_, link);
    } catch (const std::bad_alloc&) {
        index_.reset();
    }
}

ListChain::iterator VectorList::FirstContaining(const VectorRecord& record) {
    if (index_ == nullptr && chain_.size() >= kIndexedFrom) {
        try {
            auto index = std::make_unique<VectorListIndex>();
            index->Build(chain_);
            index_ = std::move(index);
        } catch (const std::bad_alloc&) {
        }
    }
    if (index_ != nullptr && VectorListIndex::Answers(record)) return index_->FirstContaining(chain_, record);
    for (auto it = chain_.begin(); it != chain_.end(); ++it) {
        if (BoxInside(record, it->record)) return it;
    }
    return chain_.end();
}

// A link that cannot be had throws std::bad_alloc with the chain as it was:
// the caller fails the job rather than go on without the record.
void VectorList::push_back(VectorRecord record) { Indexed(chain_.emplace(chain_.end(), std::move(record))); }

void VectorList::InsertInsideOut(VectorRecord record) {
    const ListChain::iterator at = FirstContaining(record);
    Indexed(chain_.emplace(at, std::move(record)));
}

VectorList::const_iterator VectorList::erase(const_iterator at) {
    index_.reset();
    return const_iterator(chain_.erase(at.at_));
}

void VectorList::clear() {
    index_.reset();
    chain_.clear();
}

// The store comes from LocalAlloc like the rest of the driver's memory; a
// page that cannot get it fails its job (StoreRecord).
VectorStore* BucketStore(DeviceInstance& instance) {
    if (instance.Buckets.pStore == nullptr) {
        static_assert(alignof(VectorStore) <= alignof(std::max_align_t));
        void* memory = LocalAlloc(LMEM_FIXED, sizeof(VectorStore));
        if (memory == nullptr) return nullptr;
        try {
            instance.Buckets.pStore = new (memory) VectorStore;
        } catch (const std::bad_alloc&) {
            // A tree's root could not be had: the block goes back.
            LocalFree(memory);
            return nullptr;
        }
    }
    return instance.Buckets.pStore;
}

void InsertInList(VectorList& list, VectorRecord record, bool sorted) {
    if (sorted) list.InsertInsideOut(std::move(record));
    else list.push_back(std::move(record));
}

void FreeBuckets(DeviceInstance& instance) {
    VectorStore* store = instance.Buckets.pStore;
    if (store == nullptr) return;
    store->~VectorStore();
    LocalFree(store);
    instance.Buckets.pStore = nullptr;
}

}  // namespace orvale::render
