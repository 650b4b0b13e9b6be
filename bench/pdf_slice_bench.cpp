// Poppler's rendering of a page into the driver's surface, one slice a
// band against 32 MiB slices, for each kind of page the whole-command
// comparison prints (bench_documents writes them): the whole Letter page
// as one band, as the driver leaves it unbanded at 600 and 1200 DPI.
//
//   pdf_slice_bench --benchmark_min_time=1 FOLDER_OF_bench_documents
//   (FOLDER defaults to $ORVALE_BENCH_DOCUMENTS, then /tmp/orvale-bench)
#include <benchmark/benchmark.h>

#include "platform/pdf_pages.h"
#include "platform_test/documents_control.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using orvale::printhost::BandTarget;
using orvale::printhost::PdfDocument;

std::string folder = "/tmp/orvale-bench";
const char* const kPages[] = {"light", "image", "hairlines", "text36"};

// range(0): the page kind; range(1): the resolution; range(2): 1 for one
// slice a band, 0 for 32 MiB slices.
void RenderPage(benchmark::State& state) {
    const std::string name = kPages[state.range(0)];
    std::string error;
    const auto document = PdfDocument::Open(folder + "/" + name + ".pdf", error);
    if (!document) {
        state.SkipWithError(("run bench_documents first: " + error).c_str());
        return;
    }
    using orvale::printhost::platform::PdfSlicing;
    orvale::printhost::platform::SetPdfSlicing(state.range(2) != 0 ? PdfSlicing::OneSliceABand : PdfSlicing::Slices);
    const int dpi = static_cast<int>(state.range(1));
    const auto page = document->Page(0, dpi);
    std::vector<BYTE> surface(static_cast<std::size_t>(page->Size().cx) * page->Size().cy * 3);
    BandTarget band{surface.data(), page->Size().cx * 3, page->Size().cx, page->Size().cy, 0};
    for (auto _ : state) {
        page->RenderBand(band);
        benchmark::DoNotOptimize(surface.data());
    }
    orvale::printhost::platform::SetPdfSlicing(PdfSlicing::ByPage);
    state.SetLabel(name + (state.range(2) != 0 ? ", one slice a band" : ", 32 MiB slices"));
}
BENCHMARK(RenderPage)
    ->ArgsProduct({{0, 1, 2, 3}, {600, 1200}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* env = std::getenv("ORVALE_BENCH_DOCUMENTS")) folder = env;
    if (argc > 1) folder = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
