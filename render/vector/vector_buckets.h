// The colour buckets of captured strokes: 22 slots, each a list (capture or
// Inside-Out order) and a tree (Optimize order). Slot i below ColorCount
// holds the strokes of colour-map entry i, slot 20 all others.
#pragma once

#include <windows.h>

#include "render/vector/vector_list_index.h"
#include "render/vector/vector_record.h"
#include "render/vector/vector_state.h"
#include "render/vector/vector_tree.h"

#include <cstddef>
#include <iterator>
#include <memory>

namespace orvale::render {

struct DeviceInstance;

// A bucket list: the chain of records in the order they are written. Its
// records are read-only once listed, so that the Inside-Out index (built
// when the chain grows long) always sees the boxes it registered.
class VectorList {
public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = VectorRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const VectorRecord*;
        using reference = const VectorRecord&;

        const_iterator() = default;
        reference operator*() const { return at_->record; }
        pointer operator->() const { return &at_->record; }
        const_iterator& operator++() { ++at_; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++at_; return old; }
        const_iterator& operator--() { --at_; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --at_; return old; }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class VectorList;
        explicit const_iterator(ListChain::const_iterator at) : at_(at) {}
        ListChain::const_iterator at_;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    VectorList();
    ~VectorList();
    VectorList(const VectorList&) = delete;
    VectorList& operator=(const VectorList&) = delete;

    const_iterator begin() const { return const_iterator(chain_.begin()); }
    const_iterator end() const { return const_iterator(chain_.end()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return chain_.size(); }
    bool empty() const { return chain_.empty(); }
    const VectorRecord& front() const { return chain_.front().record; }
    const VectorRecord& back() const { return chain_.back().record; }

    // Capture order: the record goes at the end.
    void push_back(VectorRecord record);
    // Inside-Out: the record goes before the first record in chain order
    // whose box contains its box, or at the end when none does.
    void InsertInsideOut(VectorRecord record);
    // Taking a record out (the stamp outline at page end) or emptying the
    // list drops the index; a later Inside-Out insertion builds it anew.
    const_iterator erase(const_iterator at);
    void clear();

private:
    ListChain::iterator FirstContaining(const VectorRecord& record);
    void Indexed(ListChain::iterator link);

    ListChain chain_;
    std::unique_ptr<VectorListIndex> index_;
};

struct VectorStore {
    VectorList Lists[kVectorBuckets];
    VectorTree Trees[kVectorBuckets];
};

// The instance's buckets, made when missing; NULL when they cannot be
// allocated.
VectorStore* BucketStore(DeviceInstance& instance);

// InsertInList: appended, or (sorted) put before the first record whose box
// contains the record's box, so that each path precedes every
// earlier-captured path that encloses it. A record that cannot be stored
// for want of memory throws std::bad_alloc, the list left as it was.
void InsertInList(VectorList& list, VectorRecord record, bool sorted);

// Page start and page end: every list and tree emptied, records freed.
void FreeBuckets(DeviceInstance& instance);

}  // namespace orvale::render
