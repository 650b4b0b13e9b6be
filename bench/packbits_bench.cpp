// The row compressor on engraved rows, random bytes and long runs, against
// libtiff's PackBits encoder on the same rows and against a plain copy of
// the bytes. Bytes per second are input bytes.
#include "bench/bench_content.h"
#include "render/raster/packbits.h"
#include "render/raster/raster_limits.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>

#if ORVALE_HAVE_TIFF
#include <tiffio.h>

using namespace orvale::render;

#endif

namespace {

using orvale::bench::EngravedRow;
using orvale::bench::LongRunRow;
using orvale::bench::RandomRow;

// Every iteration of the encoder and copy benchmarks handles this many rows, taken from one cached
// block per kind and length. The libtiff run passes the same block as a single strip, so the byte
// rates of all three can be compared.
constexpr int kRowsPerRun = 32;

// The values travel through the integer benchmark arguments and are cast back, so the report shows
// the kinds as 0, 1 and 2.
enum RowKind { kEngraved, kRandom, kLongRuns };

// 32 different rows of one kind, `length` bytes each, back to back.
const std::vector<BYTE>& Rows(RowKind kind, std::size_t length) {
    // Map entries do not move when others are added, so a returned reference stays valid while
    // later benchmarks fill in new keys.
    static std::map<std::pair<int, std::size_t>, std::vector<BYTE>> cache;
    auto& rows = cache[{kind, length}];
    if (rows.empty()) {
        for (unsigned i = 0; i < kRowsPerRun; ++i) {
            // Each generator returns exactly `length` bytes, which lets callers find row r at r *
            // length. The seed changes with i, so rows of one kind differ.
            const std::vector<BYTE> row = kind == kEngraved ? EngravedRow(length, 10 + i)
                                          : kind == kRandom ? RandomRow(length, 20 + i)
                                                            : LongRunRow(length, 30 + i);
            rows.insert(rows.end(), row.begin(), row.end());
        }
    }
    return rows;
}

// Call it after the timed loop, when iterations() is final. With a length of 1000, each iteration
// counts 32 * 1000 = 32000 input bytes.
void SetUpRun(benchmark::State& state, std::size_t length) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRowsPerRun * static_cast<int64_t>(length));
}

void BM_PackBitsEncode(benchmark::State& state) {
    const auto kind = static_cast<RowKind>(state.range(0));
    const auto length = static_cast<std::size_t>(state.range(1));
    const std::vector<BYTE>& rows = Rows(kind, length);
    // Each row overwrites the one before it, so the buffer needs room for one packed row at its
    // largest, not for all 32.
    std::vector<BYTE> out(kMaxPackedRowBytes);
    for (auto _ : state) {
        for (int r = 0; r < kRowsPerRun; ++r) {
            benchmark::DoNotOptimize(
                PackBitsEncode(rows.data() + r * length, static_cast<LONG>(length), out.data()));
        }
        benchmark::ClobberMemory();
    }
    SetUpRun(state, length);
}

void BM_Memcpy(benchmark::State& state) {
    const auto kind = static_cast<RowKind>(state.range(0));
    const auto length = static_cast<std::size_t>(state.range(1));
    const std::vector<BYTE>& rows = Rows(kind, length);
    std::vector<BYTE> out(kMaxPackedRowBytes);
    for (auto _ : state) {
        for (int r = 0; r < kRowsPerRun; ++r) {
            std::memcpy(out.data(), rows.data() + r * length, length);
            // The clobber follows each copy, not the whole batch: all copies land in the same
            // buffer, and the compiler could otherwise drop those that are overwritten unread.
            benchmark::ClobberMemory();
        }
    }
    SetUpRun(state, length);
}

#if ORVALE_HAVE_TIFF
// A TIFF that keeps nothing: libtiff encodes into its own buffer and hands
// the packets to a write procedure that only counts them.
struct NullSink {
    // `size` is the furthest end written so far and `at` the current position; SinkSize and
    // SinkSeek answer from them as a real file would.
    toff_t size = 0;
    toff_t at = 0;
};

tsize_t SinkRead(thandle_t, tdata_t, tsize_t) { return 0; }
tsize_t SinkWrite(thandle_t h, tdata_t, tsize_t n) {
    auto* sink = static_cast<NullSink*>(h);
    sink->at += static_cast<toff_t>(n);
    // Rewriting earlier bytes leaves the size alone: with size 100, a write of 4 at position 8
    // moves `at` to 12 and keeps 100.
    if (sink->at > sink->size) sink->size = sink->at;
    return n;
}
toff_t SinkSeek(thandle_t h, toff_t offset, int whence) {
    auto* sink = static_cast<NullSink*>(h);
    // Anything other than SEEK_SET or SEEK_CUR counts from the end, so offset 0 with SEEK_END and
    // size 100 gives 100.
    sink->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? sink->at + offset : sink->size + offset;
    return sink->at;
}
int SinkClose(thandle_t) { return 0; }
toff_t SinkSize(thandle_t h) { return static_cast<NullSink*>(h)->size; }
// Returning 0 tells libtiff that the file cannot be mapped.
int SinkMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void SinkUnmap(thandle_t, tdata_t, toff_t) {}

// The rows as one strip of an 8-bit image one row wide per scanline.
void BM_LibtiffPackBits(benchmark::State& state) {
    const auto kind = static_cast<RowKind>(state.range(0));
    const auto length = static_cast<std::size_t>(state.range(1));
    const std::vector<BYTE>& rows = Rows(kind, length);
    NullSink sink;
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFClientOpen("bench", "w", &sink, SinkRead, SinkWrite, SinkSeek, SinkClose, SinkSize, SinkMap,
                               SinkUnmap);
    if (tif == nullptr) {
        state.SkipWithError("libtiff cannot open its sink");
        return;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(length));
    // 32 * 1024 = 32768 scanlines at 32 per strip make 1024 strips, the bound at which the strip
    // counter wraps below. Change these together.
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(kRowsPerRun) * 1024u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(kRowsPerRun));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    uint32_t strip = 0;
    for (auto _ : state) {
        // The cast is there because libtiff takes a non-const pointer.
        const tmsize_t n = TIFFWriteEncodedStrip(tif, strip, const_cast<BYTE*>(rows.data()),
                                                 static_cast<tmsize_t>(rows.size()));
        if (n < 0) {
            state.SkipWithError("libtiff refused the strip");
            break;
        }
        strip = (strip + 1) % 1024;
    }
    // Closing still writes through the sink, so it must happen while `sink` is alive; it lies
    // outside the timed loop.
    TIFFClose(tif);
    SetUpRun(state, length);
}
#endif

// Three kinds at two lengths give six runs, the same for each benchmark that applies this.
void RowArguments(benchmark::internal::Benchmark* b) {
    for (int kind : {kEngraved, kRandom, kLongRuns}) {
        b->Args({kind, kMaxBitRowBytes});  // a bit row of the widest page
        b->Args({kind, kMaxRowPixels});    // a level row of the widest page
    }
    b->ArgNames({"kind", "bytes"});
}

}  // namespace

BENCHMARK(BM_PackBitsEncode)->Apply(RowArguments);
#if ORVALE_HAVE_TIFF
BENCHMARK(BM_LibtiffPackBits)->Apply(RowArguments);
#endif
BENCHMARK(BM_Memcpy)->Apply(RowArguments);
