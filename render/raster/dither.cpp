// The dispatch of the row conversions by DitherMode, the leading-white frame
// they share, the plain test and the dither state's advance and reset.
#include "render/raster/dither.h"

#include "common/record.h"
#include "render/raster/bit_row_writer.h"
#include "render/raster/raster_limits.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvale::render {

using namespace orvale::common;

namespace {

// Leading white pixels are skipped in bulk: a 24-bit pixel is white exactly
// when its three bytes are 0xFF, so the first pixel that is not holds the
// first byte that is not.
LONG LeadingWhite(RowKind kind, const BYTE* pixels, LONG cx) {
    if (kind == RowKind::Gray) return FirstNonWhiteByte(pixels, cx);
    return FirstNonWhiteByte(pixels, 3 * cx) / 3;
}

bool PlainWhite(const BYTE* pixels, LONG x) {
    const BYTE* px = pixels + 3 * x;
    return (px[0] & px[1] & px[2]) == 255;
}

#if defined(__SSE2__)
// The white bits of four pixels, most significant first, from the twelve
// "byte is 0xFF" flags of their bytes.
constexpr std::array<BYTE, 4096> MakeQuadTable() {
    std::array<BYTE, 4096> table{};
    for (unsigned flags = 0; flags < 4096; ++flags) {
        unsigned bits = 0;
        for (unsigned i = 0; i < 4; ++i) bits = (bits << 1) | (((flags >> (3 * i)) & 7u) == 7u ? 1u : 0u);
        table[flags] = static_cast<BYTE>(bits);
    }
    return table;
}
constexpr std::array<BYTE, 4096> kQuadWhite = MakeQuadTable();

// Eight pixels (24 bytes) at once: which bytes are 0xFF, then which pixels
// have all three.
void PlainRgbRow(BYTE* bits, const BYTE* pixels, LONG cx) {
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    LONG x = 0;
    for (; x + 8 <= cx; x += 8) {
        const BYTE* p = pixels + 3 * x;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
        const unsigned flags = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, ones))) |
                               (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, ones))) & 0xFFu) << 16;
        *bits++ = static_cast<BYTE>(kQuadWhite[flags & 0xFFF] << 4 | kQuadWhite[flags >> 12]);
    }
    if (x < cx) {
        unsigned acc = 0xFF;
        for (LONG i = x; i < cx; ++i) {
            if (!PlainWhite(pixels, i)) acc &= ~(0x80u >> (i - x));
        }
        *bits = static_cast<BYTE>(acc);
    }
}
#else
void PlainRgbRow(BYTE* bits, const BYTE* pixels, LONG cx) {
    WriteBitRow(bits, 0, cx, [pixels](LONG x) { return PlainWhite(pixels, x); });
}
#endif

// The plain test needs no leading-white frame: white pixels give 1 bits
// wherever they are.
void PlainRow(BYTE* bits, const RowInput& in) {
    if (in.Kind == RowKind::Gray) {
        WriteBitRow(bits, in.Start, in.Cx, [p = in.Pixels](LONG x) { return p[x] == 255; });
    } else {
        PlainRgbRow(bits, in.Pixels, in.Cx);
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

}  // namespace orvale::render
