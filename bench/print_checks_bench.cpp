// What the burn checks of `orvale print` cost on a Letter page at 600 DPI
// (5100 x 6600 pixels, 101 MB of surface): a black-and-white page of text
// is scanned whole (nothing to find), so is a colour-mapped page whose
// colours are all in the map; the checks run on every band of every page
// printed with DitherMode none or a colour map.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/record.h"
#include "tools/orvale/print_checks.h"

namespace {

constexpr LONG kWidth = 5100, kHeight = 6600;

// Rows of text: two rows in five hold runs of 1 to 20 ink pixels between
// white gaps of 1 to 40, in `ink`; the rest are white.
std::vector<BYTE> TextSurface(COLORREF ink) {
    std::vector<BYTE> bits(static_cast<std::size_t>(kWidth) * kHeight * 3, 0xFF);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> run(1, 20), gap(1, 40);
    const BYTE rgb[3] = {GetRValue(ink), GetGValue(ink), GetBValue(ink)};
    for (LONG y = 0; y < kHeight; ++y) {
        if (y % 5 >= 2) continue;
        BYTE* row = bits.data() + static_cast<std::size_t>(y) * kWidth * 3;
        for (LONG x = gap(random); x < kWidth;) {
            for (const LONG end = std::min<LONG>(kWidth, x + run(random)); x < end; ++x) std::memcpy(row + x * 3, rgb, 3);
            x += gap(random);
        }
    }
    return bits;
}

void ScanPage(benchmark::State& state, COLORREF ink, const char* setting) {
    orvale::common::JobRecord record = orvale::common::DefaultJobRecord();
    record.ColorMapping = setting[0] == 'm' ? 1 : 0;
    std::vector<BYTE> bits = TextSurface(ink);
    orvale::printhost::BandTarget band;
    band.scan0 = bits.data();
    band.delta = kWidth * 3;
    band.width = kWidth;
    band.rows = kHeight;
    for (auto _ : state) {
        orvale::tool::BurnCheck check(record, 1, 600);
        check.Scan(band);
        if (check.Decided()) state.SkipWithError("the page holds nothing to find");
        benchmark::DoNotOptimize(check);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bits.size()));
}

// The floor: reading the same surface once, a word at a time.
void BM_ReadSurfaceOnce(benchmark::State& state) {
    const std::vector<BYTE> bits = TextSurface(RGB(0, 0, 0));
    for (auto _ : state) {
        std::uint64_t all = 0;
        for (std::size_t i = 0; i + 8 <= bits.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, bits.data() + i, 8);
            all ^= w;
        }
        benchmark::DoNotOptimize(all);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bits.size()));
}
BENCHMARK(BM_ReadSurfaceOnce)->Unit(benchmark::kMillisecond);

void BM_PlainTestBlackText(benchmark::State& state) { ScanPage(state, RGB(0, 0, 0), "plain"); }
void BM_ColorMapMappedRedText(benchmark::State& state) { ScanPage(state, RGB(255, 0, 0), "mapped"); }
BENCHMARK(BM_PlainTestBlackText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorMapMappedRedText)->Unit(benchmark::kMillisecond);

}  // namespace
