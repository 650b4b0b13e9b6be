// PackBitsEncode: one pass over the row, literal bytes gathered until a run
// of three or more equal bytes pays for its own packet.
#include "render/raster/packbits.h"

#include <cstdint>
#include <cstring>

namespace orvale::render {

namespace {

constexpr LONG kMaxPacket = 128;
constexpr BYTE kNoOperation = 0x80;

BYTE* WriteLiterals(BYTE* out, const BYTE* bytes, LONG count) {
    while (count > 0) {
        const LONG n = count < kMaxPacket ? count : kMaxPacket;
        *out++ = static_cast<BYTE>(n - 1);
        std::memcpy(out, bytes, static_cast<std::size_t>(n));
        out += n;
        bytes += n;
        count -= n;
    }
    return out;
}

// The length of the run of bytes equal to in[at] that starts at `at`.
LONG RunLength(const BYTE* in, LONG at, LONG length) {
    const BYTE value = in[at];
    LONG end = at + 1;
    if (end < length && in[end] != value) return 1;
    // Long runs are common in engraved rows: compare eight bytes at a time.
    std::uint64_t pattern = 0x0101010101010101ull * value;
    while (end + 8 <= length) {
        std::uint64_t word;
        std::memcpy(&word, in + end, sizeof word);
        const std::uint64_t differ = word ^ pattern;
        if (differ != 0) return end + __builtin_ctzll(differ) / 8 - at;
        end += 8;
    }
    while (end < length && in[end] == value) ++end;
    return end - at;
}

LONG Padded(BYTE* begin, BYTE* end) {
    while ((end - begin) % 8 != 0) *end++ = kNoOperation;
    return static_cast<LONG>(end - begin);
}

}  // namespace

LONG PackBitsEncode(const BYTE* input, LONG length, BYTE* output) {
    BYTE* out = output;
    LONG pending = 0;  // where the literal bytes not yet written begin
    LONG at = 0;
    while (at < length) {
        const BYTE value = input[at];
        const LONG run = RunLength(input, at, length);
        const LONG end = at + run;
        if (end == length && value == 0) {
            // The machine fills the rest of the span with zeros itself.
            out = WriteLiterals(out, input + pending, at - pending);
            return Padded(output, out);
        }
        if (run < 3) {
            at = end;
            continue;
        }
        out = WriteLiterals(out, input + pending, at - pending);
        LONG left = run;
        while (left > 2) {
            const LONG n = left < kMaxPacket ? left : kMaxPacket;
            *out++ = static_cast<BYTE>(1 - n);
            *out++ = value;
            left -= n;
        }
        // One or two repetitions left over start the next literal bytes.
        pending = end - left;
        at = end;
    }
    out = WriteLiterals(out, input + pending, length - pending);
    return Padded(output, out);
}

}  // namespace orvale::render
