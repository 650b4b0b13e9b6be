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

// Spreads the row's errors with the shares still owed to a column kept in
// registers: a column of the current row gets its two shares before it is
// read, a column of the next and after-next rows is written once, when the
// pixel two ahead of it has given its share. Every slot ends with the value
// the shares added one by one would leave: next-row slots add to what they
// held, after-next slots past the first pixel start fresh.
template <const Kernel& K>
class ErrorSpreader {
public:
    ErrorSpreader(LONG x0, LONG* current, LONG* next, LONG* afterNext)
        : current_(current), next_(next), afterNext_(afterNext) {
        afterBehind2_ = afterNext[x0 - 2];
        afterBehind1_ = afterNext[x0 - 1];
        afterHere_ = afterNext[x0];
    }

    // The current row's value at `x` with every share that reached it.
    LONG Carried(LONG x) {
        const LONG value = current_[x] + aheadOwed1_;
        current_[x] = value;
        return value;
    }

    void Share(LONG error, LONG x) {
        const Shares& s = kShareTable<K>.ByError[error + kMaxError];
        aheadOwed1_ = aheadOwed2_ + s.Ahead[0];
        aheadOwed2_ = s.Ahead[1];
        next_[x - 2] += nextBehind2_ + s.Next[0];
        nextBehind2_ = nextBehind1_ + s.Next[1];
        nextBehind1_ = nextHere_ + s.Next[2];
        nextHere_ = nextAhead1_ + s.Next[3];
        nextAhead1_ = s.Next[4];
        afterNext_[x - 2] = afterBehind2_ + s.AfterNext[0];
        afterBehind2_ = afterBehind1_ + s.AfterNext[1];
        afterBehind1_ = afterHere_ + s.AfterNext[2];
        afterHere_ = afterAhead1_ + s.AfterNext[3];
        afterAhead1_ = s.AfterNext[4];
    }

    // Writes what is still owed once the pixel before `end` is done.
    void Flush(LONG end) {
        current_[end] += aheadOwed1_;
        current_[end + 1] += aheadOwed2_;
        next_[end - 2] += nextBehind2_;
        next_[end - 1] += nextBehind1_;
        next_[end] += nextHere_;
        next_[end + 1] += nextAhead1_;
        afterNext_[end - 2] = afterBehind2_;
        afterNext_[end - 1] = afterBehind1_;
        afterNext_[end] = afterHere_;
        afterNext_[end + 1] = afterAhead1_;
    }

private:
    LONG* current_;
    LONG* next_;
    LONG* afterNext_;
    LONG aheadOwed1_ = 0;  // to the current row's next pixel
    LONG aheadOwed2_ = 0;  // to the one after it
    // Owed to the next and after-next rows, from two behind the coming
    // pixel to one ahead of it.
    LONG nextBehind2_ = 0, nextBehind1_ = 0, nextHere_ = 0, nextAhead1_ = 0;
    LONG afterBehind2_, afterBehind1_, afterHere_, afterAhead1_ = 0;
};

template <const Kernel& K>
void ThreeRowDither(DitherState& state, BYTE* bits, const RowInput& in) {
    LONG* current = ErrorRow(state, state.Current);
    LONG* next = ErrorRow(state, state.Next);
    LONG* afterNext = ErrorRow(state, state.AfterNext);
    const LONG x0 = in.Start;
    const BYTE* p = in.Pixels;
    // A 24-bit row starts the next row's first slot fresh, an 8-bit row the
    // after-next row's.
    if (in.Kind == RowKind::Rgb) {
        next[x0] = 0;
    } else {
        afterNext[x0] = 0;
    }
    afterNext[x0 + 1] = 0;
    afterNext[x0 + 2] = 0;
    if (x0 >= in.Cx) {
        WriteBitRow(bits, x0, in.Cx, [](LONG) { return true; });
        return;
    }
    ErrorSpreader<K> spreader(x0, current, next, afterNext);
    if (in.Kind == RowKind::Rgb) {
        WriteBitRow(bits, x0, in.Cx, [&](LONG x) {
            // Pure white stays white and passes nothing on, whatever reached it.
            const bool pureWhite = IsWhitePixel(p, x);
            const LONG value = std::clamp<LONG>(PixelGrey(p, x) + spreader.Carried(x), 0, 255);
            LONG error;
            const bool white = Quantise(value, error) | pureWhite;
            spreader.Share(pureWhite ? 0 : error, x);
            return white;
        });
    } else {
        WriteBitRow(bits, x0, in.Cx, [&](LONG x) {
            const LONG value = p[x] + spreader.Carried(x);
            LONG error;
            const bool white = Quantise(std::clamp<LONG>(value, 0, 255), error);
            // Beyond either end the choice is plain and nothing is passed on.
            const bool inRange = static_cast<unsigned long>(value) <= 255;
            spreader.Share(inRange ? error : 0, x);
            return white;
        });
    }
    spreader.Flush(in.Cx);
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
