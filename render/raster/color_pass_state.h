// The colour pass table a colour-mapped page keeps in the device instance:
// one pass per colour-map entry and one for every other pixel.
#pragma once

#include <windows.h>

#include "common/record.h"

namespace orvale::render {

using namespace orvale::common;

inline constexpr int kMaxColorPasses = kMaxColorCount + 1;

struct ColorPass {
    BYTE* pRow;         // one 8-bit row of the band (255 white, 0 ink)
    DWORD Rows;         // rows collected
    BOOL HasFile;       // the temporary file is open (pass 0 never has one)
    HFILE File;
    UINT Unique;        // the temporary file's number, to rebuild its name; 0: no file made
    LONG Direction;     // 0: the pass's next row runs left to right
    BOOL Used;          // the current row put pixels into this pass
    BOOL WriteFailed;   // the file took a row only in part: nothing more goes in
    ULONGLONG Written;  // bytes of the whole rows in the file
};

struct ColorPassTable {
    LONG Count;      // passes opened for the page (0: none)
    LONG RowLength;  // pixels in each pass row
    BYTE* pRows;     // the pass rows, one allocation
    ColorPass Pass[kMaxColorPasses];
};

}  // namespace orvale::render
