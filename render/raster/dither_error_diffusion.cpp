// The error-diffusion dithers: "Floyd Steinberg" over two error rows
// indexed from the row's end, "Jarvis" and "Stucki" over three rows indexed
// from its start. Each pixel is quantised at 128 and its error shared out
// to neighbours that are not processed yet.
#include "render/raster/dither.h"

#include "render/raster/bit_row_writer.h"
#include "render/raster/raster_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// What a pixel passes on is decided by the value it is quantised from: its
// grey or 8-bit value plus the error carried to it. Above 255 it is white and
// below 0 it fires, both with no error (the 24-bit rows limit the value to
// 0..255 first, which comes to the same); in between it is quantised at 128,
// so every error lies in -127..127.
constexpr LONG kMaxError = 127;

constexpr LONG ErrorOf(LONG value) {
    if (value < 0 || value > 255) return 0;
    return value >= 128 ? value - 255 : value;
}

// The next and after-next rows' shares owed to four columns, from two behind
// the coming pixel to one ahead of it, as (next, after-next) pairs of 16-bit
// lanes. A column is owed by at most five pixels, so the sums stay far
// inside 16 bits; the error rows themselves stay 32-bit.
using OwedLanes = std::int16_t __attribute__((vector_size(16)));
using OwedPairs = std::int32_t __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a pair's next-row lane is its low half");

inline OwedLanes LoadLanes(const std::int16_t* lanes) {
    OwedLanes loaded;
    std::memcpy(&loaded, lanes, sizeof loaded);
    return loaded;
}

// Both kernels are symmetric: the shares two ahead are those two behind.
constexpr bool Symmetric(const Kernel& k) { return k.Next[0] == k.Next[4] && k.AfterNext[0] == k.AfterNext[4]; }

// One column on: the pair of the column behind leaves, and the pair two
// ahead of the pixel enters, equal to the pair two behind it.
inline OwedLanes ShiftOneColumn(OwedLanes owed, OwedLanes shares) {
    return __builtin_shufflevector(owed, OwedLanes{}, 2, 3, 4, 5, 6, 7, 8, 9) +
           __builtin_shufflevector(shares, OwedLanes{}, 8, 8, 8, 8, 8, 8, 0, 1);
}

// Shares truncate towards zero, each on its own. They are looked up by the
// quantised-from value rather than by the error, which keeps the path from
// one pixel's value to the next pixel's to one load and one add.
template <const Kernel& K>
struct ShareTable {
    static_assert(Symmetric(K));
    // The largest share to the pixel ahead.
    static constexpr LONG kReach = kMaxError * K.Ahead[0] / K.Divisor;
    // Before the share of the pixel just done is added, a value is limited
    // to Low..High: below, it is below 0 with any share, above, above 255
    // (a pure white 24-bit pixel is given High). Errors carried to a pixel
    // stay well inside the limits, so limiting is the rare case.
    static constexpr LONG kLow = -128;
    static constexpr LONG kHigh = 383;
    static_assert(kLow + kReach < 0 && kHigh - kReach > 255);
    static constexpr LONG kFirst = kLow - kReach;
    static constexpr LONG kCount = kHigh + kReach - kFirst + 1;

    struct SameRow {
        std::int16_t Ahead[2];  // to the pixels one and two ahead
        bool White;             // the pixel's bit
        BYTE Unused[3];
    };

    SameRow Same[kCount];
    // Columns two behind to one ahead, in OwedLanes order.
    struct alignas(16) RowShares {
        std::int16_t Columns[8];
    } Rows[kCount];
};

template <const Kernel& K>
constexpr ShareTable<K> MakeShareTable() {
    using Table = ShareTable<K>;
    Table table{};
    for (LONG i = 0; i < Table::kCount; ++i) {
        const LONG value = Table::kFirst + i;
        const LONG e = ErrorOf(value);
        for (int d = 0; d < 2; ++d) table.Same[i].Ahead[d] = static_cast<std::int16_t>(e * K.Ahead[d] / K.Divisor);
        table.Same[i].White = value >= 128;
        for (int d = 0; d < 4; ++d) {
            table.Rows[i].Columns[2 * d] = static_cast<std::int16_t>(e * K.Next[d] / K.Divisor);
            table.Rows[i].Columns[2 * d + 1] = static_cast<std::int16_t>(e * K.AfterNext[d] / K.Divisor);
        }
    }
    return table;
}

template <const Kernel& K>
inline constexpr ShareTable<K> kShareTable = MakeShareTable<K>();

// The shares still owed to a column are carried in registers: a column of
// the current row gets its two shares before it is read, a column of the
// next and after-next rows is written once, when the pixel two ahead of it
// has given its share. Every slot ends with the value the shares added one
// by one would leave: next-row slots add to what they held, after-next
// slots past the first pixel start fresh.
template <const Kernel& K, RowKind Kind>
void ThreeRowDitherOfKind(DitherState& state, BYTE* bits, const RowInput& in) {
    using Table = ShareTable<K>;
    const Table& table = kShareTable<K>;
    LONG* current = ErrorRow(state, state.Current);
    LONG* next = ErrorRow(state, state.Next);
    LONG* afterNext = ErrorRow(state, state.AfterNext);
    const LONG x0 = in.Start;
    const LONG cx = in.Cx;
    const BYTE* p = in.Pixels;
    constexpr bool rgb = Kind == RowKind::Rgb;
    // A 24-bit row starts the next row's first slot fresh, an 8-bit row the
    // after-next row's.
    if constexpr (rgb) {
        next[x0] = 0;
    } else {
        afterNext[x0] = 0;
    }
    afterNext[x0 + 1] = 0;
    afterNext[x0 + 2] = 0;
    if (x0 >= cx) {
        WriteBitRow(bits, x0, cx, [](LONG) { return true; });
        return;
    }
    // The after-next slots up to the first pixel's own are added to, not
    // started fresh: the loop stores the shares alone, and what they held
    // is added back at the end.
    const LONG held[3] = {afterNext[x0 - 2], afterNext[x0 - 1], afterNext[x0]};
    std::ptrdiff_t near = 0;     // owed to this pixel by the one behind
    std::ptrdiff_t far = 0;      // owed to it by the one two behind
    std::ptrdiff_t farNext = 0;  // owed to the pixel ahead by the one behind
    OwedLanes owed{};
    // Inlined, so that the owed shares stay in registers.
    WriteBitRow(bits, x0, cx, [&](LONG x) __attribute__((always_inline)) {
        const std::ptrdiff_t carried = current[x] + far;
        std::ptrdiff_t limited;
        if constexpr (rgb) {
            // Pure white stays white and passes nothing on, whatever reached it.
            limited = IsWhitePixel(p, x) ? Table::kHigh : PixelGrey(p, x) + carried;
        } else {
            limited = p[x] + carried;
        }
        if (__builtin_expect(static_cast<std::size_t>(limited - Table::kLow) > Table::kHigh - Table::kLow, 0)) {
            limited = std::clamp<std::ptrdiff_t>(limited, Table::kLow, Table::kHigh);
        }
        const std::ptrdiff_t value = limited + near;
        current[x] = static_cast<LONG>(carried + near);
        const std::ptrdiff_t i = value - Table::kFirst;
        const auto& same = table.Same[i];
        near = same.Ahead[0];
        far = farNext;
        farNext = same.Ahead[1];
        const OwedLanes shares = LoadLanes(table.Rows[i].Columns);
        const OwedLanes shared = owed + shares;
        const std::int32_t pair = reinterpret_cast<OwedPairs>(shared)[0];
        next[x - 2] += static_cast<std::int16_t>(pair);
        afterNext[x - 2] = pair >> 16;
        owed = ShiftOneColumn(shared, shares);
        return same.White;
    });
    current[cx] += static_cast<LONG>(near + far);
    current[cx + 1] += static_cast<LONG>(farNext);
    for (LONG d = 0; d < 4; ++d) {
        next[cx - 2 + d] += owed[2 * d];
        afterNext[cx - 2 + d] = owed[2 * d + 1];
    }
    for (LONG d = 0; d < 3; ++d) afterNext[x0 - 2 + d] += held[d];
}

// One loop for each kind of row, so that neither carries the other's tests.
template <const Kernel& K>
void ThreeRowDither(DitherState& state, BYTE* bits, const RowInput& in) {
    if (in.Kind == RowKind::Rgb) {
        ThreeRowDitherOfKind<K, RowKind::Rgb>(state, bits, in);
    } else {
        ThreeRowDitherOfKind<K, RowKind::Gray>(state, bits, in);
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
    // Inlined, so that the carried share stays in a register.
    WriteBitRow(bits, in.Start, cx, [&](LONG x) __attribute__((always_inline)) {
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
