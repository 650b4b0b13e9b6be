// Packing per-pixel decisions into a bit row: pixels before the first one
// looked at are white, and the unused low bits of the last byte are 1.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace orvale::render {

// whiteAt(x) is asked once for every pixel from `start` to cx - 1, in order.
template <typename WhiteAt>
inline void WriteBitRow(BYTE* bits, LONG start, LONG cx, WhiteAt&& whiteAt) {
    LONG x = start & ~7L;
    std::memset(bits, 0xFF, static_cast<std::size_t>(x / 8));
    BYTE* out = bits + x / 8;
    for (; x < cx; x += 8) {
        unsigned acc;
        if (x >= start && x + 8 <= cx) {
            acc = 0;
            for (LONG b = 0; b < 8; ++b) acc = (acc << 1) | (whiteAt(x + b) ? 1u : 0u);
        } else {
            acc = 0xFF;
            const LONG end = x + 8 <= cx ? x + 8 : cx;
            for (LONG p = x < start ? start : x; p < end; ++p) {
                if (!whiteAt(p)) acc &= ~(0x80u >> (p - x));
            }
        }
        *out++ = static_cast<BYTE>(acc);
    }
}

// The index of the first byte of `bytes` that is not 0xFF, or `length`.
inline LONG FirstNonWhiteByte(const BYTE* bytes, LONG length) {
    LONG i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word != ~0ull) return i + __builtin_ctzll(~word) / 8;
    }
    while (i < length && bytes[i] == 0xFF) ++i;
    return i;
}

// The index of the last byte that is not 0xFF, or -1.
inline LONG LastNonWhiteByte(const BYTE* bytes, LONG length) {
    LONG i = length;
    for (; i >= 8; i -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i - 8, sizeof word);
        if (word != ~0ull) return i - 1 - __builtin_clzll(~word) / 8;
    }
    while (i > 0 && bytes[i - 1] == 0xFF) --i;
    return i - 1;
}

}  // namespace orvale::render
