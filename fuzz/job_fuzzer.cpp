// Any bytes as a job stream: the tokenizer and the decoder stop with an
// offset inside the job and a reason, or give a job whose pages can be
// measured; neither reads past the bytes. The tally of the bytes in pieces
// gives the whole-job decoder's figures and verdict.
#include "jobstream/job.h"
#include "jobstream/tally.h"
#include "jobstream/tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    std::vector<orvale::jobstream::Token> tokens;
    orvale::jobstream::DecodeError tokenError;
    if (!orvale::jobstream::Tokenize(bytes, tokens, tokenError)) {
        Expect(tokenError.offset <= size, "a tokenizer error past the end of the job");
        Expect(!tokenError.message.empty(), "a tokenizer error without a reason");
    }
    for (const auto& token : tokens) Expect(token.offset < size, "a token past the end of the job");

    std::vector<std::uint8_t> unpacked;
    orvale::jobstream::UnpackBits(bytes, 4096, unpacked);
    Expect(unpacked.size() <= 4096, "unpacked past the limit");

    orvale::jobstream::Job job;
    orvale::jobstream::DecodeError error;
    (void)orvale::jobstream::IsFirmwareJob(bytes);
    if (!orvale::jobstream::DecodeJob(bytes, job, error)) {
        Expect(error.offset <= size, "a decoder error past the end of the job");
        Expect(!error.message.empty(), "a decoder error without a reason");
    }
    for (const auto& page : job.pages) {
        (void)page.PenUpTravel();
        (void)page.RasterBox();
        (void)page.VectorBox();
        for (const auto& row : page.rows) {
            (void)page.PageRow(row);
            Expect(row.offset < size, "a row past the end of the job");
        }
    }

    // Pieces of 1 to 64 bytes, their sizes taken from the bytes themselves.
    orvale::jobstream::Job whole;
    orvale::jobstream::DecodeError wholeError;
    const bool accepted = orvale::jobstream::DecodeWholeJobLayout(bytes, whole, wholeError);
    orvale::jobstream::JobTally tally;
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] % 64);
        tally.Add(bytes.subspan(at, piece));
        at += piece;
    }
    Expect(tally.Finish() == accepted, "the tally's verdict is not the decoder's");
    std::size_t rows = 0, vectors = 0;
    for (const auto& page : whole.pages) {
        rows += page.rows.size();
        vectors += page.vectors.size();
    }
    Expect(tally.bytes() == size && tally.pages() == whole.pages.size() && tally.rasterRows() == rows &&
               tally.vectors() == vectors && tally.firmware() == whole.firmware.has_value(),
           "the tally's figures are not the decoder's");
    Expect(accepted || (tally.error().offset == wholeError.offset && tally.error().message == wholeError.message),
           "the tally refuses the job elsewhere than the decoder");
    return 0;
}
