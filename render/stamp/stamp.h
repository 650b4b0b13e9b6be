// Stamp rendering: instead of the page's bits, each row is sent as one power
// level per pixel, 0 on the standing (black) parts, a shoulder ramp that
// rises with the distance from the nearest standing pixel, and the full fill
// level beyond it. A pixel's level depends on rows up to a shoulder's width
// ahead, so rows leave a shoulder's width behind the row being read.
#pragma once

#include <windows.h>
#include <winddi.h>

struct DeviceInstance;
struct JobRecord;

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

// --- Page calls ------------------------------------------------------------------
// Page start, before the page header, when RasterStamp is set. Also switches
// the record to sorted Inside-Out lists.
void PrepareStampPage(DeviceInstance& instance, SURFOBJ* pso);
// The stamp path of RenderBand: reads the band's rows and sends the rows a
// shoulder behind them.
void StampBand(DeviceInstance& instance, SURFOBJ* pso);
// Page end, before the colour passes and centring: sends the rows read and
// not yet sent, the last one read included, from the ring as it stands.
void FinishStampPage(DeviceInstance& instance);
// Page end: frees the outline, the ring rows and the row buffers.
void FreeStampPage(DeviceInstance& instance);

// --- The pieces ----------------------------------------------------------------------
// F = RasterPower x 255 / 100, kept within a byte.
BYTE StampFillLevel(LONG rasterPower);
// S0 = floor(shoulder mils / 1000 / (1 / DPI) + 0.5); 0 for a resolution
// outside the seven the machine knows.
LONG StampShoulderPixels(LONG shoulderMils, LONG dpi);
// Clamps W and S0 so that S = S0 + W stays within the ramp, the corner table
// and the ring, fills the ramp and the corner table and sets S.
void BuildStampRamp(StampPageState& stamp);
// Stamps the shoulders of the standing pixels of one bit row (row number w)
// into the ring and leaves the row white. `next` is the following bit row,
// or NULL for the band's last row.
void StampRow(StampPageState& stamp, BYTE* bits, LONG w, const BYTE* next);
// Sends ring row o: the whole width (mode 2), or the outline's crossings in
// pairs (mode 1); any other mode sends nothing. The direction flips once
// after a row that sent anything.
void EmitStampRow(DeviceInstance& instance, LONG o);
// One segment x1 .. x2 of ring row o, mirrored against the direction.
void WriteStampSegment(DeviceInstance& instance, LONG o, LONG x1, LONG x2);
// The last closed stroke of the unmapped bucket becomes the outline: its
// edges and box are kept and it is taken out of the vectors.
void BuildStampOutline(DeviceInstance& instance);
// The segments of row o inside the outline, as x1, x2 pairs clipped to
// the row; returns how many pairs were written into `pairs`.
LONG StampOutlineSegments(const StampPageState& stamp, LONG o, LONG (*pairs)[2]);
