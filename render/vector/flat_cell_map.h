// A hash map from 64-bit cell keys to values, for the grid indexes of the
// vector ordering: the slots are one flat array probed in order, and the
// values sit together in blocks, so a look-up touches two places instead
// of a chain of separately allocated nodes. Values keep their address for
// as long as the map is not cleared, as with std::unordered_map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace orvale::render {

template <class V>
class FlatCellMap {
public:
    using value_type = std::pair<std::uint64_t, V>;
    using iterator = value_type*;

    iterator end() const { return nullptr; }

    iterator find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Hash(key) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) return nullptr;
            if (values_[slot - 1].first == key) return &values_[slot - 1];
        }
    }
    const value_type* find(std::uint64_t key) const { return const_cast<FlatCellMap*>(this)->find(key); }

    V& operator[](std::uint64_t key) {
        if (const iterator found = find(key)) return found->second;
        if ((values_.size() + 1) * 2 > slots_.size()) Grow();
        values_.emplace_back(key, V{});
        Place(key, static_cast<std::uint32_t>(values_.size()));
        return values_.back().second;
    }

    void clear() {
        slots_.clear();
        values_.clear();
    }

private:
    static std::size_t Hash(std::uint64_t v) {
        v ^= v >> 30;
        v *= 0xbf58476d1ce4e5b9ULL;
        v ^= v >> 27;
        v *= 0x94d049bb133111ebULL;
        v ^= v >> 31;
        return static_cast<std::size_t>(v);
    }

    void Place(std::uint64_t key, std::uint32_t slot) {
        std::size_t i = Hash(key) & (slots_.size() - 1);
        while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }

    void Grow() {
        slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
        for (std::size_t v = 0; v < values_.size(); ++v) Place(values_[v].first, static_cast<std::uint32_t>(v + 1));
    }

    std::vector<std::uint32_t> slots_;  // 1 + index into values_, 0 for a free slot
    std::deque<value_type> values_;
};

}  // namespace orvale::render
