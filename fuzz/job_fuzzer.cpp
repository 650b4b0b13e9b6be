// Any bytes as a job stream: the tokenizer and the decoder stop with an
// offset inside the job and a reason, or give a job whose pages can be
// measured; neither reads past the bytes.
#include "jobstream/job.h"
#include "jobstream/tokens.h"

#include <cstdio>
#include <cstdlib>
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
    return 0;
}
