// StampRow: every standing pixel of a row lowers the levels around it in the
// ring to the ramp of its distance (a square measure: the larger of the row
// and column distances), then stands itself at level 0. Only the sides of
// the pixel that face white pixels are stamped; a standing neighbour stamps
// its own side.
#include "render/stamp/stamp.h"

#include <algorithm>

namespace orvale::render {

namespace {

bool White(const BYTE* bits, LONG x) { return (bits[x >> 3] & (0x80u >> (x & 7))) != 0; }

// Rows already read lie behind the pixel (above it top-down, below it
// bottom-up), rows still to come ahead of it. Each side reaches at most S
// rows. The page's first row read (row 0 top-down, row H bottom-up, where
// rows are numbered 1 .. H) takes no shoulder from the rows after it.
struct RowReach {
    LONG Back;   // k < Back for the back rows
    LONG Ahead;  // k < Ahead for the ahead rows
    LONG Step;   // +1 top-down: the ahead row at distance k is w + k
};

RowReach ReachOf(const StampPageState& stamp, LONG w) {
    const LONG s = stamp.Shoulder;
    const LONG h = stamp.PageHeight;
    if (stamp.BottomUp) {
        return {std::max<LONG>(0, std::min(s, h - w)), std::max<LONG>(0, std::min(w, s)), -1};
    }
    return {std::max<LONG>(0, std::min(w, s)), std::max<LONG>(0, std::min(s, h - w)), 1};
}

class ShoulderStamp {
public:
    ShoulderStamp(StampPageState& stamp, LONG w) : stamp_(stamp), w_(w), reach_(ReachOf(stamp, w)) {}

    void Pixel(LONG x, bool back, bool left, bool right, bool ahead) {
        if (back)
            for (LONG k = 0; k < reach_.Back; ++k) Lower(BackRow(k), x, stamp_.Ramp[k]);
        if (ahead)
            for (LONG k = 0; k < reach_.Ahead; ++k) Lower(AheadRow(k), x, stamp_.Ramp[k]);
        // A side reaches S columns. Leftwards it stops short of column 0;
        // rightwards, when S columns would pass the row's end, it stops
        // short of the last column.
        if (left) Side(x, -1, std::min(x, stamp_.Shoulder), back && w_ > 0 ? 1 : reach_.Back, ahead);
        if (right) Side(x, 1, RightColumns(x), back ? 0 : reach_.Back, ahead);
        if (BYTE* row = Ring(w_)) row[x] = 0;
    }

private:
    LONG RightColumns(LONG x) const {
        const LONG cx = stamp_.Width;
        const LONG last = x + stamp_.Shoulder > cx ? cx - 1 : x + stamp_.Shoulder;
        return std::max<LONG>(0, last - x);
    }

    // Columns x + direction x c for c < columns: row w with ramp[c], the back
    // rows from `firstBack` on and the ahead rows from 1 on with the corner
    // table.
    void Side(LONG x, LONG direction, LONG columns, LONG firstBack, bool ahead) {
        if (BYTE* row = Ring(w_))
            for (LONG c = 0; c < columns; ++c) Lower(row, x + direction * c, stamp_.Ramp[c]);
        for (LONG k = firstBack; k < reach_.Back; ++k) Corner(BackRow(k), x, direction, columns, k);
        if (ahead)
            for (LONG k = 1; k < reach_.Ahead; ++k) Corner(AheadRow(k), x, direction, columns, k);
    }

    void Corner(BYTE* row, LONG x, LONG direction, LONG columns, LONG k) {
        if (row == nullptr) return;
        for (LONG c = 0; c < columns; ++c) Lower(row, x + direction * c, stamp_.Corner[c][k]);
    }

    static void Lower(BYTE* row, LONG x, BYTE value) {
        if (row != nullptr && row[x] > value) row[x] = value;
    }

    BYTE* BackRow(LONG k) const { return Ring(w_ - reach_.Step * k); }
    BYTE* AheadRow(LONG k) const { return Ring(w_ + reach_.Step * k); }
    BYTE* Ring(LONG n) const { return n < 0 ? nullptr : stamp_.Ring[n % stamp_.RingRows]; }

    StampPageState& stamp_;
    LONG w_;
    RowReach reach_;
};

}  // namespace

void StampRow(StampPageState& stamp, BYTE* bits, LONG w, const BYTE* next) {
    const LONG cx = stamp.Width;
    const LONG bytes = (cx + 7) / 8;
    ShoulderStamp shoulder(stamp, w);
    BYTE before = 0xFF;  // the previous byte as it was read
    for (LONG b = 0; b < bytes; ++b) {
        const BYTE original = bits[b];
        if (original == 0xFF) {
            before = original;
            continue;
        }
        bits[b] = 0xFF;
        for (LONG bit = 0; bit < 8; ++bit) {
            const LONG x = b * 8 + bit;
            if (x >= cx || (original & (0x80u >> bit)) != 0) continue;
            const bool back = White(stamp.pPrevious, x);
            // The first pixel of the row counts as having a standing
            // neighbour on its left; past the row's end all is white.
            const bool left = x > 0 && (bit > 0 ? (original & (0x80u >> (bit - 1))) != 0 : (before & 1u) != 0);
            const bool right = x + 1 >= cx || (bit < 7 ? (original & (0x80u >> (bit + 1))) != 0 : White(bits, x + 1));
            const bool ahead = next == nullptr || White(next, x);
            shoulder.Pixel(x, back, left, right, ahead);
        }
        before = original;
    }
}

}  // namespace orvale::render
