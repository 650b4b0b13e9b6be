/*
 * Turns the bytes of a laser job into a Job and measures the pages that come out. Input that opens
 * as firmware goes to a line parser of its own; everything else is tokenized and fed to a Decoder,
 * which fills the Job. The whole-job variants add one condition on top, that the end filler was
 * seen. The stream reader does the same work piecewise: it cuts its buffer at page starts and
 * keeps one Decoder alive across the cuts, so the pieces must reach it in order and only the final
 * one is marked as last.
 */
#include "jobstream/job.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "jobstream/decoder.h"

namespace orvale::jobstream {
namespace {

using decoding::Decoder;
using decoding::IsFillerStart;
using decoding::kFillerSize;
using decoding::kFillerTail;

constexpr std::string_view kFlash = "FLASH\r\n";
constexpr std::string_view kFirmwareEnd = ".\r\n";

// The view borrows the bytes, so they must outlive it. `from` must not exceed the size, or the
// length would wrap around.
std::string_view View(std::span<const std::uint8_t> bytes, std::size_t from = 0) {
    return {reinterpret_cast<const char*>(bytes.data()) + from, bytes.size() - from};
}

// "FLASH\r\n", lines each ending in CR LF, ".\r\n" and a zero byte, the
// filler. Each line must be an S-record ("S" and hexadecimal digits).
bool DecodeFirmware(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    // Collected locally and moved into the job at every exit, so a failed decode still shows the
    // lines read before the bad one.
    FirmwareUpdate update;
    const std::string_view all = View(bytes);
    std::size_t at = kFlash.size();
    while (at < all.size()) {
        const std::string_view rest = all.substr(at);
        // The explicit length 4 keeps the zero byte in the literal. Without that byte in the
        // input, "." is taken as an ordinary line and refused below. For "FLASH\r\nS0\r\n.\r\n\0"
        // the offset goes 7, 11, 15.
        if (rest.substr(0, kFirmwareEnd.size() + 1) == std::string_view(".\r\n\0", 4)) {
            update.terminated = true;
            at += kFirmwareEnd.size() + 1;
            break;
        }
        const std::size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) {
            job.firmware = std::move(update);
            error = {at, "firmware line without CR LF"};
            return false;
        }
        const std::string_view line = rest.substr(0, end);
        // An empty line or a lone "S" is refused too. Only the characters are tested, not the
        // record's length or checksum.
        if (line.size() < 2 || line[0] != 'S' ||
            line.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string_view::npos) {
            job.firmware = std::move(update);
            error = {at, "firmware line is not an S-record"};
            return false;
        }
        update.lines.emplace_back(line);
        at += end + 2;
    }
    job.firmware = std::move(update);
    if (!job.firmware->terminated) {
        error = {at, "the firmware ends without its terminator"};
        return false;
    }
    if (at < all.size()) {
        // Tested before the whole block so that a partial filler gets its own message with the
        // count. It has to be false for a complete filler, which would otherwise be reported as
        // cut short.
        if (IsFillerStart(all.substr(at))) {
            error = {all.size(), "the end-of-document filler is cut short (" + std::to_string(all.size() - at) + " of " +
                                     std::to_string(kFillerSize) + " bytes)"};
            return false;
        }
        if (!IsEndOfDocumentFiller(all.substr(at))) {
            error = {at, "unexpected bytes after the firmware"};
            return false;
        }
        job.filler = true;
    }
    return true;
}

}  // namespace

// The size test comes first because substr throws when its start lies past the end. The first
// non-space sitting exactly where the tail begins proves that all bytes before it are spaces.
bool IsEndOfDocumentFiller(std::string_view text) {
    return text.size() == kFillerSize && text.substr(kFillerSize - kFillerTail.size()) == kFillerTail &&
           text.find_first_not_of(' ') == kFillerSize - kFillerTail.size();
}

void Box::Add(long long x, long long y) {
    // The first point becomes all four edges; growing from the zero defaults would pull the origin
    // into the box.
    if (empty) {
        *this = {x, y, x, y, false};
        return;
    }
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

// Two opposite corners are enough to cover the other box. An empty one is skipped, since its zeros
// are not a point.
void Box::Add(const Box& other) {
    if (other.empty) return;
    Add(other.minX, other.minY);
    Add(other.maxX, other.maxY);
}

Box Page::RasterBox() const {
    Box box;
    for (const RasterRow& r : rows) {
        const long long y = PageRow(r);
        long long first = -1, last = -1;
        const long long n = static_cast<long long>(r.bytes.size());
        if (r.levels) {
            for (long long i = 0; i < n; ++i) {
                if (r.bytes[static_cast<std::size_t>(i)] == 0) continue;
                if (first < 0) first = r.x + i;
                last = r.x + i;
            }
        } else {
            for (long long i = 0; i < n; ++i) {
                const std::uint8_t b = r.bytes[static_cast<std::size_t>(i)];
                if (b == 0) continue;
                // The highest bit is the leftmost dot. With r.x = 10, i = 1 and b = 0x18, three
                // zeros on each side give left = 10 + 8 + 3 = 21 and right = 10 + 8 + 7 - 3 = 22.
                const long long left = r.x + i * 8 + std::countl_zero(b);
                const long long right = r.x + i * 8 + 7 - std::countr_zero(b);
                if (first < 0) first = left;
                last = right;
            }
        }
        if (first >= 0) {
            box.Add(first, y);
            box.Add(last, y);
        }
    }
    return box;
}

Box Page::VectorBox() const {
    Box box;
    for (const VectorPath& p : vectors) {
        for (const Point& pt : p.points) box.Add(pt.x, pt.y);
    }
    return box;
}

// Input shorter than the marker just compares unequal, as substr clamps the length. DecodeFirmware
// relies on this check when it starts past the marker.
bool IsFirmwareJob(std::span<const std::uint8_t> bytes) { return View(bytes).substr(0, kFlash.size()) == kFlash; }

double Page::PenUpTravel() const {
    double travel = 0;
    Point at{0, 0};
    for (const VectorPath& p : vectors) {
        // An empty path has no first or last point and leaves the head where it was. Paths (3,4)
        // to (3,10) and then (3,12) give 5 + 2 = 7; a return to the origin is not counted.
        if (p.points.empty()) continue;
        const double dx = static_cast<double>(p.points.front().x - at.x);
        const double dy = static_cast<double>(p.points.front().y - at.y);
        travel += std::sqrt(dx * dx + dy * dy);
        at = p.points.back();
    }
    return travel;
}

namespace {

bool Decode(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error, decoding::Keep keep) {
    job = {};
    if (IsFirmwareJob(bytes)) return DecodeFirmware(bytes, job, error);
    std::vector<Token> tokens;
    const bool tokenized = Tokenize(bytes, tokens, error);
    DecodeError structural;
    Decoder decoder(job, structural, keep);
    // Tokens read before a tokenizer failure are still decoded, so the job holds what came before
    // it. A structural error replaces the tokenizer's; otherwise the tokenizer's stays in `error`.
    if (!decoder.Run(tokens, tokenized)) {
        error = structural;
        return false;
    }
    return tokenized;
}

bool DecodeWhole(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error, decoding::Keep keep) {
    if (!Decode(bytes, job, error, keep)) return false;
    if (!job.filler) {
        error = {bytes.size(), "the job ends without its end-of-document filler (it was cut short)"};
        return false;
    }
    return true;
}

}  // namespace

bool DecodeJob(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    return Decode(bytes, job, error, decoding::Keep::Everything);
}

bool DecodeWholeJob(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    return DecodeWhole(bytes, job, error, decoding::Keep::Everything);
}

bool DecodeWholeJobLayout(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    return DecodeWhole(bytes, job, error, decoding::Keep::Layout);
}

bool ReadWholeJobLayout(std::istream& in, Job& job, std::size_t& size) {
    // Each page starts with the universal exit, which also ends every
    // section of the job language: the bytes before one are whole tokens,
    // unless the sequence lies inside raster data, which the tokenizer
    // then finds cut short.
    constexpr std::string_view kUel = "\x1b%-12345X";
    job = {};
    size = 0;
    DecodeError error;
    Decoder decoder(job, error, decoding::Keep::Layout);
    std::vector<std::uint8_t> pending;
    std::size_t base = 0;      // job offset of pending[0]
    std::size_t searched = 0;  // pending bytes already searched for a page start
    // Decodes and drops the first `end` pending bytes, which must end on a token boundary.
    // Tokenize counts offsets from pending[0], so `base` is added to make them job offsets: token
    // 12 with base 70000 becomes 70012.
    auto decodeUpTo = [&](std::size_t end, bool last) {
        std::vector<Token> tokens;
        const bool tokenized = Tokenize(std::span(pending.data(), end), tokens, error);
        if (!tokenized) return false;
        for (Token& t : tokens) t.offset += base;
        if (!decoder.Run(tokens, last)) return false;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(end));
        base += end;
        searched = 0;
        return true;
    };
    std::vector<char> block(std::size_t{1} << 16);
    // A short final read fails but still delivers bytes, hence the gcount test: 70000 bytes arrive
    // as 65536 and then 4464.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        pending.insert(pending.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        size += got;
        // The sizes are equal only while nothing has been cut off, so pending[0] is still the
        // start of the job.
        if (size == pending.size() && pending.size() >= kFlash.size() && IsFirmwareJob(pending)) return false;
        const std::string_view text(reinterpret_cast<const char*>(pending.data()), pending.size());
        // Stepping back by the sequence's length finds one split between two blocks. The minimum
        // of 1 passes over the page start that pending itself opens with after a cut.
        const std::size_t from = searched > kUel.size() ? searched - kUel.size() : 1;
        // The last page start is taken, so several pages in one block are decoded together and the
        // possibly unfinished last page waits for more bytes.
        const std::size_t at = text.rfind(kUel);
        searched = pending.size();
        if (at != std::string_view::npos && at >= from && at > 0 && !decodeUpTo(at, false)) return false;
    }
    if (in.bad()) return false;
    if (IsFirmwareJob(pending) && base == 0) return false;
    // Runs even with nothing pending, because the decoder must be told that the input has ended.
    return decodeUpTo(pending.size(), true) && job.filler;
}

}  // namespace orvale::jobstream
