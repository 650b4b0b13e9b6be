// The centring commands at the end of a page: where the machine centres the
// job, from the vector box, the raster box or both.
#pragma once

namespace orvale::render {

struct DeviceInstance;

void WriteCentering(DeviceInstance& instance);

}  // namespace orvale::render
