// Vector capture: each thin stroke GDI offers becomes vector records in
// page coordinates, captured once per page whatever the banding, sorted
// into colour buckets and handed to the ordering structures.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "render/vector/vector_record.h"

namespace orvale::render {

struct DeviceInstance;

// (ROP3 of the background mix << 8) | ROP3 of the foreground mix.
ULONG MixCode(MIX mix);

// The whole-path capture: 1 when done (captured or skipped for this band),
// 0 when the clipped capture must be used.
int CaptureDirect(DeviceInstance& instance, POINTL origin, CLIPOBJ* pco, PATHOBJ* ppo, POINTL* pptlBrushOrg,
                  BRUSHOBJ* pbo, ULONG mixCode, LINEATTRS* plineattrs);

// The capture through the clipped lines: one record per visible run. FALSE
// for a path with curves, which GDI then strokes itself.
BOOL CaptureClipped(DeviceInstance& instance, SURFOBJ* pso, CLIPOBJ* pco, PATHOBJ* ppo, POINTL* pptlBrushOrg,
                    BRUSHOBJ* pbo, ULONG mixCode, LINEATTRS* plineattrs);

// The colour bucket of a stroke's brush.
LONG StrokeBucket(DeviceInstance& instance, BRUSHOBJ* pbo);

// Stores a finished record: the Optimize tree (endpoints set, open ends
// joined) or the list of its bucket.
void StoreRecord(DeviceInstance& instance, VectorRecord record);

}  // namespace orvale::render
