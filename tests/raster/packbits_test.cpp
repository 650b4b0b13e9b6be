// The row compressor byte for byte, its worst case, and that every output
// unpacks to the input.
#include "render/raster/packbits.h"
#include "render/raster/raster_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace orvale::render;

namespace {

using Bytes = std::vector<BYTE>;

// Compresses into a buffer 64 bytes larger than the worst case and filled with 0xEE, so that an
// overrun lands in memory the test owns and shows as a changed byte. The result is cut to the
// length the encoder reports.
Bytes Encode(const Bytes& input) {
    Bytes out(PackBitsWorstCase(input.size()) + 64, 0xEE);
    const LONG n = PackBitsEncode(input.data(), static_cast<LONG>(input.size()), out.data());
    // Nothing is written past the length reported.
    for (std::size_t i = static_cast<std::size_t>(n); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Unpacks PackBits packets; no-operation bytes are skipped.
Bytes Decode(const Bytes& packed) {
    Bytes out;
    std::size_t i = 0;
    while (i < packed.size()) {
        // The count byte is signed: 0x07 is 7, 0xFD is -3 and 0x81 is -127. 0x80 is -128, the
        // no-operation byte, which has no data byte after it.
        const auto n = static_cast<std::int8_t>(packed[i++]);
        if (n == -128) continue;
        if (n >= 0) {
            // A count of n stands for n + 1 literal bytes, so 0x00 copies one byte and 0x7F copies
            // 128.
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                       packed.begin() + static_cast<std::ptrdiff_t>(i + n + 1));
            i += static_cast<std::size_t>(n) + 1;
        } else {
            // A negative count repeats the next byte 1 - n times: 0xFD gives 4 copies and 0x81
            // gives 128, the longest run a packet can hold.
            out.insert(out.end(), static_cast<std::size_t>(1 - n), packed[i++]);
        }
    }
    return out;
}

Bytes Repeat(BYTE value, std::size_t n) { return Bytes(n, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Packed rows are filled up with no-operation bytes to a multiple of 8. A case with 2 packet bytes
// expects 6 of them, and one with 9 expects 7.
Bytes Padding(std::size_t n) { return Bytes(n, 0x80); }

// The expected bytes are the whole output, padding included.
struct EncodeCase {
    const char* name;
    Bytes input;
    Bytes expected;
};

// Neighbours always differ, so the encoder finds no run in it. The cases start at 1 and stop at
// 129 at the latest, which also keeps zeros out.
Bytes Sequence(BYTE from, std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<BYTE>(from + i);
    return out;
}

// The cases pin where packets split: a run needs three equal bytes, a packet holds at most 128,
// and a zero run at the end of the row is dropped. With 130 repeats, 0x81 0x11 covers 128; the two
// left are too few for a run and go out as literals, 0x01 0x11 0x11, which makes 5 bytes and 3 of
// padding.
std::vector<EncodeCase> EncodeCases() {
    Bytes literal128 = Sequence(1, 128);
    Bytes literal129 = Sequence(1, 129);
    return {
        {"single byte", {0x04}, Concat({{0x00, 0x04}, Padding(6)})},
        {"run of four", {0x05, 0x05, 0x05, 0x05}, Concat({{0xFD, 0x05}, Padding(6)})},
        {"130 repeats: a full run packet and two literals", Repeat(0x11, 130),
         Concat({{0x81, 0x11, 0x01, 0x11, 0x11}, Padding(3)})},
        {"trailing zeros are not sent", {0x07, 0x00, 0x00, 0x00}, Concat({{0x00, 0x07}, Padding(6)})},
        {"a single trailing zero is not sent", {0x07, 0x00}, Concat({{0x00, 0x07}, Padding(6)})},
        {"eight literals pad to 16", Sequence(1, 8), Concat({{0x07}, Sequence(1, 8), Padding(7)})},
        {"all zeros give nothing", Repeat(0x00, 40), {}},
        {"one zero gives nothing", {0x00}, {}},
        {"empty input", {}, {}},
        {"zeros inside a row are a run", Concat({Repeat(0, 5), {0x09}}),
         Concat({{0xFC, 0x00, 0x00, 0x09}, Padding(4)})},
        {"a pair stays literal", {0x01, 0x02, 0x02, 0x03}, Concat({{0x03, 0x01, 0x02, 0x02, 0x03}, Padding(3)})},
        {"a pair at the end joins the literals", {0x01, 0x02, 0x02}, Concat({{0x02, 0x01, 0x02, 0x02}, Padding(4)})},
        {"a run of three at the end", {0x01, 0x02, 0x02, 0x02}, Concat({{0x00, 0x01, 0xFE, 0x02}, Padding(4)})},
        {"128 repeats in one packet", Repeat(0xFF, 128), Concat({{0x81, 0xFF}, Padding(6)})},
        {"129 repeats: one left over", Repeat(0xAB, 129), Concat({{0x81, 0xAB, 0x00, 0xAB}, Padding(4)})},
        {"131 repeats: two run packets", Repeat(0xAB, 131), Concat({{0x81, 0xAB, 0xFE, 0xAB}, Padding(4)})},
        {"left-over repeat joins the next literals", Concat({Repeat(0x22, 129), {0x33, 0x44}}),
         Concat({{0x81, 0x22, 0x02, 0x22, 0x33, 0x44}, Padding(2)})},
        {"128 literals in one packet", literal128, Concat({{0x7F}, literal128, Padding(7)})},
        {"129 literals in two packets", literal129,
         Concat({{0x7F}, Sequence(1, 128), {0x00, 129}, Padding(5)})},
        {"literals, run, literals", {0x01, 0x02, 0x09, 0x09, 0x09, 0x03},
         Concat({{0x01, 0x01, 0x02, 0xFE, 0x09, 0x00, 0x03}, Padding(1)})},
        {"a run of zeros before the end is sent", Concat({{0x01}, Repeat(0, 3), {0x01}}),
         Concat({{0x00, 0x01, 0xFE, 0x00, 0x00, 0x01}, Padding(2)})},
    };
}

TEST(PackBitsEncode, GivesTheExpectedPackets) {
    for (const EncodeCase& c : EncodeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.input), c.expected);
    }
}

// Unpacking gives the input back, without its trailing zero run.
Bytes WithoutTrailingZeros(Bytes bytes) {
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    return bytes;
}

// Rows of the kinds the encoder meets, each unpacked again and checked
// against the bound the row buffer is sized for.
TEST(PackBitsEncode, RoundTripsAndStaysWithinTheWorstCase) {
    // The fixed seed gives the same rows on every run, so a trial number in a failure message can
    // be reproduced.
    std::mt19937 random(12345);
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t length = random() % 700;
        Bytes input(length);
        // Kind 0 is single random bytes, kind 1 has runs of 1 to 4 around the run limit, and kinds
        // 2 and 3 have runs of up to 300, longer than one packet.
        const int kind = trial % 4;
        for (std::size_t i = 0; i < length;) {
            const std::size_t run = kind == 0 ? 1 : 1 + random() % (kind == 1 ? 4 : 300);
            // Kind 3 draws from 0, 1 and 2 only, so zero runs are frequent, at the row end too,
            // and neighbouring runs often merge.
            const BYTE value = kind == 3 ? static_cast<BYTE>(random() % 3) : static_cast<BYTE>(random());
            // The last run is cut off at the end of the row.
            for (std::size_t k = 0; k < run && i < length; ++k) input[i++] = value;
        }
        const Bytes packed = Encode(input);
        ASSERT_LE(packed.size(), PackBitsWorstCase(length));
        ASSERT_EQ(packed.size() % 8, 0u);
        ASSERT_EQ(Decode(packed), WithoutTrailingZeros(input)) << "trial " << trial;
    }
}

// The widest row that does not compress at all fills the row buffer's
// worst case exactly, and nothing is written beyond it.
TEST(PackBitsEncode, WidestIncompressibleRowFitsTheRowBuffer) {
    Bytes input(kMaxRowPixels);
    // Neighbours always differ and no byte is zero.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<BYTE>((i * 7) % 250 + 1);
    const Bytes packed = Encode(input);
    // One count byte goes with each 128 literals: 57600 + 450 = 58050. The 6 is the padding to the
    // next multiple of 8 for this width, so it has to be worked out again if kMaxRowPixels
    // changes.
    EXPECT_EQ(packed.size(), kMaxRowPixels + kMaxRowPixels / 128 + 6u);  // 58056: padded from 58050
    EXPECT_LE(packed.size(), kMaxPackedRowBytes);
    EXPECT_EQ(Decode(packed), input);
}

// Literal and run packets alternating as short as they can: still within
// the bound.
TEST(PackBitsEncode, ShortPacketsStayWithinTheWorstCase) {
    // Each unit sits near a packet limit. The first turns 4 bytes into 4, 0x00 0x01 0xFE 0x02, so
    // its run saves only what the literal's count byte costs; the pairs never reach a run and go
    // out as literals.
    const struct {
        const char* name;
        Bytes unit;
    } patterns[] = {
        {"literal and run of three", {0x01, 0x02, 0x02, 0x02}},
        {"pairs", {0x01, 0x01, 0x02, 0x02}},
        {"129 repeats then one other", Concat({Repeat(0x07, 129), {0x08}})},
        {"run of three", {0x01, 0x01, 0x01, 0x02, 0x02, 0x02}},
    };
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.name);
        Bytes input;
        // Only whole units are added, so the row may end a little short of the full width.
        while (input.size() + p.unit.size() <= static_cast<std::size_t>(kMaxRowPixels)) {
            input.insert(input.end(), p.unit.begin(), p.unit.end());
        }
        const Bytes packed = Encode(input);
        EXPECT_LE(packed.size(), kMaxPackedRowBytes);
        EXPECT_EQ(Decode(packed), WithoutTrailingZeros(input));
    }
}

}  // namespace
