// WriteRasterRow: the four commands that carry one engraving row, followed
// by its compressed bytes, into the job stream or a colour pass file.
#pragma once

#include <windows.h>

namespace orvale::render {

struct DeviceInstance;

// "\e*p#dY" row, "\e*p#dX" x, "\e*b#dA" count (negative right to left),
// "\e*b#dW" compressed length, then the compressed bytes.
void WriteRasterRow(DeviceInstance& instance, LONG row, LONG x, LONG count, LONG direction, const BYTE* packed,
                    LONG packedLength);
// The same row appended to a pass file: the bytes it took, or -1 when the
// file did not take all of them.
LONG WriteRasterRow(HFILE file, LONG row, LONG x, LONG count, LONG direction, const BYTE* packed,
                    LONG packedLength);

}  // namespace orvale::render
