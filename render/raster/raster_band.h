// Turning a finished band of the page surface into engraving rows.
#pragma once

#include <winddi.h>

namespace orvale::render {

struct DeviceInstance;

// Called for each finished band, or once for an unbanded page. A band wider
// than the widest supported row is refused: the job fails (the job-failed
// latch, ERROR_INVALID_PARAMETER) and nothing of the band is written.
void RenderBand(DeviceInstance& instance, SURFOBJ* pso);

// The rows of one band by the basic path (plain or 3D rows).
void RenderBasicRows(DeviceInstance& instance, SURFOBJ* pso);
// The rows of one band split into the colour passes.
void RenderColorRows(DeviceInstance& instance, SURFOBJ* pso);

}  // namespace orvale::render
