// The dispatch of the row conversions by DitherMode, the leading-white frame
// they share, the plain test and the dither state's advance and reset.
#include "render/dither.h"

#include "common/record.h"
#include "render/bit_row_writer.h"
#include "render/raster_limits.h"

#include <algorithm>
#include <utility>

namespace {

// Leading white pixels are skipped in bulk: a 24-bit pixel is white exactly
// when its three bytes are 0xFF, so the first pixel that is not holds the
// first byte that is not.
LONG LeadingWhite(RowKind kind, const BYTE* pixels, LONG cx) {
    if (kind == RowKind::Gray) return FirstNonWhiteByte(pixels, cx);
    return FirstNonWhiteByte(pixels, 3 * cx) / 3;
}

void PlainRow(BYTE* bits, const RowInput& in) {
    if (in.Kind == RowKind::Gray) {
        WriteBitRow(bits, in.Start, in.Cx, [p = in.Pixels](LONG x) { return p[x] == 255; });
    } else {
        WriteBitRow(bits, in.Start, in.Cx, [p = in.Pixels](LONG x) {
            const BYTE* px = p + 3 * x;
            return (px[0] & px[1] & px[2]) == 255;
        });
    }
}

bool IsOrdered(LONG mode) { return mode == kDitherStandard || mode == kDitherBrighten || mode == kDitherLowRes; }

void ConvertRow(DitherState& state, LONG mode, BYTE* bits, const RowInput& input) {
    if (input.Start == input.Cx) {
        std::fill_n(bits, (input.Cx + 7) / 8, BYTE{0xFF});
        return;
    }
    switch (mode) {
    case kDitherStandard:
    case kDitherBrighten:
    case kDitherLowRes:
        OrderedRow(mode, OrderedDitherRow(), bits, input);
        return;
    case kDitherFloydSteinberg:
        FloydSteinbergRow(state, bits, input);
        return;
    case kDitherJarvis:
        JarvisRow(state, bits, input);
        return;
    case kDitherStucki:
        StuckiRow(state, bits, input);
        return;
    default:
        // Mode 0, and any value the record's validation would have refused.
        PlainRow(bits, input);
        return;
    }
}

}  // namespace

void ConvertRowRgb(DitherState& state, LONG mode, BYTE* bits, const BYTE* rgb, LONG cx) {
    const RowInput input{RowKind::Rgb, rgb, cx, LeadingWhite(RowKind::Rgb, rgb, cx)};
    ConvertRow(state, mode, bits, input);
    // Every 24-bit row moves the dither on, an all-white one too.
    AdvanceDitherRow(state, mode);
}

void ConvertRowGray(DitherState& state, LONG mode, BYTE* bits, const BYTE* gray, LONG cx) {
    const RowInput input{RowKind::Gray, gray, cx, LeadingWhite(RowKind::Gray, gray, cx)};
    ConvertRow(state, mode, bits, input);
}

void AdvanceDitherRow(DitherState& state, LONG mode) {
    if (IsOrdered(mode)) {
        AdvanceOrderedRow();
    } else if (mode == kDitherFloydSteinberg) {
        std::swap(state.Current, state.Next);
    } else if (mode == kDitherJarvis || mode == kDitherStucki) {
        const LONG oldCurrent = state.Current;
        state.Current = state.Next;
        state.Next = state.AfterNext;
        state.AfterNext = oldCurrent;
    }
}

void ResetDitherState(DitherState& state) {
    state.Current = 0;
    state.Next = 1;
    state.AfterNext = 2;
    if (state.pErrorRows != nullptr) std::fill_n(state.pErrorRows, 3 * kErrorRowLength, LONG{0});
}
