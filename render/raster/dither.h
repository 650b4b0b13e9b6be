// Row conversions of the raster modes: the plain black-and-white test, the
// ordered and error-diffusion dithers for 24-bit rows and for the 8-bit
// rows of the colour passes, and the 3D depth row. Bit rows carry 8 pixels
// per byte, most significant bit leftmost, 1 = white (no fire).
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvale::render {

// The error rows and which of them holds the current, the next and the
// row after next. The rows belong to the device instance's raster buffers:
// kErrorRowLength values each, column 0 at kErrorRowMargin.
struct DitherState {
    LONG* pErrorRows;  // three rows back to back
    LONG Current;
    LONG Next;
    LONG AfterNext;
};

// Grey of a pixel: trunc(0.587 green + 0.299 red + 0.114 blue) as the
// double-precision sum in that order gives it.
inline BYTE GreyValue(BYTE red, BYTE green, BYTE blue) {
    const unsigned weighted = 587u * green + 299u * red + 114u * blue;
    const unsigned whole = weighted / 1000u;
    // Off an exact thousandth the sum is far from a whole number, and
    // truncation gives the same as the integer division. On one, the
    // rounded products can land just below it.
    if (weighted != whole * 1000u) return static_cast<BYTE>(whole);
    return static_cast<BYTE>(static_cast<int>(0.587 * green + 0.299 * red + 0.114 * blue));
}

// Converts a row by `mode` (the record's DitherMode) and advances the
// dither state for the next row as the mode does.
void ConvertRowRgb(DitherState& state, LONG mode, BYTE* bits, const BYTE* rgb, LONG cx);
// Converts an 8-bit row (255 white, 0 ink) without advancing the state.
void ConvertRowGray(DitherState& state, LONG mode, BYTE* bits, const BYTE* gray, LONG cx);
// One row on: the ordered modes count the row, Floyd-Steinberg swaps its
// two error rows, Jarvis and Stucki rotate their three.
void AdvanceDitherRow(DitherState& state, LONG mode);
// Roles back to rows 0, 1, 2 and every error value zero.
void ResetDitherState(DitherState& state);

// 3D: one depth byte per pixel, 255 - grey (white 0, black 255).
void DepthRow(BYTE* depth, const BYTE* rgb, LONG cx);

// The ordered dithers' row counter: process-wide, starts at 0 when the
// driver loads and is never reset, so the vertical phase of the pattern
// runs on from page to page and job to job.
std::uint32_t OrderedDitherRow();

// --- Per-kind conversions behind ConvertRowRgb and ConvertRowGray ----------
// `start` is the first pixel that is not white; pixels before it are white.
enum class RowKind { Rgb, Gray };

struct RowInput {
    RowKind Kind;
    const BYTE* Pixels;
    LONG Cx;
    LONG Start;
};

void OrderedRow(LONG mode, std::uint32_t row, BYTE* bits, const RowInput& input);
void AdvanceOrderedRow();
void FloydSteinbergRow(DitherState& state, BYTE* bits, const RowInput& input);
void JarvisRow(DitherState& state, BYTE* bits, const RowInput& input);
void StuckiRow(DitherState& state, BYTE* bits, const RowInput& input);

}  // namespace orvale::render
