// The body of the vector section: the buckets in the chosen order as
// HP-GL/2 pen moves with per-colour settings and line types.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "render/vector/vector_record.h"

namespace orvale::render {

struct DeviceInstance;

// Called by the page end between the section start and end.
void EmitBuckets(DeviceInstance& instance);

// The HP-GL/2 text of one vector: settings, line type, "PU", "PD".
void EmitRecord(DeviceInstance& instance, const VectorRecord& record);

// The colour's map entry settings ("YC..;YP..;ZS..;WF..;XR..;") when they
// differ from the current ones; the job defaults for an unmapped colour.
void SelectPenSettings(DeviceInstance& instance, ULONG color);

// "LT" for a solid line, "UL1,...LT1,#,1" for a dash pattern.
void SelectLineType(DeviceInstance& instance, const LineAttrsCopy* attributes);
// Moves a styled line's phase on by `dots` along the line, so that a piece
// starting there carries on the pattern of the line it was cut from.
void AdvanceStylePhase(LineAttrsCopy& attributes, LONG resolution, LONG dots);

}  // namespace orvale::render
