// CMap: the class library's hash map, with a bucket count chosen by
// InitHashTable (17 by default), lookup, insertion, removal and iteration by
// POSITION.
#pragma once

#include "windef.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Stores key and value pairs in a vector of bucket vectors and walks them by positions that are
// encoded numbers, not addresses, so a POSITION must not be dereferenced. Lookup, insertion and
// removal pick a bucket by hash modulo the bucket count, then compare keys along it. A walk begins
// at GetStartPosition and calls GetNextAssoc until the position becomes null.
struct __POSITION {};
using POSITION = __POSITION*;

template <typename KEY>
inline UINT HashKey(const KEY& key) {
    // Keys that compare equal must hash alike, or the search looks in the wrong bucket; a pointer
    // key hashes its address, not the text behind it.
    return static_cast<UINT>(std::hash<KEY>{}(key));
}

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
public:
    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }

    // Discards all entries, so choose the size before filling the map. A size of 0 becomes 1
    // because the hash is taken modulo the bucket count.
    void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
        (void)allocNow;
        RemoveAll();
        buckets_.assign(hashSize == 0 ? 1 : hashSize, {});
    }
    UINT GetHashTableSize() const { return static_cast<UINT>(buckets_.size()); }
    INT_PTR GetCount() const { return count_; }
    INT_PTR GetSize() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    // On a miss `value` keeps what the caller had in it.
    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        const auto* entry = FindEntry(key);
        if (entry == nullptr) return FALSE;
        value = entry->second;
        return TRUE;
    }
    // Reading an absent key inserts a default value and raises the count; use Lookup to test. A
    // later insertion into the same bucket can move its entries and invalidate the returned
    // reference.
    VALUE& operator[](ARG_KEY key) {
        if (auto* entry = FindEntry(key)) return entry->second;
        auto& bucket = buckets_[HashKey<KEY>(key) % buckets_.size()];
        bucket.emplace_back(key, VALUE{});
        ++count_;
        return bucket.back().second;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key) {
        auto& bucket = buckets_[HashKey<KEY>(key) % buckets_.size()];
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (it->first == key) {
                // Later entries of this bucket move down one index, so positions already held for
                // them no longer match.
                bucket.erase(it);
                --count_;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        for (auto& bucket : buckets_) bucket.clear();
        count_ = 0;
    }

    // Iteration: bucket by bucket, each bucket in insertion order.
    POSITION GetStartPosition() const { return count_ == 0 ? nullptr : PositionAt(NextFilled(0)); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
        // Undoes the offset of PositionAt: position 196611 gives 196610, which is bucket 3, index
        // 2. The position must not be null.
        std::size_t flat = reinterpret_cast<std::size_t>(position) - 1;
        const std::size_t bucket = flat >> 16, index = flat & 0xFFFF;
        const auto& entry = buckets_[bucket][index];
        key = entry.first;
        value = entry.second;
        if (index + 1 < buckets_[bucket].size()) position = PositionAt((bucket << 16) | (index + 1));
        else {
            const std::size_t next = NextFilled((bucket + 1) << 16);
            position = next == kEnd ? nullptr : PositionAt(next);
        }
    }

private:
    static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
    // Adding 1 keeps bucket 0, index 0 distinct from the null that ends a walk.
    static POSITION PositionAt(std::size_t flat) { return reinterpret_cast<POSITION>(flat + 1); }
    // Ignores the index bits and gives the first entry of the first filled bucket from there on.
    std::size_t NextFilled(std::size_t flat) const {
        for (std::size_t b = flat >> 16; b < buckets_.size(); ++b)
            if (!buckets_[b].empty()) return b << 16;
        return kEnd;
    }
    std::pair<KEY, VALUE>* FindEntry(ARG_KEY key) {
        for (auto& entry : buckets_[HashKey<KEY>(key) % buckets_.size()])
            if (entry.first == key) return &entry;
        return nullptr;
    }
    const std::pair<KEY, VALUE>* FindEntry(ARG_KEY key) const {
        for (const auto& entry : buckets_[HashKey<KEY>(key) % buckets_.size()])
            if (entry.first == key) return &entry;
        return nullptr;
    }

    // The buckets exist from construction, so the map works without InitHashTable.
    std::vector<std::vector<std::pair<KEY, VALUE>>> buckets_ = std::vector<std::vector<std::pair<KEY, VALUE>>>(17);
    INT_PTR count_ = 0;
};
