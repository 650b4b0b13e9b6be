// The insertion index of an Inside-Out bucket list: chain-order keys for the
// links of the chain and a grid of their boxes, so that finding the first
// link whose box holds a new record's box looks at a few nearby boxes
// instead of every path captured before it.
#pragma once

#include "render/vector/block_pool.h"
#include "render/vector/cell_lists.h"
#include "render/vector/vector_record.h"

#include <cstdint>
#include <cstddef>
#include <iterator>
#include <vector>

namespace orvale::render {

// One link of a bucket list's chain: its neighbours, its place in chain
// order (meaningful only while the list has an index) and the record.
struct ListLink {
    ListLink* prev = nullptr;
    ListLink* next = nullptr;
    std::uint64_t key = 0;
    VectorRecord record;
};

// The chain of a bucket list: links drawn from a pool, linked both ways. A
// link taken out keeps its slot (its record freed) until the chain is
// emptied, which gives the pool back at once.
class ListChain {
public:
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = ListLink;
        using difference_type = std::ptrdiff_t;
        using pointer = ListLink*;
        using reference = ListLink&;

        iterator() = default;
        reference operator*() const { return *link_; }
        pointer operator->() const { return link_; }
        iterator& operator++() { link_ = link_->next; return *this; }
        iterator operator++(int) { iterator old = *this; ++*this; return old; }
        iterator& operator--() { link_ = link_ != nullptr ? link_->prev : chain_->tail_; return *this; }
        iterator operator--(int) { iterator old = *this; --*this; return old; }
        bool operator==(const iterator& other) const { return link_ == other.link_; }

    private:
        friend class ListChain;
        iterator(const ListChain* chain, ListLink* link) : chain_(chain), link_(link) {}
        const ListChain* chain_ = nullptr;
        ListLink* link_ = nullptr;  // nullptr: the end
    };
    using const_iterator = iterator;

    iterator begin() const { return {this, head_}; }
    iterator end() const { return {this, nullptr}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ListLink& front() const { return *head_; }
    ListLink& back() const { return *tail_; }
    iterator At(ListLink* link) const { return {this, link}; }

    // The record linked in before `at`; std::bad_alloc with the chain as it was.
    iterator emplace(iterator at, VectorRecord&& record);
    iterator erase(iterator at);
    void clear();

private:
    BlockPool<ListLink, 512> pool_;
    ListLink* head_ = nullptr;
    ListLink* tail_ = nullptr;
    std::size_t size_ = 0;
};

// Grid levels of the index: 16-pixel cells doubling up to cells larger than
// any 32-bit box.
inline constexpr int kListIndexLevels = 26;

class VectorListIndex {
public:
    // Keys in chain order, evenly spaced, and every link registered.
    void Build(ListChain& chain);
    // Whether FirstContaining can answer for this record (boxes with a
    // minimum beyond their maximum are left to the plain scan).
    static bool Answers(const VectorRecord& record);
    // The first link in chain order whose box contains the record's box,
    // or chain.end().
    ListChain::iterator FirstContaining(ListChain& chain, const VectorRecord& record) const;
    // The link has just been linked into the chain: it gets a key between
    // its neighbours' (moving a few neighbours' keys when they sit too
    // close) and is registered.
    void Added(ListChain& chain, ListChain::iterator link);

private:
    struct Entry {
        LONG minX, minY, maxX, maxY;
        ListLink* link;
    };

    void AssignKey(ListChain& chain, ListChain::iterator link);
    void Spread(ListChain& chain, ListChain::iterator link, ListChain::iterator anchor);
    void Register(ListChain::iterator link);

    // One table for each level, so that the few cells of the coarse levels
    // stay in the cache rather than among the many of the fine ones.
    CellLists<Entry, 10> cells_[kListIndexLevels];
    std::vector<Entry> odd_;       // boxes with a minimum beyond their maximum
    std::uint32_t levelsUsed_ = 0;  // bit per grid level holding boxes
};

}  // namespace orvale::render
