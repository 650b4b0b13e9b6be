// RenderBand on a Letter page at 600 DPI (5100 x 6600) of photo-like
// content, unbanded, in bytes of surface per second. The rows go into the
// output buffer of an instance that sends them nowhere.
#include "bench/bench_content.h"
#include "common/record.h"
#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/raster/raster_band.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvale::common;

using namespace orvale::render;

namespace {

constexpr LONG kWidth = 5100;
constexpr LONG kHeight = 6600;

// The surface points into `bits`, so the vector must not be resized once the constructor is done,
// and a copied Page would still point at the original's pixels.
struct Page {
    // Rounds the row up to a multiple of 4 bytes. Here 5100 * 3 = 15300 already is one; a width of
    // 5101 would give 15303 and round to 15304.
    LONG delta = (kWidth * 3 + 3) & ~3;
    std::vector<BYTE> bits;
    SURFOBJ surface{};

    Page() {
        const std::vector<BYTE> rgb = orvale::bench::PhotoRows(kWidth, kHeight);
        bits.resize(static_cast<std::size_t>(delta) * kHeight, 0xFF);
        for (LONG y = 0; y < kHeight; ++y) {
            // Copied row by row because the source is packed tightly while the surface steps by
            // `delta`.
            std::copy_n(rgb.data() + static_cast<std::size_t>(y) * kWidth * 3, kWidth * 3,
                        bits.data() + static_cast<std::size_t>(y) * delta);
        }
        surface.sizlBitmap = {kWidth, kHeight};
        surface.cjBits = static_cast<ULONG>(bits.size());
        surface.pvBits = bits.data();
        surface.pvScan0 = bits.data();
        surface.lDelta = delta;
        surface.iBitmapFormat = BMF_24BPP;
    }
};

Page& LetterPage() {
    // One static page serves all argument sets, so the photo is generated once and its address
    // stays fixed.
    static Page page;
    return page;
}

void BM_RenderBand(benchmark::State& state) {
    Page& page = LetterPage();
    auto instance = std::make_unique<DeviceInstance>();
    instance->Record = DefaultJobRecord();
    instance->Record.JobType = kJobRaster;
    instance->Record.SendToLaser = 0;
    instance->Record.SendToManager = 0;
    instance->Record.ColorMapping = 0;
    instance->Record.DitherMode = static_cast<LONG>(state.range(0));
    instance->Record.Raster3D = state.range(1) != 0 ? 1 : 0;
    instance->PageWidthDots = kWidth;
    instance->Queue.File = INVALID_HANDLE_VALUE;
    // The buffer has to exist before the first RenderBand; it is released after the loop.
    if (!ObtainOutputBuffer(instance.get())) {
        state.SkipWithError("no output buffer");
        return;
    }
    for (auto _ : state) {
        // Set back before each call, so no iteration starts from a direction left by the one
        // before.
        instance->Raster.Direction = 0;
        RenderBand(*instance, &page.surface);
    }
    // Counts pixel bytes without row padding: 5100 * 3 * 6600 = 100980000 per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * 3 * kHeight);
    ReleaseRasterState(*instance);
    ReleaseOutputBuffer(instance.get());
}

}  // namespace

// The first four sets compare dither modes with 3D off; the last turns 3D on with no dithering.
BENCHMARK(BM_RenderBand)
    ->ArgNames({"mode", "3D"})
    ->Args({kDitherNone, 0})
    ->Args({kDitherStandard, 0})
    ->Args({kDitherFloydSteinberg, 0})
    ->Args({kDitherJarvis, 0})
    ->Args({kDitherNone, 1})
    ->Unit(benchmark::kMillisecond);
