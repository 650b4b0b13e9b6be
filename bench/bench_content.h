// Content for the benchmarks: photo-like pixel rows and the kinds of
// engraving rows the row compressor meets.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace orvale::bench {

// Smooth shading with sensor noise and a few white specks, as a scanned
// photograph gives: every pixel differs from its neighbours a little.
inline std::vector<BYTE> PhotoRows(LONG width, LONG rows, unsigned seed = 1) {
    std::vector<BYTE> rgb(static_cast<std::size_t>(width) * rows * 3);
    std::mt19937 random(seed);
    for (LONG y = 0; y < rows; ++y) {
        for (LONG x = 0; x < width; ++x) {
            BYTE* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            const double shade = 0.5 + 0.25 * std::sin(x / 211.0 + y / 97.0) + 0.2 * std::cos(x / 53.0 - y / 131.0);
            const bool speck = random() % 97 == 0;
            for (int c = 0; c < 3; ++c) {
                const double v = 255.0 * shade * (0.85 + 0.1 * c) + static_cast<int>(random() % 17) - 8;
                px[c] = speck ? 255 : static_cast<BYTE>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
            }
        }
    }
    return rgb;
}

// An engraved bit row as the band renderer sends it (1 = fire): white gaps
// (zeros), solid areas, and dithered stretches.
inline std::vector<BYTE> EngravedRow(std::size_t length, unsigned seed = 2) {
    std::vector<BYTE> row;
    std::mt19937 random(seed);
    while (row.size() < length) {
        const std::size_t n = 8 + random() % 400;
        switch (random() % 4) {
        case 0: row.insert(row.end(), n, 0x00); break;
        case 1: row.insert(row.end(), n, 0xFF); break;
        case 2:
            for (std::size_t i = 0; i < n; ++i) row.push_back(i % 2 == 0 ? 0xAA : 0x55);
            break;
        default:
            for (std::size_t i = 0; i < n; ++i) row.push_back(static_cast<BYTE>(random()));
            break;
        }
    }
    row.resize(length);
    row.back() = 0x01;  // a row ends in ink
    return row;
}

inline std::vector<BYTE> RandomRow(std::size_t length, unsigned seed = 3) {
    std::vector<BYTE> row(length);
    std::mt19937 random(seed);
    for (BYTE& b : row) b = static_cast<BYTE>(random());
    return row;
}

// Long runs of one byte, as solid fills and 3D plateaus give.
inline std::vector<BYTE> LongRunRow(std::size_t length, unsigned seed = 4) {
    std::vector<BYTE> row;
    std::mt19937 random(seed);
    while (row.size() < length) row.insert(row.end(), 500 + random() % 3000, static_cast<BYTE>(1 + random() % 255));
    row.resize(length);
    return row;
}

}  // namespace orvale::bench
