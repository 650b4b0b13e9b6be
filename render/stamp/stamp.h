// Stamp rendering: instead of the page's bits, each row is sent as one power
// level per pixel, 0 on the standing (black) parts, a shoulder ramp that
// rises with the distance from the nearest standing pixel, and the full fill
// level beyond it. A pixel's level depends on rows up to a shoulder's width
// ahead, so rows leave a shoulder's width behind the row being read.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "render/stamp/stamp_state.h"

namespace orvale::render {

struct DeviceInstance;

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

}  // namespace orvale::render
