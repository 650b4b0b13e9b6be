// Centring: the centre (or the left or top edge) of the job's box by mode.
#include "render/centering.h"

#include "render/device_instance.h"
#include "render/output_stream.h"

#include <algorithm>

namespace orvale::render {

namespace {

// Picks the box a job covers and writes its centring point and its left and top edges to the
// output as formatted commands. The box comes from the vector part, the raster part or, for a
// combined job, the smallest box around both. X ranges 10 to 50 and 30 to 90 combine to 10 to 90.
BoundingBox CenteringBox(const DeviceInstance& instance) {
    const BoundingBox& v = instance.VectorBox;
    const BoundingBox& r = instance.RasterBox;
    switch (instance.Record.JobType) {
    case kJobVector: return v;
    case kJobRaster: return r;
    case kJobCombined:
        return {std::min(v.MinX, r.MinX), std::min(v.MinY, r.MinY), std::max(v.MaxX, r.MaxX),
                std::max(v.MaxY, r.MaxY)};
    default: return {0, 0, 0, 0};
    }
}

}  // namespace

void WriteCentering(DeviceInstance& instance) {
    const JobRecord& r = instance.Record;
    // Replaces both stored boxes before one is picked, and the change outlasts this call.
    if (r.CenterMode == kCenterPage) {
        const BoundingBox page{1, 1, DotsFromMicrometres(instance.Geometry.PrintableWidth, instance.Resolution),
                               DotsFromMicrometres(instance.Geometry.PrintableHeight, instance.Resolution)};
        instance.VectorBox = page;
        instance.RasterBox = page;
    }
    const BoundingBox box = CenteringBox(instance);
    // Integer halving rounds down: 10 to 21 gives 10 + 5 = 15.
    LONG x = box.MinX + (box.MaxX - box.MinX) / 2;
    LONG y = box.MinY + (box.MaxY - box.MinY) / 2;
    if (r.CenterMode == kCenterLeft) x = box.MinX;
    if (r.CenterMode == kCenterTop) y = box.MinY;
    WriteFormatted(&instance, "\x1b&l#dU", x);
    WriteFormatted(&instance, "\x1b&l#dZ", y);
    WriteFormatted(&instance, "\x1b&l#dV", box.MinY);
    WriteFormatted(&instance, "\x1b&l#dW", box.MinX);
}

}  // namespace orvale::render
