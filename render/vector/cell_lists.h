// Lists of entries by 64-bit cell key, for the grid indexes of the vector
// ordering. The cells are one open-addressing table whose slots hold the key
// and the cell's list head inline, so a look-up reads one slot; the entries
// sit in fixed-size chunks drawn from a pool of large blocks, the newest
// chunk first, so that a cell's entries are read a chunk at a time and no
// cell owns an allocation of its own. Emptying the lists gives the blocks
// back at once. Everything is allocated by operator new: a failed
// allocation throws std::bad_alloc and leaves the lists as they were
// (a cell may be left known with no entries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvale::render {

template <class E, unsigned K>
class CellLists {
public:
    // The entry goes into the cell's list.
    void Push(std::uint64_t key, const E& entry) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Slot& slot = Find(key, true);
        const std::uint32_t count = slot.count & kCountMask;
        if (count % K == 0) {
            const std::uint32_t chunk = NewChunk();
            At(chunk).next = slot.head;
            slot.head = chunk;
        }
        At(slot.head).items[count % K] = entry;
        slot.count = kUsed | (count + 1);
    }

    // f(entry) for every entry of the cell, in no particular order.
    template <class F>
    void ForEach(std::uint64_t key, F&& f) const {
        if (slots_.empty()) return;
        const Slot& slot = const_cast<CellLists*>(this)->Find(key, false);
        std::uint32_t left = slot.count & kCountMask;
        if (left == 0) return;
        std::uint32_t in = left % K == 0 ? K : left % K;
        for (std::uint32_t c = slot.head; left > 0; c = At(c).next, in = K) {
            const Chunk& chunk = At(c);
            for (std::uint32_t i = 0; i < in; ++i) f(chunk.items[i]);
            left -= in;
        }
    }

    // Look-ups in two steps, so that the memory of several cells can be
    // fetched at once: Touch(key) starts fetching the cell's slot; Open(key)
    // finds the cell and starts fetching its newest entries; ForEachIn then
    // reads them as ForEach does.
    class Cell {
        friend class CellLists;
        std::uint32_t head = kNone;
        std::uint32_t count = 0;
    };
    void Touch(std::uint64_t key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(key) & (slots_.size() - 1)]);
    }
    Cell Open(std::uint64_t key) const {
        Cell cell;
        if (slots_.empty()) return cell;
        const Slot& slot = const_cast<CellLists*>(this)->Find(key, false);
        cell.count = slot.count & kCountMask;
        if (cell.count == 0) return cell;
        cell.head = slot.head;
        const char* at = reinterpret_cast<const char*>(&At(cell.head));
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        return cell;
    }
    template <class F>
    void ForEachIn(const Cell& cell, F&& f) const {
        std::uint32_t left = cell.count;
        if (left == 0) return;
        std::uint32_t in = left % K == 0 ? K : left % K;
        for (std::uint32_t c = cell.head; left > 0; c = At(c).next, in = K) {
            const Chunk& chunk = At(c);
            for (std::uint32_t i = 0; i < in; ++i) f(chunk.items[i]);
            left -= in;
        }
    }

    // Removes the first entry of the cell for which match(entry) holds;
    // the cell's newest entry takes its place.
    template <class P>
    bool EraseIf(std::uint64_t key, P&& match) {
        if (slots_.empty()) return false;
        Slot& slot = Find(key, false);
        const std::uint32_t count = slot.count & kCountMask;
        if (count == 0) return false;
        std::uint32_t left = count;
        std::uint32_t in = count % K == 0 ? K : count % K;
        const std::uint32_t newest = in - 1;
        for (std::uint32_t c = slot.head; left > 0; c = At(c).next, in = K) {
            Chunk& chunk = At(c);
            for (std::uint32_t i = 0; i < in; ++i) {
                if (!match(chunk.items[i])) continue;
                Chunk& head = At(slot.head);
                chunk.items[i] = head.items[newest];
                slot.count = kUsed | (count - 1);
                if (newest == 0) {
                    const std::uint32_t emptied = slot.head;
                    slot.head = head.next;
                    head.next = free_;
                    free_ = emptied;
                }
                return true;
            }
            left -= in;
        }
        return false;
    }

    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        blocks_.clear();
        blocks_.shrink_to_fit();
        used_ = 0;
        chunks_ = 0;
        free_ = kNone;
    }

private:
    static constexpr std::uint32_t kUsed = 0x80000000u;
    static constexpr std::uint32_t kCountMask = 0x7FFFFFFFu;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr unsigned kBlockShift = 8;  // chunks per block: 256

    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t head = kNone;
        std::uint32_t count = 0;  // kUsed once the slot has a key
    };
    struct Chunk {
        std::uint32_t next;
        E items[K];
    };

    // Keys are two 32-bit cell coordinates (x in the high half). Each four
    // by four group of neighbouring cells shares one hashed run of sixteen
    // slots, so that look-ups of nearby cells, which follow one another on
    // a page, read nearby slots.
    static std::size_t Hash(std::uint64_t v) {
        const std::uint64_t within = (v >> 32 & 3) << 2 | (v & 3);
        v &= ~(std::uint64_t{3} << 32 | 3);
        v ^= v >> 30;
        v *= 0xbf58476d1ce4e5b9ULL;
        v ^= v >> 27;
        v *= 0x94d049bb133111ebULL;
        v ^= v >> 31;
        return static_cast<std::size_t>(v << 4 | within);
    }

    Chunk& At(std::uint32_t c) { return blocks_[c >> kBlockShift][c & ((1u << kBlockShift) - 1)]; }
    const Chunk& At(std::uint32_t c) const { return blocks_[c >> kBlockShift][c & ((1u << kBlockShift) - 1)]; }

    // The cell's slot; a free slot when the key is unknown (taken for the
    // key when `add`; the table then has room, see Push).
    Slot& Find(std::uint64_t key, bool add) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if ((slot.count & kUsed) == 0) {
                if (add) {
                    slot.key = key;
                    slot.count = kUsed;
                    ++used_;
                }
                return slot;
            }
            if (slot.key == key) return slot;
        }
    }

    void Grow() {
        std::vector<Slot> grown(slots_.empty() ? 64 : slots_.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (const Slot& slot : slots_) {
            if ((slot.count & kUsed) == 0) continue;
            std::size_t i = Hash(slot.key) & mask;
            while ((grown[i].count & kUsed) != 0) i = (i + 1) & mask;
            grown[i] = slot;
        }
        slots_.swap(grown);
    }

    std::uint32_t NewChunk() {
        if (free_ != kNone) {
            const std::uint32_t c = free_;
            free_ = At(c).next;
            return c;
        }
        if ((chunks_ & ((1u << kBlockShift) - 1)) == 0) {
            if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 1);
            blocks_.push_back(std::make_unique_for_overwrite<Chunk[]>(std::size_t{1} << kBlockShift));
        }
        return chunks_++;
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::vector<std::unique_ptr<Chunk[]>> blocks_;
    std::uint32_t chunks_ = 0;  // chunks handed out from the blocks
    std::uint32_t free_ = kNone;
};

}  // namespace orvale::render
