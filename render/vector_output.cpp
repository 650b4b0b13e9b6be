// Vector emission and the buckets it drains. Capture does not store records
// yet, so every bucket is empty and the section has no body.
#include "render/vector_output.h"

#include "render/device_instance.h"
#include "render/vector_buckets.h"

void EmitBuckets(DeviceInstance&) {}

void FreeBuckets(DeviceInstance& instance) { instance.Buckets = {}; }
