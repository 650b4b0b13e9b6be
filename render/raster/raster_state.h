// Raster state of a job: the row direction of the next emitted row, the row
// buffers sized once for the widest supported row, and the error-diffusion
// state of the dithers. The ordered dither's row counter is process-wide
// (render/raster/dither.h).
#pragma once

#include <windows.h>

#include "render/raster/dither.h"

namespace orvale::render {

struct DeviceInstance;

struct RasterState {
    LONG Direction;  // 0: the next row runs left to right, 1: right to left
    // One allocation, made at the first band of the job, for the buffers
    // below; freed with the instance.
    BYTE* pBlock;
    BYTE* pRow;        // the converted row: bits, or one depth byte per pixel
    BYTE* pOutputRow;  // the span as it is sent
    BYTE* pPackedRow;  // the span compressed
    DitherState Dither;
};

// Makes the row buffers and the error rows when the job has none yet.
// FALSE when they cannot be had.
bool AcquireRasterBuffers(DeviceInstance& instance);
// Everything the raster side holds: open colour passes (their files are
// deleted) and the row buffers. Safe to call more than once.
void ReleaseRasterState(DeviceInstance& instance);

}  // namespace orvale::render
