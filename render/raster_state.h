// Raster state of a page: the row direction of the next emitted row and
// the error-diffusion state of the dithers. Grows with the raster rows.
#pragma once

#include <windows.h>

struct RasterState {
    LONG Direction;  // 0: the next row runs left to right, 1: right to left
};
