// The HP-GL/2 section's opening with the job's vector settings, its close,
// and the page trailer.
#include "render/page_trailer.h"

#include "render/device_instance.h"
#include "render/output_stream.h"

#include <cstdio>

namespace orvale::render {

// ESC%1B switches the PCL stream to HP-GL/2, and WriteVectorSectionEnd switches back with ESC%0B.
// The page trailer enters HP-GL/2 once more to raise the pen, then resets the printer and leaves
// PCL for PJL.
void WriteVectorSectionStart(DeviceInstance& instance) {
    const JobRecord& r = instance.Record;
    const int frequency = r.FrequencyAutomatic ? 9999 : r.VectorFrequency;
    char text[96];
    if (ColorMappingActive(r)) {
        // Here snprintf does the formatting, so "%" is doubled. %03d pads with zeros: power 5 is
        // sent as YP005.
        std::snprintf(text, sizeof text, "\x1b%%1BIN;YC%d;YP%03d;ZS%03d;XR%d;", 0, r.VectorPower, r.VectorSpeed,
                      frequency);
    } else {
        std::snprintf(text, sizeof text, "\x1b%%1BIN;YP%03d;ZS%03d;XR%d;", r.VectorPower, r.VectorSpeed, frequency);
    }
    WriteText(&instance, text);
}

void WriteVectorSectionEnd(DeviceInstance& instance) { WriteText(&instance, "\x1b%0B"); }

void WritePageTrailer(DeviceInstance& instance) {
    WriteText(&instance, "\x1b%1BPU\x1b" "E\x1b%-12345X@PJL EOJ \r\n");
}

}  // namespace orvale::render
