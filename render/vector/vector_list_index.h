// The insertion index of an Inside-Out bucket list: chain-order keys for the
// links of the chain and a grid of their boxes, so that finding the first
// link whose box holds a new record's box looks at a few nearby boxes
// instead of every path captured before it.
#pragma once

#include "render/vector/flat_cell_map.h"
#include "render/vector/vector_record.h"

#include <cstdint>
#include <list>
#include <vector>

namespace orvale::render {

// One link of a bucket list's chain: the record and its place in chain
// order (meaningful only while the list has an index).
struct ListLink {
    VectorRecord record;
    std::uint64_t key = 0;
};

using ListChain = std::list<ListLink>;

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
        ListChain::iterator link;
    };

    void AssignKey(ListChain& chain, ListChain::iterator link);
    void Spread(ListChain& chain, ListChain::iterator link, ListChain::iterator anchor);
    void Register(ListChain::iterator link);

    FlatCellMap<std::vector<Entry>> cells_;
    std::vector<Entry> odd_;       // boxes with a minimum beyond their maximum
    std::uint32_t levelsUsed_ = 0;  // bit per grid level holding boxes
};

}  // namespace orvale::render
