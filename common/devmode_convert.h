// Conversion of a DEVMODEW between the 188-, 212- and 220-byte public
// layouts (with whatever private part each side carries), and the copy of a
// record out into a caller's DEVMODE buffer.
#pragma once

#include "devmode.h"

namespace orvale::common {

// Lays `source` over `destination`: the destination keeps its own layout
// (dmSpecVersion as its dmSize implies, dmSize, dmDriverExtra,
// dmDriverVersion) and takes as many public and private bytes of the source
// as both sides hold. Returns the public plus private bytes copied, or -1
// when either side is missing, the source is not a DEVMODE, or the
// destination's layout cannot be told (a public part smaller than the
// 72-byte header, or a size the system does not know without a version);
// then nothing is written. Both buffers must hold the dmSize +
// dmDriverExtra bytes their headers announce.
int ConvertDevMode(const DEVMODEW* source, DEVMODEW* destination);

// Copies a record out into a caller's buffer. With a model (the caller's
// idea of its buffer's layout) the destination gets the smaller public part
// and the smaller private part of the two, and true means something was
// written; without one the source is copied whole (dmSize + dmDriverExtra
// bytes). False, with nothing written, when the source or the destination
// is missing or the copy cannot be made in the model's layout.
bool CopyDevModeOut(const DEVMODEW* source, const DEVMODEW* model, DEVMODEW* destination);

// The dmSpecVersion that goes with a public size; 0 for a size that is not
// one of the three known layouts.
WORD SpecVersionForSize(WORD dmSize);

}  // namespace orvale::common
