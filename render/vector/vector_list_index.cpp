// The insertion index of an Inside-Out bucket list.
//
// A box that contains a record's box contains the record's first corner, so
// the only candidates are the boxes registered in the cell holding that
// corner. Boxes are registered on the grid level whose cells are at least
// as large as the box (at most two by two cells each), so a query reads one
// cell per level in use. Chain order between candidates is decided by keys:
// 63-bit numbers increasing along the chain, with room left between
// neighbours; when a new link finds no room, the smallest aligned key range
// around it that is sparse enough is renumbered evenly.
#include "render/vector/vector_list_index.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace orvale::render {

namespace {

// Level 0 cells are 16 pixels (28.4 units); each level doubles them, up to
// cells larger than any 32-bit box.
constexpr int kBaseShift = 8;
constexpr int kLevels = kListIndexLevels;
constexpr std::uint64_t kMaxKey = (std::uint64_t{1} << 63) - 1;
constexpr std::uint64_t kKeyStep = std::uint64_t{1} << 32;

long long Extent(const VectorRecord& r) {
    return std::max(static_cast<long long>(r.MaxX) - r.MinX, static_cast<long long>(r.MaxY) - r.MinY);
}

// The level whose cells are larger than the box's width and height.
int LevelOf(const VectorRecord& r) {
    const long long extent = Extent(r);
    int level = 0;
    while (level < kLevels - 1 && extent >= (1LL << (kBaseShift + level))) ++level;
    return level;
}

long long CellOf(LONG v, int level) { return static_cast<long long>(v) >> (kBaseShift + level); }

// Each level has its own table, so the key is the cell's two coordinates.
std::uint64_t CellKey(long long cx, long long cy) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 | static_cast<std::uint32_t>(cy);
}

// Keys from `first` to `last` (inclusive) evenly spread over [base, base + size).
void Renumber(ListChain::iterator first, ListChain::iterator last, std::uint64_t count, std::uint64_t base,
              std::uint64_t size) {
    const std::uint64_t step = size / count;
    std::uint64_t key = base + step / 2;
    for (auto it = first;; ++it) {
        it->key = key;
        key += step;
        if (it == last) break;
    }
}

}  // namespace

ListChain::iterator ListChain::emplace(iterator at, VectorRecord&& record) {
    ListLink* link = pool_.New();
    link->record = std::move(record);
    ListLink* next = at.link_;
    ListLink* prev = next != nullptr ? next->prev : tail_;
    link->prev = prev;
    link->next = next;
    if (prev != nullptr) prev->next = link; else head_ = link;
    if (next != nullptr) next->prev = link; else tail_ = link;
    ++size_;
    return {this, link};
}

ListChain::iterator ListChain::erase(iterator at) {
    ListLink* link = at.link_;
    ListLink* next = link->next;
    if (link->prev != nullptr) link->prev->next = next; else head_ = next;
    if (next != nullptr) next->prev = link->prev; else tail_ = link->prev;
    link->prev = link->next = nullptr;
    link->record = VectorRecord{};
    --size_;
    return {this, next};
}

void ListChain::clear() {
    pool_.clear();
    head_ = tail_ = nullptr;
    size_ = 0;
}

bool VectorListIndex::Answers(const VectorRecord& record) {
    return record.MinX <= record.MaxX && record.MinY <= record.MaxY;
}

void VectorListIndex::Build(ListChain& chain) {
    for (auto& level : cells_) level.clear();
    odd_.clear();
    levelsUsed_ = 0;
    const std::uint64_t count = chain.size();
    const std::uint64_t step = std::min(kKeyStep, kMaxKey / (count + 1));
    std::uint64_t key = step;
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        it->key = key;
        key += step;
        Register(it);
    }
}

void VectorListIndex::Register(ListChain::iterator link) {
    const VectorRecord& r = link->record;
    const Entry entry{r.MinX, r.MinY, r.MaxX, r.MaxY, &*link};
    if (!Answers(r)) {
        odd_.push_back(entry);
        return;
    }
    const int level = LevelOf(r);
    levelsUsed_ |= std::uint32_t{1} << level;
    for (long long cx = CellOf(r.MinX, level); cx <= CellOf(r.MaxX, level); ++cx) {
        for (long long cy = CellOf(r.MinY, level); cy <= CellOf(r.MaxY, level); ++cy)
            cells_[level].Push(CellKey(cx, cy), entry);
    }
}

ListChain::iterator VectorListIndex::FirstContaining(ListChain& chain, const VectorRecord& r) const {
    ListLink* best = nullptr;
    std::uint64_t bestKey = ~std::uint64_t{0};
    auto consider = [&](const Entry& e) {
        if (r.MinX >= e.minX && r.MinY >= e.minY && r.MaxX <= e.maxX && r.MaxY <= e.maxY && e.link->key < bestKey) {
            best = e.link;
            bestKey = e.link->key;
        }
    };
    // A box holding the record is at least as large, so it sits on the
    // record's level or above.
    // On a large page each cell is a cache miss: the slots of all levels
    // are fetched first, then their entries, then read.
    const int lowest = LevelOf(r);
    const std::uint32_t levels = levelsUsed_ >> lowest << lowest;
    std::uint64_t keys[kLevels];
    for (std::uint32_t left = levels; left != 0; left &= left - 1) {
        const int level = std::countr_zero(left);
        keys[level] = CellKey(CellOf(r.MinX, level), CellOf(r.MinY, level));
        cells_[level].Touch(keys[level]);
    }
    CellLists<Entry, 10>::Cell open[kLevels];
    for (std::uint32_t left = levels; left != 0; left &= left - 1) {
        const int level = std::countr_zero(left);
        open[level] = cells_[level].Open(keys[level]);
    }
    for (std::uint32_t left = levels; left != 0; left &= left - 1) {
        const int level = std::countr_zero(left);
        cells_[level].ForEachIn(open[level], consider);
    }
    for (const Entry& e : odd_) consider(e);
    return best == nullptr ? chain.end() : chain.At(best);
}

void VectorListIndex::Added(ListChain& chain, ListChain::iterator link) {
    AssignKey(chain, link);
    Register(link);
}

void VectorListIndex::AssignKey(ListChain& chain, ListChain::iterator link) {
    const auto next = std::next(link);
    const bool hasPrev = link != chain.begin();
    const bool hasNext = next != chain.end();
    const auto prev = hasPrev ? std::prev(link) : chain.end();
    const bool room = (!hasPrev || prev->key < kMaxKey) && (!hasNext || next->key > 0);
    if (room) {
        const std::uint64_t low = hasPrev ? prev->key + 1 : 0;
        const std::uint64_t high = hasNext ? next->key - 1 : kMaxKey;
        if (low <= high) {
            // Appends and head insertions keep a regular step so that long
            // runs of them seldom run out of room; others take the middle.
            const std::uint64_t half = (high - low) / 2;
            if (!hasNext) link->key = low + std::min(half, kKeyStep - 1);
            else if (!hasPrev) link->key = high - std::min(half, kKeyStep - 1);
            else link->key = low + half;
            return;
        }
    }
    Spread(chain, link, hasPrev ? prev : next);
}

// The link (no key yet) and its neighbour `anchor`: the aligned key range
// around the anchor's key is doubled until the links in it, plus the new
// one, leave enough room; those links are then renumbered evenly.
void VectorListIndex::Spread(ListChain& chain, ListChain::iterator link, ListChain::iterator anchor) {
    const bool anchorBefore = std::next(anchor) == link;
    ListChain::iterator first = anchorBefore ? anchor : link;
    ListChain::iterator last = anchorBefore ? link : anchor;
    std::uint64_t count = 2;
    for (int bits = 1; bits <= 63; ++bits) {
        const std::uint64_t size = std::uint64_t{1} << bits;
        const std::uint64_t base = anchor->key & ~(size - 1);
        const std::uint64_t top = base + (size - 1);
        while (first != chain.begin()) {
            const auto p = std::prev(first);
            if (p->key < base) break;
            first = p;
            ++count;
        }
        for (auto n = std::next(last); n != chain.end() && n->key <= top; n = std::next(last)) {
            last = n;
            ++count;
        }
        // Sparse enough: at most 2^(bits/2) links in a range of 2^bits keys.
        if (count <= std::uint64_t{1} << ((bits + 1) / 2)) {
            Renumber(first, last, count, base, size);
            return;
        }
    }
    // More links than half the key bits can number: the whole chain anew.
    Renumber(chain.begin(), std::prev(chain.end()), chain.size(), 0, kMaxKey);
}

}  // namespace orvale::render
