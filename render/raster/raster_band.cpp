// RenderBand: the band commands around the rows, the row order and numbering
// of both engraving directions, and the two paths that turn pixel rows into
// engraving rows: the basic path (plain, dithered or 3D rows, alternating
// direction) and the colour path (rows split into the colour passes).
#include "render/raster/raster_band.h"

#include "render/raster/bit_row_writer.h"
#include "render/raster/color_passes.h"
#include "render/device_instance.h"
#include "render/raster/dither.h"
#include "render/output_stream.h"
#include "render/raster/packbits.h"
#include "render/raster/raster_limits.h"
#include "render/raster/raster_row.h"
#include "render/stamp/stamp.h"

#include <algorithm>
#include <cstring>

namespace orvale::render {

namespace {

enum class RasterPath { Basic, Color, Stamp };

RasterPath ChoosePath(const JobRecord& record) {
    if (ColorMappingActive(record) && record.RasterStamp == 0 && record.Raster3D == 0) return RasterPath::Color;
    if (record.RasterStamp != 0) return RasterPath::Stamp;
    return RasterPath::Basic;
}

bool ResetsErrorDiffusion(LONG mode) {
    return mode == kDitherFloydSteinberg || mode == kDitherJarvis || mode == kDitherStucki;
}

void FailJob(DeviceInstance& instance, DWORD error) {
    MarkJobFailed(instance, error);
    SetLastError(error);
}

// The band's rows in the order they are engraved, with the row numbers they
// are sent with: top-down band top + j, bottom-up band top + cy - j.
class BandWalk {
public:
    BandWalk(const DeviceInstance& instance, const SURFOBJ& surface)
        : scan0_(static_cast<const BYTE*>(surface.pvScan0)),
          delta_(surface.lDelta),
          cy_(surface.sizlBitmap.cy),
          top_(instance.Band.BandTop),
          bottomUp_(instance.Band.BottomUp != 0) {}

    LONG Rows() const { return scan0_ == nullptr || cy_ < 0 ? 0 : cy_; }
    const BYTE* Pixels(LONG j) const {
        const LONG y = bottomUp_ ? cy_ - 1 - j : j;
        return scan0_ + static_cast<std::ptrdiff_t>(y) * delta_;
    }
    LONG RowNumber(LONG j) const { return bottomUp_ ? top_ + cy_ - j : top_ + j; }

private:
    const BYTE* scan0_;
    LONG delta_;
    LONG cy_;
    LONG top_;
    bool bottomUp_;
};

// The span of a bit row: the bytes from the first to the last that is not
// all white. FALSE for a blank row.
bool FindBitSpan(const BYTE* bits, LONG bytes, LONG& first, LONG& count) {
    first = FirstNonWhiteByte(bits, bytes);
    if (first == bytes) return false;
    count = LastNonWhiteByte(bits, bytes) - first + 1;
    return true;
}

// Bit rows are sent with 1 = fire; right to left the bytes come in reverse
// order, the bits inside each keep theirs.
void CopyInverted(const BYTE* from, LONG count, BYTE* to, LONG direction) {
    if (direction == 0) {
        for (LONG i = 0; i < count; ++i) to[i] = static_cast<BYTE>(~from[i]);
    } else {
        for (LONG i = 0; i < count; ++i) to[i] = static_cast<BYTE>(~from[count - 1 - i]);
    }
}

// Every sent row widens the box on both sides, whatever its direction: the
// box is what centring centres, and taking the right edge from the
// right-to-left rows alone would leave a single row (or a page whose widest
// rows run left to right) narrower than what is engraved.
void GrowRasterBox(DeviceInstance& instance, LONG left, LONG right, LONG row) {
    if (!instance.Record.CenterEngraving) return;
    BoundingBox& box = instance.RasterBox;
    box.MinX = std::min(box.MinX, left);
    box.MaxX = std::max(box.MaxX, right);
    box.MinY = std::min(box.MinY, row);
    box.MaxY = std::max(box.MaxY, row);
}

// 3D rows: the span of non-zero depth bytes, reversed in place for a row
// sent right to left. FALSE for a blank row.
bool DepthSpan(BYTE* depth, LONG cx, LONG direction, LONG& first, LONG& count) {
    LONG begin = 0;
    while (begin < cx && depth[begin] == 0) ++begin;
    if (begin == cx) return false;
    LONG end = cx;
    while (depth[end - 1] == 0) --end;
    first = begin;
    count = end - begin;
    if (direction != 0) std::reverse(depth + begin, depth + end);
    return true;
}

void RenderBasicRow(DeviceInstance& instance, const BYTE* rgb, LONG cx, LONG rowNumber) {
    RasterState& raster = instance.Raster;
    const JobRecord& record = instance.Record;
    LONG first = 0;
    LONG count = 0;
    const BYTE* span;
    LONG left;
    LONG right;
    if (record.Raster3D) {
        DepthRow(raster.pRow, rgb, cx);
        if (!DepthSpan(raster.pRow, cx, raster.Direction, first, count)) return;
        span = raster.pRow + first;
        left = first;
        right = first + count;
    } else {
        ConvertRowRgb(raster.Dither, record.DitherMode, raster.pRow, rgb, cx);
        if (!FindBitSpan(raster.pRow, (cx + 7) / 8, first, count)) return;
        CopyInverted(raster.pRow + first, count, raster.pOutputRow, raster.Direction);
        span = raster.pOutputRow;
        left = first * 8;
        right = (first + count) * 8;
    }
    const LONG packed = PackBitsEncode(span, count, raster.pPackedRow);
    WriteRasterRow(instance, rowNumber, left, count, raster.Direction, raster.pPackedRow, packed);
    GrowRasterBox(instance, left, right, rowNumber);
    raster.Direction ^= 1;
}

// The pass that takes a pixel: the first colour-map entry of exactly its
// colour, else the last pass.
class PassMatcher {
public:
    explicit PassMatcher(const JobRecord& record, LONG colors) : record_(record), colors_(colors) {}

    LONG PassOf(const BYTE* px) {
        const DWORD color = static_cast<DWORD>(px[0]) | static_cast<DWORD>(px[1]) << 8 | static_cast<DWORD>(px[2]) << 16;
        if (color == lastColor_) return lastPass_;
        LONG pass = colors_;
        for (LONG m = 0; m < colors_; ++m) {
            const ColorMapEntry& e = record_.ColorMap[m];
            if (e.Red == px[0] && e.Green == px[1] && e.Blue == px[2]) {
                pass = m;
                break;
            }
        }
        lastColor_ = color;
        lastPass_ = pass;
        return pass;
    }

private:
    const JobRecord& record_;
    LONG colors_;
    DWORD lastColor_ = 0xFFFFFFFFu;  // no pixel has this value
    LONG lastPass_ = 0;
};

// The pass's row for the current row; all white until a pixel falls to it.
BYTE* UsePassRow(ColorPass& pass, LONG cx) {
    if (!pass.Used) {
        std::memset(pass.pRow, 0xFF, static_cast<std::size_t>(cx));
        pass.Used = TRUE;
    }
    return pass.pRow;
}

void SortRowIntoPasses(DeviceInstance& instance, const BYTE* rgb, LONG cx) {
    ColorPassTable& table = instance.Passes;
    const LONG colors = table.Count - 1;
    for (LONG p = 0; p < table.Count; ++p) table.Pass[p].Used = FALSE;
    const LONG start = FirstNonWhiteByte(rgb, 3 * cx) / 3;
    PassMatcher matcher(instance.Record, colors);
    for (LONG x = start; x < cx; ++x) {
        const BYTE* px = rgb + 3 * x;
        // White is never engraved, not even by an entry of white: it stays
        // background in the last pass.
        const bool white = (px[0] & px[1] & px[2]) == 255;
        const LONG p = white ? colors : matcher.PassOf(px);
        if (p < colors) {
            UsePassRow(table.Pass[p], cx)[x] = 0;
        } else {
            // The pixel's grey, so that the job's DitherMode dithers what no
            // entry takes as it does without colour mapping (the plain test
            // still fires every pixel that is not white).
            UsePassRow(table.Pass[colors], cx)[x] = white ? 255 : GreyValue(px[0], px[1], px[2]);
        }
    }
}

void SendPassRow(DeviceInstance& instance, LONG p, LONG cx, LONG rowNumber) {
    RasterState& raster = instance.Raster;
    ColorPass& pass = instance.Passes.Pass[p];
    ConvertRowGray(raster.Dither, instance.Record.DitherMode, raster.pRow, pass.pRow, cx);
    LONG first = 0;
    LONG count = 0;
    if (!FindBitSpan(raster.pRow, (cx + 7) / 8, first, count)) return;
    CopyInverted(raster.pRow + first, count, raster.pOutputRow, pass.Direction);
    const LONG packed = PackBitsEncode(raster.pOutputRow, count, raster.pPackedRow);
    if (p == 0) {
        WriteRasterRow(instance, rowNumber, first * 8, count, pass.Direction, raster.pPackedRow, packed);
        ++pass.Rows;
    } else if (pass.HasFile && !pass.WriteFailed) {
        SetLastError(ERROR_SUCCESS);
        const LONG written =
            WriteRasterRow(pass.File, rowNumber, first * 8, count, pass.Direction, raster.pPackedRow, packed);
        if (written >= 0) {
            ++pass.Rows;
            pass.Written += static_cast<ULONGLONG>(written);
        } else {
            // Only whole rows are replayed: a row cut short would turn what
            // follows it into row data. A pass that lost rows fails the job.
            pass.WriteFailed = TRUE;
            FailJob(instance, GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT);
        }
    }
    GrowRasterBox(instance, first * 8, (first + count) * 8, rowNumber);
    pass.Direction ^= 1;
}

}  // namespace

void RenderBand(DeviceInstance& instance, SURFOBJ* pso) {
    const JobRecord& record = instance.Record;
    if (record.JobType == kJobVector) return;  // a vector job sends no raster
    if (JobHasFailed(instance)) return;        // nothing more reaches the job
    if (pso->sizlBitmap.cx > kMaxRowPixels) {
        // Wider than any row buffer: refused as a whole rather than cut.
        FailJob(instance, ERROR_INVALID_PARAMETER);
        return;
    }
    if (!AcquireRasterBuffers(instance)) {
        FailJob(instance, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }

    WriteFormatted(&instance, "\x1b&y#dO", instance.Band.BottomUp != 0 ? 1 : 0);
    WriteText(&instance, "\x1b*r1A");
    if (ResetsErrorDiffusion(record.DitherMode)) ResetDitherState(instance.Raster.Dither);
    switch (ChoosePath(record)) {
    case RasterPath::Color:
        // The colour passes are closed at the page end.
        RenderColorRows(instance, pso);
        return;
    case RasterPath::Stamp:
        StampBand(instance, pso);
        break;
    case RasterPath::Basic:
        RenderBasicRows(instance, pso);
        break;
    }
    WriteText(&instance, "\x1b*rC");
}

void RenderBasicRows(DeviceInstance& instance, SURFOBJ* pso) {
    const BandWalk walk(instance, *pso);
    const LONG cx = pso->sizlBitmap.cx;
    if (cx <= 0) return;
    for (LONG j = 0; j < walk.Rows(); ++j) RenderBasicRow(instance, walk.Pixels(j), cx, walk.RowNumber(j));
}

void RenderColorRows(DeviceInstance& instance, SURFOBJ* pso) {
    ColorPassTable& table = instance.Passes;
    const LONG cx = pso->sizlBitmap.cx;
    if (cx <= 0 || table.Count == 0) return;
    if (cx > table.RowLength) {
        FailJob(instance, ERROR_INVALID_PARAMETER);
        return;
    }
    const BandWalk walk(instance, *pso);
    const LONG mode = instance.Record.DitherMode;
    for (LONG j = 0; j < walk.Rows(); ++j) {
        // All passes of a row share one dither state.
        AdvanceDitherRow(instance.Raster.Dither, mode);
        SortRowIntoPasses(instance, walk.Pixels(j), cx);
        for (LONG p = 0; p < table.Count; ++p) {
            if (table.Pass[p].Used) SendPassRow(instance, p, cx, walk.RowNumber(j));
        }
    }
}

}  // namespace orvale::render
