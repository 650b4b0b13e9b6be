// Sending stamp rows: a ring row goes out whole, or only between the pairs
// of crossings of the stamp outline, as level rows in the alternating
// direction, mirrored when the job asks for it.
#include "render/stamp/stamp.h"

#include "render/device_instance.h"
#include "render/raster/packbits.h"
#include "render/raster/raster_row.h"

#include <algorithm>
#include <cmath>

namespace orvale::render {

namespace {

BYTE* RingRow(const StampPageState& stamp, LONG o) {
    if (o < 0 || stamp.RingRows <= 0) return nullptr;
    return stamp.Ring[o % stamp.RingRows];
}

}  // namespace

LONG StampOutlineSegments(const StampPageState& stamp, LONG o, LONG (*pairs)[2]) {
    if (!stamp.OutlineBuilt || o < stamp.OutlineMinY || o > stamp.OutlineMaxY) return 0;
    LONG crossings[kStampMaxCrossings];
    LONG count = 0;
    for (LONG i = 0; i < stamp.EdgeCount; ++i) {
        const StampEdge& edge = stamp.pEdges[i];
        if (edge.TopY > o || o >= edge.BottomY) continue;
        if (count == kStampMaxCrossings) return 0;  // too many to be a stamp's outline
        const double bottomX = edge.BottomX;
        const double x = bottomX - (bottomX - edge.TopX) * (static_cast<double>(edge.BottomY) - o) /
                                       (static_cast<double>(edge.BottomY) - edge.TopY);
        crossings[count++] = static_cast<LONG>(std::trunc(x));
    }
    if (count < 2) return 0;
    std::sort(crossings, crossings + count);
    LONG segments = 0;
    for (LONG i = 0; i + 1 < count; i += 2) {
        const LONG x1 = std::max<LONG>(crossings[i], 0);
        const LONG x2 = std::min<LONG>(crossings[i + 1], stamp.Width - 1);
        if (x1 > x2) continue;  // wholly beside the row
        pairs[segments][0] = x1;
        pairs[segments][1] = x2;
        ++segments;
    }
    return segments;
}

void WriteStampSegment(DeviceInstance& instance, LONG o, LONG x1, LONG x2) {
    const StampPageState& stamp = instance.Stamp;
    const BYTE* row = RingRow(stamp, o);
    if (row == nullptr || stamp.pSegment == nullptr || stamp.pPacked == nullptr) return;
    const LONG count = x2 - x1 + 1;
    const LONG direction = instance.Raster.Direction;
    // A mirrored stamp reads its rows the other way round, so a row that
    // runs left to right is sent reversed and one that runs right to left
    // in its natural order.
    if ((direction != 0) != (stamp.Mirror != 0))
        std::reverse_copy(row + x1, row + x2 + 1, stamp.pSegment);
    else
        std::copy(row + x1, row + x2 + 1, stamp.pSegment);
    const LONG packed = PackBitsEncode(stamp.pSegment, count, stamp.pPacked);
    WriteRasterRow(instance, o, x1, count, direction, stamp.pPacked, packed);
}

void EmitStampRow(DeviceInstance& instance, LONG o) {
    StampPageState& stamp = instance.Stamp;
    if (RingRow(stamp, o) == nullptr) return;
    LONG pairs[kStampMaxCrossings / 2][2];
    LONG segments = 0;
    // A mode the machine does not know stamps nothing rather than the
    // whole plate.
    if (stamp.Mode == kStampInsideOutline) {
        segments = StampOutlineSegments(stamp, o, pairs);
    } else if (stamp.Mode == kStampWholeWidth && stamp.Width > 0) {
        pairs[0][0] = 0;
        pairs[0][1] = stamp.Width - 1;
        segments = 1;
    }
    for (LONG i = 0; i < segments; ++i) WriteStampSegment(instance, o, pairs[i][0], pairs[i][1]);
    if (segments > 0) instance.Raster.Direction ^= 1;
}

}  // namespace orvale::render
