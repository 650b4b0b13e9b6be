// The colour buckets of captured strokes: 22 slots, each a list (capture or
// Inside-Out order) and a tree (Optimize order). Slot i below ColorCount
// holds the strokes of colour-map entry i, slot 20 all others.
#pragma once

#include <windows.h>

#include "render/vector_record.h"
#include "render/vector_tree.h"

#include <list>

struct DeviceInstance;

inline constexpr int kVectorBuckets = 22;

using VectorList = std::list<VectorRecord>;

struct VectorStore {
    VectorList Lists[kVectorBuckets];
    VectorTree Trees[kVectorBuckets];
};

// Kept in the device instance, which is a zero-filled block: the buckets
// live behind a pointer, made by the first stroke of a page.
struct VectorBuckets {
    VectorStore* pStore;
};

// The instance's buckets, made when missing; NULL when they cannot be
// allocated.
VectorStore* BucketStore(DeviceInstance& instance);

// InsertInList: appended, or (sorted) put before the first record whose box
// contains the record's box, so that each path precedes every
// earlier-captured path that encloses it.
void InsertInList(VectorList& list, VectorRecord record, bool sorted);

// Page start and page end: every list and tree emptied, records freed.
void FreeBuckets(DeviceInstance& instance);
