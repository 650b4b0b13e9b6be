// Test controls of platform/engine: fault switches for bitmaps, palettes and
// surface association, the abort switch behind EngCheckAbort, and counts of
// what the engine holds. Tests and tools only; the system never calls these.
#pragma once

#include "winddi.h"

#include <cstddef>

namespace orvale::platform {

// --- Bitmaps ----------------------------------------------------------------------
// EngCreateBitmap refuses (NULL, ERROR_NOT_ENOUGH_MEMORY) every bitmap whose
// bits would take more than `bytes`; SIZE_MAX turns the switch off.
ORV_PLATFORM_API void FailBitmapsAbove(std::size_t bytes);
// Only the nth EngAssociateSurface from now fails (n = 1: the next one).
ORV_PLATFORM_API void FailNthAssociateSurface(unsigned n);
// Only the nth EngCreatePalette from now fails.
ORV_PLATFORM_API void FailNthCreatePalette(unsigned n);

// --- Abort -----------------------------------------------------------------------
// The job drawing on `hdev` is cancelled (or no longer): EngCheckAbort on
// any surface associated with that device answers TRUE.
ORV_PLATFORM_API void SetJobAborted(HDEV hdev, bool aborted);
// The nth EngCheckAbort from now, on any surface, and every later one
// answer TRUE until cleared.
ORV_PLATFORM_API void AbortAfterChecks(unsigned n);

// --- What the engine holds ---------------------------------------------------------
ORV_PLATFORM_API unsigned LiveSurfaceCount();
ORV_PLATFORM_API unsigned LivePaletteCount();
ORV_PLATFORM_API unsigned EngCheckAbortCallCount();

// --- Paths ----------------------------------------------------------------------
// PATHOBJ_bEnum hands out at most `points` points per piece, so that one
// subpath arrives in several pieces; 0 (the default) gives each subpath in
// one piece.
ORV_PLATFORM_API void SetPathPieceSize(unsigned points);

// No faults, no aborted jobs, counts of calls zero (live objects stay).
ORV_PLATFORM_API void ResetEngineControls();

}  // namespace orvale::platform
