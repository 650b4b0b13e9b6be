// Each row conversion on full 57600-pixel rows of photo-like content, in
// pixels per second (items/s in the report).
#include "bench/bench_content.h"
#include "common/record.h"
#include "render/raster/dither.h"
#include "render/raster/raster_limits.h"

#include <benchmark/benchmark.h>

using namespace orvale::common;

using namespace orvale::render;

namespace {

// Source rows are built once and then visited round robin, one row per timed iteration, so
// successive iterations convert different pixels. Row 15 is followed by row 0 again. The
// error-diffusion benchmarks reset their state before the loop only, so it carries over that wrap
// too.
constexpr LONG kRows = 16;

const std::vector<BYTE>& Photo() {
    // Built on the first call and shared by the later benchmarks; callers fetch it before their
    // timed loop, so generation is not measured.
    static const std::vector<BYTE> rows = orvale::bench::PhotoRows(kMaxRowPixels, kRows);
    return rows;
}

// 8-bit pass rows: the photo's pixels split into ink and white.
const std::vector<BYTE>& PassRows() {
    static const std::vector<BYTE> rows = [] {
        const std::vector<BYTE>& rgb = Photo();
        std::vector<BYTE> gray(static_cast<std::size_t>(kMaxRowPixels) * kRows);
        // Only the first byte of each RGB triple decides: 127 becomes 0 and 128 becomes 255.
        for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = rgb[3 * i] < 128 ? 0 : 255;
        return gray;
    }();
    return rows;
}

void BM_ConvertRowRgb(benchmark::State& state) {
    const LONG mode = static_cast<LONG>(state.range(0));
    const std::vector<BYTE>& rgb = Photo();
    std::vector<LONG> errors(3 * kErrorRowLength);
    // The state holds a bare pointer into `errors`, so that vector has to outlive it.
    DitherState dither{errors.data(), 0, 1, 2};
    ResetDitherState(dither);
    std::vector<BYTE> bits(kMaxBitRowBytes);
    LONG row = 0;
    for (auto _ : state) {
        ConvertRowRgb(dither, mode, bits.data(), rgb.data() + static_cast<std::size_t>(row) * kMaxRowPixels * 3,
                      kMaxRowPixels);
        benchmark::ClobberMemory();
        row = (row + 1) % kRows;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMaxRowPixels);
}

void BM_ConvertRowGray(benchmark::State& state) {
    const LONG mode = static_cast<LONG>(state.range(0));
    const std::vector<BYTE>& gray = PassRows();
    std::vector<LONG> errors(3 * kErrorRowLength);
    DitherState dither{errors.data(), 0, 1, 2};
    ResetDitherState(dither);
    std::vector<BYTE> bits(kMaxBitRowBytes);
    LONG row = 0;
    for (auto _ : state) {
        // The gray path needs this separate step before each row, so its cost is part of the
        // measured time.
        AdvanceDitherRow(dither, mode);
        ConvertRowGray(dither, mode, bits.data(), gray.data() + static_cast<std::size_t>(row) * kMaxRowPixels,
                       kMaxRowPixels);
        benchmark::ClobberMemory();
        row = (row + 1) % kRows;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMaxRowPixels);
}

// Takes no mode and keeps no state between rows; the output is one byte per pixel.
void BM_DepthRow(benchmark::State& state) {
    const std::vector<BYTE>& rgb = Photo();
    std::vector<BYTE> depth(kMaxRowPixels);
    LONG row = 0;
    for (auto _ : state) {
        DepthRow(depth.data(), rgb.data() + static_cast<std::size_t>(row) * kMaxRowPixels * 3, kMaxRowPixels);
        benchmark::ClobberMemory();
        row = (row + 1) % kRows;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMaxRowPixels);
}

void Modes(benchmark::internal::Benchmark* b) {
    // Stepping by one relies on the mode constants being consecutive integers.
    for (LONG mode = kDitherNone; mode <= kDitherStucki; ++mode) b->Arg(mode);
    b->ArgName("mode");
}

}  // namespace

BENCHMARK(BM_ConvertRowRgb)->Apply(Modes);
BENCHMARK(BM_ConvertRowGray)->Apply(Modes);
BENCHMARK(BM_DepthRow);
