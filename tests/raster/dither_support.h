// Rows and dither states for the tests of the row conversions.
#pragma once

#include "render/raster/dither.h"
#include "render/raster/raster_limits.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

using namespace orvale::render;

namespace orvale::test {

using Bytes = std::vector<BYTE>;

struct Rgb {
    BYTE r, g, b;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGrey128{129, 128, 128};  // grey value exactly 128

inline Bytes RgbRow(std::initializer_list<Rgb> pixels) {
    Bytes row;
    for (const Rgb& p : pixels) row.insert(row.end(), {p.r, p.g, p.b});
    return row;
}

inline Bytes RgbRow(Rgb pixel, std::size_t n) {
    Bytes row;
    for (std::size_t i = 0; i < n; ++i) row.insert(row.end(), {pixel.r, pixel.g, pixel.b});
    return row;
}

// Error rows with guard values on both sides, so that a kernel reaching
// past its rows shows.
class Dither {
public:
    static constexpr std::size_t kGuard = 16;
    static constexpr LONG kGuardValue = 0x5A5A5A5A;

    Dither() : storage_(3 * kErrorRowLength + 2 * kGuard, kGuardValue) {
        state.pErrorRows = storage_.data() + kGuard;
        ResetDitherState(state);
    }

    bool GuardsIntact() const {
        for (std::size_t i = 0; i < kGuard; ++i) {
            if (storage_[i] != kGuardValue || storage_[storage_.size() - 1 - i] != kGuardValue) return false;
        }
        return true;
    }

    Bytes Rgb(LONG mode, const Bytes& row) {
        const LONG cx = static_cast<LONG>(row.size() / 3);
        Bytes bits((cx + 7) / 8 + 1, 0xEE);
        ConvertRowRgb(state, mode, bits.data(), row.data(), cx);
        return Checked(bits);
    }

    Bytes Gray(LONG mode, const Bytes& row) {
        const LONG cx = static_cast<LONG>(row.size());
        Bytes bits((cx + 7) / 8 + 1, 0xEE);
        ConvertRowGray(state, mode, bits.data(), row.data(), cx);
        return Checked(bits);
    }

    // Moves the process-wide ordered row counter to a multiple of `n`.
    void AlignOrderedPhase(std::uint32_t n, std::uint32_t phase = 0) {
        while (OrderedDitherRow() % n != phase) AdvanceDitherRow(state, 1);
    }

    DitherState state{};

private:
    // The byte after the row is never touched.
    static Bytes Checked(Bytes bits) {
        if (bits.back() != 0xEE) bits.push_back(0x00);  // makes the comparison fail visibly
        else bits.pop_back();
        return bits;
    }

    std::vector<LONG> storage_;
};

}  // namespace orvale::test
