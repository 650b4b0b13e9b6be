#include "jobstream/tally.h"

#include <string>
#include <string_view>
#include <utility>

#include "jobstream/decoder.h"
#include "jobstream/job.h"

namespace orvale::jobstream {
namespace {

constexpr std::string_view kFlash = "FLASH\r\n";
constexpr std::string_view kFirmwareEnd(".\r\n\0", 4);
constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";

// The byte the end-of-document filler has at `i`.
char FillerByte(std::size_t i) {
    const std::size_t spaces = decoding::kFillerSize - decoding::kFillerTail.size();
    return i < spaces ? ' ' : decoding::kFillerTail[i - spaces];
}

// A firmware update after its "FLASH" line, a byte at a time: S-record
// lines each ending in CR LF, up to the terminator ".\r\n" and a zero
// byte, then the filler; checked as a whole firmware job is decoded, each
// line as its CR LF comes, without keeping the lines.
class FirmwareScan {
public:
    explicit FirmwareScan(std::size_t at) : at_(at) {}

    // False once the job is refused (`error`).
    bool Add(std::span<const std::uint8_t> bytes, DecodeError& error) {
        for (const std::uint8_t c : bytes) {
            if (!Byte(static_cast<char>(c), at_++, error)) return false;
        }
        return true;
    }

    // The job ends; true when it ended whole.
    bool End(DecodeError& error) {
        if (!terminated_) {
            // A terminator begun but cut short is a line after all.
            while (!prefix_.empty()) {
                if (!ReplayPrefix(error)) return false;
            }
            if (inLine_) {
                error = {lineStart_, "firmware line without CR LF"};
            } else {
                error = {at_, "the firmware ends without its terminator"};
            }
            return false;
        }
        const std::size_t whole = decoding::kFillerSize;
        if (tailLength_ == 0) {
            error = {at_, "the job ends without its end-of-document filler (it was cut short)"};
            return false;
        }
        if (tailIsFiller_ && tailLength_ < whole) {
            error = {at_, "the end-of-document filler is cut short (" + std::to_string(tailLength_) + " of " +
                              std::to_string(whole) + " bytes)"};
            return false;
        }
        if (!tailIsFiller_) {
            error = {tailStart_, "unexpected bytes after the firmware"};
            return false;
        }
        return true;
    }

private:
    bool Byte(char c, std::size_t at, DecodeError& error) {
        if (terminated_) {
            tailIsFiller_ = tailIsFiller_ && tailLength_ < decoding::kFillerSize && c == FillerByte(tailLength_);
            ++tailLength_;
            return true;
        }
        if (!inLine_) {
            // A line's first bytes may be the terminator.
            if (prefix_.empty()) prefixStart_ = at;
            prefix_.push_back(c);
            if (kFirmwareEnd.substr(0, prefix_.size()) == prefix_) {
                if (prefix_.size() == kFirmwareEnd.size()) {
                    terminated_ = true;
                    tailStart_ = at + 1;
                    prefix_.clear();
                }
                return true;
            }
            return ReplayPrefix(error);
        }
        return LineByte(c, error);
    }

    // The bytes held as a possible terminator start a line instead; a line
    // that ends inside them leaves the rest to start the next one.
    bool ReplayPrefix(DecodeError& error) {
        const std::string bytes = std::move(prefix_);
        prefix_.clear();
        const std::size_t start = prefixStart_;
        inLine_ = true;
        lineStart_ = start;
        lineLength_ = 0;
        lineValid_ = false;
        pendingCr_ = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!Byte(bytes[i], start + i, error)) return false;
        }
        return true;
    }

    bool LineByte(char c, DecodeError& error) {
        if (pendingCr_) {
            pendingCr_ = false;
            if (c == '\n') {
                if (!lineValid_ || lineLength_ < 2) {
                    error = {lineStart_, "firmware line is not an S-record"};
                    return false;
                }
                inLine_ = false;
                return true;
            }
            Commit('\r');
        }
        if (c == '\r') {
            pendingCr_ = true;
            return true;
        }
        Commit(c);
        return true;
    }

    void Commit(char c) {
        lineValid_ = lineLength_ == 0 ? c == 'S' : lineValid_ && kHexDigits.find(c) != std::string_view::npos;
        ++lineLength_;
    }

    std::size_t at_;                // job offset of the next byte
    std::string prefix_;            // a line's first bytes while they may be the terminator
    std::size_t prefixStart_ = 0;
    bool inLine_ = false;
    std::size_t lineStart_ = 0;
    std::size_t lineLength_ = 0;    // without a CR that may end it
    bool lineValid_ = false;
    bool pendingCr_ = false;
    bool terminated_ = false;
    std::size_t tailStart_ = 0;
    std::size_t tailLength_ = 0;
    bool tailIsFiller_ = true;      // every byte after the terminator so far
};

}  // namespace

struct JobTally::State {
    enum class Kind { Undecided, Engraving, Firmware };

    State()
        : decoder(job, structural, decoding::Keep::Counts),
          stream([this](Token&& t) {
              lastToken = t.offset;
              return decoder.Step(t);
          }) {}

    void Refuse(const DecodeError& why) {
        refused = true;
        error = why;
    }

    void Feed(std::span<const std::uint8_t> bytes) {
        if (refused || finished || bytes.empty()) return;
        if (kind == Kind::Undecided) {
            // Whether it is a firmware update shows in its first bytes.
            const std::size_t take = std::min(kFlash.size() - head.size(), bytes.size());
            head.append(reinterpret_cast<const char*>(bytes.data()), take);
            bytes = bytes.subspan(take);
            if (kFlash.substr(0, head.size()) != head) {
                kind = Kind::Engraving;
                const std::string held = std::move(head);
                Feed({reinterpret_cast<const std::uint8_t*>(held.data()), held.size()});
            } else if (head.size() == kFlash.size()) {
                kind = Kind::Firmware;
            } else {
                return;
            }
            Feed(bytes);
            return;
        }
        if (kind == Kind::Firmware) {
            DecodeError why;
            if (!firmware.Add(bytes, why)) Refuse(why);
            return;
        }
        if (!stream.Feed(bytes)) Refuse(stream.Refusal() != nullptr ? *stream.Refusal() : structural);
    }

    bool Finish(std::size_t size) {
        if (finished) return whole;
        if (kind == Kind::Undecided) {
            kind = Kind::Engraving;
            const std::string held = std::move(head);
            Feed({reinterpret_cast<const std::uint8_t*>(held.data()), held.size()});
        }
        finished = true;
        if (refused) return false;
        if (kind == Kind::Firmware) {
            DecodeError why;
            whole = firmware.End(why);
            if (!whole) Refuse(why);
            return whole;
        }
        if (!stream.Finish()) {
            Refuse(stream.Refusal() != nullptr ? *stream.Refusal() : structural);
        } else if (!decoder.End(lastToken)) {
            Refuse(structural);
        } else if (!job.filler) {
            Refuse({size, "the job ends without its end-of-document filler (it was cut short)"});
        } else {
            whole = true;
        }
        return whole;
    }

    Kind kind = Kind::Undecided;
    std::string head;  // the first bytes, while they may open a firmware update
    std::size_t bytes = 0;
    bool refused = false;
    bool finished = false;
    bool whole = false;
    DecodeError error;
    Job job;  // the pages, without their rows and vectors
    DecodeError structural;
    decoding::Decoder decoder;
    std::size_t lastToken = 0;
    TokenStream stream;
    FirmwareScan firmware{kFlash.size()};
};

JobTally::JobTally() : state_(std::make_unique<State>()) {}
JobTally::~JobTally() = default;
JobTally::JobTally(JobTally&&) noexcept = default;
JobTally& JobTally::operator=(JobTally&&) noexcept = default;

void JobTally::Add(std::span<const std::uint8_t> bytes) {
    state_->bytes += bytes.size();
    state_->Feed(bytes);
}

bool JobTally::Finish() { return state_->Finish(state_->bytes); }

std::size_t JobTally::bytes() const { return state_->bytes; }
std::size_t JobTally::pages() const { return state_->job.pages.size(); }
std::size_t JobTally::rasterRows() const { return state_->decoder.rows(); }
std::size_t JobTally::vectors() const { return state_->decoder.vectors(); }
bool JobTally::firmware() const { return state_->kind == State::Kind::Firmware; }
bool JobTally::whole() const { return state_->whole; }
const DecodeError& JobTally::error() const { return state_->error; }

}  // namespace orvale::jobstream
