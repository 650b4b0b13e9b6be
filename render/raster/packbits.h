// The row compressor: TIFF PackBits packets, without a trailing run of zero
// bytes, padded with no-operation bytes to a multiple of 8.
#pragma once

#include <windows.h>

namespace orvale::render {

// Writes the packets for `length` bytes of `input` into `output`, which must
// hold PackBitsWorstCase(length) bytes, and returns the padded length.
LONG PackBitsEncode(const BYTE* input, LONG length, BYTE* output);

}  // namespace orvale::render
