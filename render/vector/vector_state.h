// The colour buckets as the device instance holds them; the store of lists
// and trees itself is in render/vector/vector_buckets.h.
#pragma once

namespace orvale::render {

inline constexpr int kVectorBuckets = 22;

struct VectorStore;

// Kept in the device instance, which is a zero-filled block: the buckets
// live behind a pointer, made by the first stroke of a page.
struct VectorBuckets {
    VectorStore* pStore;
};

}  // namespace orvale::render
