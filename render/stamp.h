// Stamp mode: the page state of a stamp job and the page-level calls the
// page lifecycle makes.
#pragma once

#include <winddi.h>

struct DeviceInstance;

struct StampPageState {
    LONG Active;          // the page copy of RasterStamp
    LONG OutlineBuilt;
    LONG OutputStarted;
};

// Page start, before the page header, when RasterStamp is set.
void PrepareStampPage(DeviceInstance& instance, SURFOBJ* pso);
// The stamp path of RenderBand.
void StampBand(DeviceInstance& instance, SURFOBJ* pso);
// Page end, before the colour passes and centring.
void FinishStampPage(DeviceInstance& instance);
// Page end: frees the outline, the ring rows and the previous-row buffer.
void FreeStampPage(DeviceInstance& instance);
