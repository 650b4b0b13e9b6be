// The page state of a stamp page, kept in the device instance: the ramp,
// the ring of rows a shoulder behind the row being read, and the outline.
#pragma once

#include <windows.h>

namespace orvale::render {

// The ramp has one entry per distance 0 .. 72, the corner table and the ring
// hold a shoulder of at most 72 pixels: the widest the settings allow (50
// mils at 1200 DPI and a widening of 6) fits with room to spare.
inline constexpr LONG kStampMaxShoulder = 72;
inline constexpr LONG kStampRampEntries = kStampMaxShoulder + 1;
inline constexpr LONG kStampMaxRingRows = 2 * kStampMaxShoulder;
// An outline row with more crossings than this is not engraved.
inline constexpr LONG kStampMaxCrossings = 32;

// One edge of the stamp outline in whole pixels, its smaller-y end first.
struct StampEdge {
    LONG TopX;
    LONG TopY;
    LONG BottomX;
    LONG BottomY;
};

// The page state of a stamp page, kept in the device instance (a zero-filled
// block: every member is plain, the buffers come from LocalAlloc).
struct StampPageState {
    LONG Active;        // the page copy of RasterStamp
    LONG Widening;      // W, pixels added to the shoulder
    LONG Mode;          // StampMode: 1 inside the outline, 2 the whole width, else no rows
    LONG Mirror;
    BYTE Fill;          // F, the level of everything beyond the shoulder
    LONG Shoulder0;     // S0, the shoulder in pixels
    LONG Shoulder;      // S = S0 + W
    LONG Width;         // cx of the page surface
    LONG PageHeight;    // H in dots
    LONG BottomUp;
    BYTE Ramp[kStampRampEntries];
    BYTE Corner[kStampMaxShoulder][kStampMaxShoulder];
    LONG RingRows;      // E = 2 x S, at least 1
    BYTE* Ring[kStampMaxRingRows];  // a missing row (failed allocation) is never emitted
    BYTE* pPrevious;    // the previous bit row
    BYTE* pCurrent;     // the bit row being stamped
    BYTE* pNext;        // the bit row after it
    BYTE* pSegment;     // level bytes of one segment as they are sent
    BYTE* pPacked;      // the segment compressed
    LONG RowsRead;      // rows read on this page
    LONG OutputStarted;
    LONG LastEmitted;   // the last pending row sent (before any: the row before the first read)
    LONG LastRead;      // the row number of the last row read
    LONG OutlineBuilt;
    StampEdge* pEdges;
    LONG EdgeCount;
    LONG OutlineMinX;
    LONG OutlineMinY;
    LONG OutlineMaxX;
    LONG OutlineMaxY;
};

}  // namespace orvale::render
