// The frame of the vector section and the PJL trailer that ends each page.
#pragma once

namespace orvale::render {

struct DeviceInstance;

void WriteVectorSectionStart(DeviceInstance& instance);
void WriteVectorSectionEnd(DeviceInstance& instance);
void WritePageTrailer(DeviceInstance& instance);

}  // namespace orvale::render
