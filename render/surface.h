// The drawing surface: a 24-bit top-down bitmap of the page, or of one band
// of it when the page is too large to hold at once.
#pragma once

#include <windows.h>

namespace orvale::render {

// Pages whose padded width times height exceeds this many pixels are banded.
inline constexpr ULONGLONG kBandingThreshold = 155520000;
// A band holds at most this many pixels (padded width times rows).
inline constexpr ULONG kBandPixels = 67108864;

// The row stride in pixels: the width rounded up to a multiple of 8.
constexpr LONG PaddedWidth(LONG width) { return (width + 7) & ~7; }

constexpr bool PageNeedsBanding(LONG width, LONG height) {
    return static_cast<ULONGLONG>(PaddedWidth(width)) * static_cast<ULONGLONG>(height) > kBandingThreshold;
}

// Rows of a band for a page of this width; 0 when not even one row fits.
constexpr LONG BandRows(LONG width) {
    const ULONG w8 = static_cast<ULONG>(PaddedWidth(width));
    return w8 == 0 ? 0 : static_cast<LONG>(kBandPixels / w8);
}

}  // namespace orvale::render
