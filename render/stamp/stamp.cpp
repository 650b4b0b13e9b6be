// The stamp page: its state prepared at page start, the band walk that
// reads rows into the ring and sends them a shoulder behind, the rows left
// in the ring at page end, and the frees.
#include "render/stamp/stamp.h"

#include "render/device_instance.h"
#include "render/raster/dither.h"
#include "render/raster/raster_limits.h"

#include <algorithm>
#include <cstring>

namespace orvale::render {

namespace {

BYTE* AllocateFilled(std::size_t bytes, BYTE value) {
    auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes));
    if (block != nullptr) std::memset(block, value, bytes);
    return block;
}

void Release(BYTE*& block) {
    if (block != nullptr) LocalFree(block);
    block = nullptr;
}

LONG BitRowBytes(const StampPageState& stamp) { return (stamp.Width + 7) / 8; }

bool AllBuffersHeld(const StampPageState& stamp) {
    for (LONG i = 0; i < stamp.RingRows; ++i) {
        if (stamp.Ring[i] == nullptr) return false;
    }
    return stamp.pPrevious != nullptr && stamp.pCurrent != nullptr && stamp.pNext != nullptr &&
           stamp.pSegment != nullptr && stamp.pPacked != nullptr;
}

void AllocateBuffers(StampPageState& stamp) {
    const auto width = static_cast<std::size_t>(stamp.Width);
    stamp.RingRows = stamp.Shoulder > 0 ? 2 * stamp.Shoulder : 1;
    for (LONG i = 0; i < stamp.RingRows; ++i) stamp.Ring[i] = AllocateFilled(width, stamp.Fill);
    const auto bits = static_cast<std::size_t>(BitRowBytes(stamp));
    stamp.pPrevious = AllocateFilled(bits, 0xFF);
    stamp.pCurrent = AllocateFilled(bits, 0xFF);
    stamp.pNext = AllocateFilled(bits, 0xFF);
    stamp.pSegment = AllocateFilled(width, 0);
    stamp.pPacked = AllocateFilled(PackBitsWorstCase(width), 0);
}

const BYTE* BitmapRow(const SURFOBJ* pso, LONG row) {
    return static_cast<const BYTE*>(pso->pvScan0) + static_cast<std::ptrdiff_t>(row) * pso->lDelta;
}

// After the row is read and stamped: the row a shoulder behind it is final
// and leaves the ring, whose row is then free for the rows to come.
void SendPendingRow(DeviceInstance& instance, LONG o) {
    StampPageState& stamp = instance.Stamp;
    EmitStampRow(instance, o);
    if (o >= 0)
        if (BYTE* row = stamp.Ring[o % stamp.RingRows]) std::memset(row, stamp.Fill, static_cast<std::size_t>(stamp.Width));
    stamp.LastEmitted = o;
}

}  // namespace

void PrepareStampPage(DeviceInstance& instance, SURFOBJ* pso) {
    FreeStampPage(instance);  // anything a page that never ended left behind
    StampPageState& stamp = instance.Stamp;
    JobRecord& record = instance.Record;
    stamp.Active = 1;
    stamp.Widening = record.StampWidening;
    stamp.Mode = record.StampMode;
    stamp.Mirror = record.StampMirror;
    stamp.Fill = StampFillLevel(record.RasterPower);
    stamp.Shoulder0 = StampShoulderPixels(record.StampShoulder, record.dmPublic.dmPrintQuality);
    // Stamp pages keep their strokes in sorted Inside-Out lists, where the
    // outline is looked for; the header announces the same.
    record.VectorSortingOff = 0;
    record.VectorSortMode = kSortInsideOut;
    stamp.OutlineBuilt = 0;
    BuildStampRamp(stamp);

    // No row is wider than the machine's widest; the row conversions are
    // sized for it.
    stamp.Width = pso != nullptr ? std::clamp<LONG>(pso->sizlBitmap.cx, 0, kMaxRowPixels) : 0;
    stamp.PageHeight = instance.Band.PageHeight;
    stamp.BottomUp = instance.Band.BottomUp != 0 ? 1 : 0;
    AllocateBuffers(stamp);
    // A page without its ring or row buffers would lose rows unseen: the
    // job fails instead.
    if (!AllBuffersHeld(stamp)) MarkJobFailed(instance, ERROR_NOT_ENOUGH_MEMORY);
    stamp.RowsRead = 0;
    stamp.OutputStarted = 0;
    stamp.LastEmitted = 0;
    stamp.LastRead = 0;
}

void StampBand(DeviceInstance& instance, SURFOBJ* pso) {
    StampPageState& stamp = instance.Stamp;
    if (stamp.Mode == kStampInsideOutline && !stamp.OutlineBuilt) BuildStampOutline(instance);
    if (stamp.pPrevious == nullptr || stamp.pCurrent == nullptr || stamp.pNext == nullptr) return;

    // Only the band's rows on the page: the last band's bitmap reaches past
    // the page's end, and a stamp row there would engrave past the piece.
    const LONG cy = std::clamp<LONG>(stamp.PageHeight - instance.Band.BandTop, 0, pso->sizlBitmap.cy);
    const LONG cx = std::min(pso->sizlBitmap.cx, stamp.Width);
    const LONG mode = instance.Record.DitherMode;
    DitherState& dither = instance.Raster.Dither;
    const bool bottomUp = stamp.BottomUp != 0;
    const LONG top = instance.Band.BandTop;
    for (LONG j = 0; j < cy; ++j) {
        const LONG bitmapRow = bottomUp ? cy - 1 - j : j;
        // Bottom-up row numbers run one above the page row of the bitmap row.
        const LONG w = bottomUp ? top + cy - j : top + j;
        // The next row is converted ahead for its standing pixels, and again
        // when its turn comes: each conversion moves the dither on.
        ConvertRowRgb(dither, mode, stamp.pCurrent, BitmapRow(pso, bitmapRow), cx);
        const bool last = j + 1 == cy;
        if (!last) ConvertRowRgb(dither, mode, stamp.pNext, BitmapRow(pso, bottomUp ? bitmapRow - 1 : bitmapRow + 1), cx);
        StampRow(stamp, stamp.pCurrent, w, last ? nullptr : stamp.pNext);
        std::memcpy(stamp.pPrevious, stamp.pCurrent, static_cast<std::size_t>(BitRowBytes(stamp)));

        // Until a row is sent, the page end counts the row before the first
        // one read as the last sent.
        if (stamp.RowsRead == 0) stamp.LastEmitted = bottomUp ? w + 1 : w - 1;
        stamp.LastRead = w;
        ++stamp.RowsRead;
        // Rows are held back until S more have been read (across bands when
        // the first band is thinner than that); once output has started,
        // every row read sends one.
        if (stamp.RowsRead > stamp.Shoulder) stamp.OutputStarted = 1;
        if (!stamp.OutputStarted) continue;
        SendPendingRow(instance, bottomUp ? w + stamp.Shoulder : w - stamp.Shoulder);
    }
}

void FinishStampPage(DeviceInstance& instance) {
    StampPageState& stamp = instance.Stamp;
    if (stamp.RowsRead == 0) return;
    // The rows after the last one sent leave from the ring as they stand, up
    // to and with the last row read: S - 1 of them would leave the page's
    // last row (the top one bottom-up) unburnt.
    const LONG step = stamp.BottomUp ? -1 : 1;
    for (LONG o = stamp.LastEmitted + step; (stamp.LastRead - o) * step >= 0; o += step) EmitStampRow(instance, o);
}

void FreeStampPage(DeviceInstance& instance) {
    StampPageState& stamp = instance.Stamp;
    for (BYTE*& row : stamp.Ring) Release(row);
    Release(stamp.pPrevious);
    Release(stamp.pCurrent);
    Release(stamp.pNext);
    Release(stamp.pSegment);
    Release(stamp.pPacked);
    if (stamp.pEdges != nullptr) LocalFree(stamp.pEdges);
    stamp.pEdges = nullptr;
    stamp.EdgeCount = 0;
    stamp.RingRows = 0;
    stamp.RowsRead = 0;
    stamp.OutlineBuilt = 0;
    stamp.OutputStarted = 0;
}

}  // namespace orvale::render
