// The colour pass table. The pass files and their replay come with the
// colour-mapped raster rows; until rows can be collected there is nothing
// to replay, and the page end closes the raster section as it always does.
#include "render/color_passes.h"

#include "render/device_instance.h"
#include "render/output_stream.h"

void OpenColorPasses(DeviceInstance& instance, ULONG) { instance.Passes.Count = 0; }

void ReplayColorPasses(DeviceInstance& instance) { WriteText(&instance, "\x1b*rC"); }

void CloseColorPasses(DeviceInstance& instance) { instance.Passes = {}; }
