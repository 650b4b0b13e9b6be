// The colour buckets of captured strokes: 22 slots, each a list (capture or
// Inside-Out order) and a tree (Optimize order).
#pragma once

#include <windows.h>

struct DeviceInstance;
struct VectorRecord;

inline constexpr int kVectorBuckets = 22;

struct VectorBuckets {
    VectorRecord* List[kVectorBuckets];
    VectorRecord* Tree[kVectorBuckets];
};

// Page start and page end: every list and tree emptied, records freed.
void FreeBuckets(DeviceInstance& instance);
