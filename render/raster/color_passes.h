// Per-colour raster passes of a colour-mapped page: pass 0 goes straight
// into the job stream, the others are collected in temporary files and
// replayed with their colour's settings at the page end. Pass m below
// ColorCount takes the pixels of colour-map entry m, pass ColorCount every
// other pixel.
#pragma once

#include <windows.h>

#include "render/raster/color_pass_state.h"

namespace orvale::render {

struct DeviceInstance;

// Page start, when colour mapping is active and the job is not Vector.
void OpenColorPasses(DeviceInstance& instance, ULONG bandBytes);
// Page end: each pass with rows, preceded by its settings; then "\e*rC".
void ReplayColorPasses(DeviceInstance& instance);
// Page end: frees the row buffers and deletes the pass files. Also run when
// the instance goes away, so that a page that never ended leaves no files.
void CloseColorPasses(DeviceInstance& instance);

// The file name of a pass from its unique number, as GetTempFileNameA
// builds it in the temporary folder. FALSE when there is no such folder.
BOOL ColorPassFileName(UINT unique, char (&name)[MAX_PATH]);

}  // namespace orvale::render
