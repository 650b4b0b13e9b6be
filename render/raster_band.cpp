// RenderBand: the band commands around the rows and the choice of the path
// that turns the band's pixel rows into engraving rows.
#include "render/raster_band.h"

#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/stamp.h"

namespace {

enum class RasterPath { Basic, Color, Stamp };

RasterPath ChoosePath(const JobRecord& record) {
    if (ColorMappingActive(record) && record.RasterStamp == 0 && record.Raster3D == 0) return RasterPath::Color;
    if (record.RasterStamp != 0) return RasterPath::Stamp;
    return RasterPath::Basic;
}

}  // namespace

void RenderBand(DeviceInstance& instance, SURFOBJ* pso) {
    const JobRecord& record = instance.Record;
    if (record.JobType == kJobVector) return;  // a vector job sends no raster

    WriteFormatted(&instance, "\x1b&y#dO", instance.Band.BottomUp != 0 ? 1 : 0);
    WriteText(&instance, "\x1b*r1A");
    switch (ChoosePath(record)) {
    case RasterPath::Color:
        // The colour passes are closed at the page end.
        RenderColorRows(instance, pso);
        return;
    case RasterPath::Stamp:
        StampBand(instance, pso);
        break;
    case RasterPath::Basic:
        RenderBasicRows(instance, pso);
        break;
    }
    WriteText(&instance, "\x1b*rC");
}

// Row conversion and encoding arrive with the raster rows; until then a band
// carries its commands only, as a blank band does.
void RenderBasicRows(DeviceInstance&, SURFOBJ*) {}
void RenderColorRows(DeviceInstance&, SURFOBJ*) {}
