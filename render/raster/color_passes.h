// Per-colour raster passes of a colour-mapped page: pass 0 goes straight
// into the job stream, the others are collected in temporary files and
// replayed with their colour's settings at the page end. Pass m below
// ColorCount takes the pixels of colour-map entry m, pass ColorCount every
// other pixel.
#pragma once

#include <windows.h>

#include "common/record.h"

struct DeviceInstance;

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
