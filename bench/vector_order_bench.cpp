// Capturing, ordering and writing one bucket of vectors: pages of 1000,
// 10000, 100000 and 1000000 paths, and 100000 and 1000000 paths at one
// density (the page growing with the count) (glyph outlines with shapes inside, lattice
// segments that join, loose polylines) in capture order, Inside-Out and
// Optimize order. Each run also reports the pen-up travel of the order
// written, in pixels.
#include "platform/engine_paths.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"
#include "render/vector/vector_output.h"
#include "tests/vector/vector_pages.h"

#include <wingdi.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace orvale::render;

namespace {

using orvale::platform::PathFigure;

// A device instance on an unbanded Letter page at 600 DPI whose output
// stays in the buffer; the pen-up travel is counted as the buffer fills.
class BenchPage {
public:
    BenchPage(LONG sortingOff, LONG sortMode, LONG width = 5100, LONG height = 6600)
        : instance_(std::make_unique<DeviceInstance>()) {
        DeviceInstance& d = *instance_;
        d.StartTag = kInstanceStartTag;
        d.Size = sizeof(DeviceInstance);
        d.EndTag = kInstanceEndTag;
        d.Record = DefaultJobRecord();
        d.Record.JobType = kJobVector;
        d.Record.VectorSortingOff = sortingOff;
        d.Record.VectorSortMode = sortMode;
        d.Record.SendToLaser = 0;
        d.Record.SendToManager = 0;
        d.Queue.File = INVALID_HANDLE_VALUE;
        d.Resolution = 600;
        d.PageHeightDots = height;
        d.PageWidthDots = width;
        d.Band = {0, 0, height, height, 0, 0};
        ObtainOutputBuffer(&d);
        surface_.dhpdev = reinterpret_cast<DHPDEV>(&d);
    }
    ~BenchPage() {
        FreeBuckets(*instance_);
        ReleaseOutputBuffer(instance_.get());
    }

    // One page: every path stroked, the buckets written, then freed.
    void Run(const std::vector<orvale::platform::PathObjectPtr>& paths) {
        DeviceInstance& d = *instance_;
        d.Pen = {-1, 0};
        d.OutputCount = 0;
        BRUSHOBJ brush{0, nullptr, 0};
        LINEATTRS solid{};
        POINTL brushOrigin{0, 0};
        for (const auto& path : paths)
            DrvStrokePath(&surface_, path.get(), nullptr, nullptr, &brush, &brushOrigin, &solid, R2_COPYPEN | (R2_COPYPEN << 8));
        EmitBuckets(d);
        FreeBuckets(d);
    }

    // Pen-up travel of the order the page is written in, from the origin:
    // to each path's first point from where the previous one stopped (a
    // closed path returns to its first point).
    double Travel(const std::vector<orvale::platform::PathObjectPtr>& paths) {
        DeviceInstance& d = *instance_;
        BRUSHOBJ brush{0, nullptr, 0};
        LINEATTRS solid{};
        POINTL brushOrigin{0, 0};
        for (const auto& path : paths)
            DrvStrokePath(&surface_, path.get(), nullptr, nullptr, &brush, &brushOrigin, &solid, R2_COPYPEN | (R2_COPYPEN << 8));
        double travel = 0, x = 0, y = 0;
        auto visit = [&](const VectorRecord& r) {
            const POINTFIX& first = r.Points.front();
            const POINTFIX& last = r.Closed() ? first : r.Points.back();
            travel += std::hypot(RoundFix(first.x) + r.Origin.x - x, RoundFix(first.y) + r.Origin.y - y);
            x = RoundFix(last.x) + r.Origin.x;
            y = RoundFix(last.y) + r.Origin.y;
        };
        VectorStore* store = d.Buckets.pStore;
        if (store != nullptr) {
            if (d.Record.VectorSortingOff == 0 && d.Record.VectorSortMode == kSortOptimize)
                store->Trees[kUnmappedBucket].Walk(d.Resolution, visit);
            else
                for (const VectorRecord& r : store->Lists[kUnmappedBucket]) visit(r);
        }
        FreeBuckets(d);
        return travel;
    }

private:
    std::unique_ptr<DeviceInstance> instance_;
    SURFOBJ surface_{};
};

std::vector<orvale::platform::PathObjectPtr> Paths(std::size_t count, const orvale::test::PageShape& shape = {}) {
    std::vector<orvale::platform::PathObjectPtr> paths;
    for (const auto& r : orvale::test::MakePage(7, count, shape)) {
        PathFigure f;
        f.points = r.Points;
        const bool repeated = r.Points.front().x == r.Points.back().x && r.Points.front().y == r.Points.back().y;
        f.closed = r.Closed() && !repeated;
        paths.push_back(orvale::platform::MakePath({f}));
    }
    return paths;
}

void Order(benchmark::State& state, LONG sortingOff, LONG sortMode) {
    const auto paths = Paths(static_cast<std::size_t>(state.range(0)));
    BenchPage page(sortingOff, sortMode);
    for (auto _ : state) page.Run(paths);
    state.counters["travel_px"] = page.Travel(paths);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same density of paths as 100000 on the Letter page: the page grows
// with the count (1000000 paths on 3.16 times its width and height).
void OrderAtLetterDensity(benchmark::State& state, LONG sortMode) {
    const double grow = std::sqrt(static_cast<double>(state.range(0)) / 100000.0);
    orvale::test::PageShape shape;
    shape.width = static_cast<LONG>(std::lround(5000 * grow));
    shape.height = static_cast<LONG>(std::lround(6600 * grow));
    const auto paths = Paths(static_cast<std::size_t>(state.range(0)), shape);
    BenchPage page(0, sortMode, shape.width + 100, shape.height);
    for (auto _ : state) page.Run(paths);
    state.counters["travel_px"] = page.Travel(paths);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void InsideOutAtLetterDensity(benchmark::State& state) { OrderAtLetterDensity(state, kSortInsideOut); }
void OptimizeAtLetterDensity(benchmark::State& state) { OrderAtLetterDensity(state, kSortOptimize); }

void CaptureOrder(benchmark::State& state) { Order(state, 1, kSortInsideOut); }
void InsideOut(benchmark::State& state) { Order(state, 0, kSortInsideOut); }
void Optimize(benchmark::State& state) { Order(state, 0, kSortOptimize); }

}  // namespace

BENCHMARK(CaptureOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(InsideOut)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Optimize)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(InsideOutAtLetterDensity)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OptimizeAtLetterDensity)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
