// The error-diffusion dithers: "Floyd Steinberg" over two error rows
// indexed from the row's end, "Jarvis" and "Stucki" over three rows indexed
// from its start. Each pixel is quantised at 128 and its error shared out
// to neighbours that are not processed yet.
#include "render/raster/dither.h"

#include "render/raster/bit_row_writer.h"
#include "render/raster/raster_limits.h"

#include <algorithm>

namespace orvale::render {

namespace {

LONG* ErrorRow(DitherState& state, LONG role) { return state.pErrorRows + role * kErrorRowLength + kErrorRowMargin; }

// Quantises at 128; `error` gets what the choice left over. Dithered
// output is unpredictable by nature, so no branch.
inline bool Quantise(LONG value, LONG& error) {
    const bool white = value >= 128;
    error = value - (white ? 255 : 0);
    return white;
}

inline LONG PixelGrey(const BYTE* pixels, LONG x) {
    const BYTE* px = pixels + 3 * x;
    return GreyValue(px[0], px[1], px[2]);
}

inline bool IsWhitePixel(const BYTE* pixels, LONG x) {
    const BYTE* px = pixels + 3 * x;
    return (px[0] & px[1] & px[2]) == 255;
}

// Weights of the kernels from two behind to two ahead; the same row has
// only the two ahead.
struct Kernel {
    LONG Divisor;
    LONG Ahead[2];
    LONG Next[5];
    LONG AfterNext[5];
};

constexpr Kernel kJarvis{48, {7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}};
constexpr Kernel kStucki{42, {8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}};

// Every error a quantised pixel can leave lies in -127..127 (the value is
// 0..255 when quantised, and 0 otherwise), so each kernel's twelve shares
// are looked up instead of divided out.
constexpr LONG kMaxError = 127;

struct Shares {
    LONG Ahead[2];
    LONG Next[5];
    LONG AfterNext[5];
};

struct ShareTable {
    Shares ByError[2 * kMaxError + 1];
};

// Shares truncate towards zero, each on its own.
template <const Kernel& K>
constexpr ShareTable MakeShareTable() {
    ShareTable table{};
    for (LONG e = -kMaxError; e <= kMaxError; ++e) {
        Shares& s = table.ByError[e + kMaxError];
        for (int d = 0; d < 2; ++d) s.Ahead[d] = e * K.Ahead[d] / K.Divisor;
        for (int d = 0; d < 5; ++d) s.Next[d] = e * K.Next[d] / K.Divisor;
        for (int d = 0; d < 5; ++d) s.AfterNext[d] = e * K.AfterNext[d] / K.Divisor;
    }
    return table;
}

template <const Kernel& K>
inline constexpr ShareTable kShareTable = MakeShareTable<K>();

// The after-next row's value two ahead is stored, which starts that slot
// fresh; all others are added.
template <const Kernel& K>
inline void ShareError(LONG error, LONG x, LONG* current, LONG* next, LONG* afterNext) {
    const Shares& s = kShareTable<K>.ByError[error + kMaxError];
    current[x + 1] += s.Ahead[0];
    current[x + 2] += s.Ahead[1];
    for (LONG d = 0; d < 5; ++d) next[x - 2 + d] += s.Next[d];
    for (LONG d = 0; d < 4; ++d) afterNext[x - 2 + d] += s.AfterNext[d];
    afterNext[x + 2] = s.AfterNext[4];
}

template <const Kernel& K>
void ThreeRowDither(DitherState& state, BYTE* bits, const RowInput& in) {
    LONG* current = ErrorRow(state, state.Current);
    LONG* next = ErrorRow(state, state.Next);
    LONG* afterNext = ErrorRow(state, state.AfterNext);
    const LONG x0 = in.Start;
    const BYTE* p = in.Pixels;
    if (in.Kind == RowKind::Rgb) {
        next[x0] = 0;
        afterNext[x0 + 1] = 0;
        afterNext[x0 + 2] = 0;
        WriteBitRow(bits, x0, in.Cx, [&](LONG x) {
            LONG error = 0;
            bool white = true;
            // Pure white stays white and passes nothing on, whatever reached it.
            if (!IsWhitePixel(p, x)) {
                LONG value = PixelGrey(p, x) + current[x];
                value = std::clamp<LONG>(value, 0, 255);
                white = Quantise(value, error);
            }
            ShareError<K>(error, x, current, next, afterNext);
            return white;
        });
    } else {
        afterNext[x0] = 0;
        afterNext[x0 + 1] = 0;
        afterNext[x0 + 2] = 0;
        WriteBitRow(bits, x0, in.Cx, [&](LONG x) {
            const LONG value = p[x] + current[x];
            LONG error = 0;
            bool white;
            if (value > 255) {
                white = true;
            } else if (value < 0) {
                white = false;
            } else {
                white = Quantise(value, error);
            }
            ShareError<K>(error, x, current, next, afterNext);
            return white;
        });
    }
}

}  // namespace

void FloydSteinbergRow(DitherState& state, BYTE* bits, const RowInput& in) {
    LONG* current = ErrorRow(state, state.Current);
    LONG* next = ErrorRow(state, state.Next);
    const LONG cx = in.Cx;
    const BYTE* p = in.Pixels;
    const bool gray = in.Kind == RowKind::Gray;
    // The rows are indexed by k = cx - x; the slot one column behind the
    // first pixel keeps what it held.
    next[cx - in.Start] = 0;
    LONG carried = 0;  // the same-row share for the pixel ahead
    WriteBitRow(bits, in.Start, cx, [&](LONG x) {
        if (gray && p[x] == 255) return true;  // the carried share waits
        const LONG k = cx - x;
        const LONG value = (gray ? p[x] : PixelGrey(p, x)) + current[k] + carried;
        LONG error;
        const bool white = Quantise(value, error);
        const LONG ahead = (error * 7) >> 4;
        const LONG below = (error * 5) >> 4;
        const LONG behindBelow = (error * 3) >> 4;
        carried = ahead;
        next[k + 1] += behindBelow;
        next[k] += below;
        next[k - 1] = error - ahead - below - behindBelow;
        return white;
    });
}

void JarvisRow(DitherState& state, BYTE* bits, const RowInput& input) { ThreeRowDither<kJarvis>(state, bits, input); }

void StuckiRow(DitherState& state, BYTE* bits, const RowInput& input) { ThreeRowDither<kStucki>(state, bits, input); }

}  // namespace orvale::render
