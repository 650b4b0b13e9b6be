// The body of the vector section: the buckets in the chosen order as
// HP-GL/2 pen moves with per-colour settings.
#pragma once

struct DeviceInstance;

// Called by the page end between the section start and end.
void EmitBuckets(DeviceInstance& instance);
