// Per-colour raster passes of a colour-mapped page: pass 0 goes straight
// into the job stream, the others are collected in temporary files and
// replayed with their colour's settings at the page end.
#pragma once

#include <windows.h>

struct DeviceInstance;

inline constexpr int kMaxColorPasses = 17;  // ColorCount + 1 passes at most

struct ColorPass {
    BYTE* pRow;      // row buffer as large as the band
    DWORD Rows;      // rows collected
    HFILE File;      // 0: no file (pass 0 never has one)
    UINT Unique;     // the temporary file's number, to rebuild its name
};

struct ColorPassTable {
    LONG Count;  // passes opened for the page (0: none)
    ColorPass Pass[kMaxColorPasses];
};

// Page start, when colour mapping is active and the job is not Vector.
void OpenColorPasses(DeviceInstance& instance, ULONG bandBytes);
// Page end: each pass with rows, preceded by its settings; then "\e*rC".
void ReplayColorPasses(DeviceInstance& instance);
// Page end: frees the row buffers and deletes the pass files.
void CloseColorPasses(DeviceInstance& instance);
