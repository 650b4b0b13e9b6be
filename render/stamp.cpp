// Stamp page state. A stamp job keeps its vectors in Inside-Out lists and
// announces itself in the header with the sorting switch on.
#include "render/stamp.h"

#include "render/device_instance.h"

void PrepareStampPage(DeviceInstance& instance, SURFOBJ*) {
    instance.Record.VectorSortingOff = 0;
    instance.Record.VectorSortMode = kSortInsideOut;
    instance.Stamp.Active = 1;
    instance.Stamp.OutlineBuilt = 0;
    instance.Stamp.OutputStarted = 0;
}

// The shoulder rows come with the stamp rendering; a band without them
// carries only its band commands.
void StampBand(DeviceInstance&, SURFOBJ*) {}

void FinishStampPage(DeviceInstance&) {}

void FreeStampPage(DeviceInstance& instance) {
    instance.Stamp.OutlineBuilt = 0;
    instance.Stamp.OutputStarted = 0;
}
