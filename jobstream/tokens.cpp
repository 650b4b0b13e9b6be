#include "jobstream/tokens.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

namespace orvale::jobstream {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::string_view kUel = "\x1b%-12345X";
constexpr std::string_view kHpglEnter = "\x1b%1B";
constexpr std::string_view kHpglExit = "\x1b%0B";
constexpr std::string_view kPjl = "@PJL";

bool IsParameterized(std::uint8_t c) { return c >= '!' && c <= '/'; }
bool IsGroup(std::uint8_t c) { return c >= '`' && c <= '~'; }
bool IsTerminator(std::uint8_t c) { return c >= '@' && c <= '^'; }
bool IsValueChar(std::uint8_t c) { return std::isdigit(c) || c == '-' || c == '+' || c == '.'; }
bool IsMnemonicChar(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Whether the bytes in hand settle a question, or it waits for more.
enum class Match { No, Yes, NeedMore };

// What one step did: read a token (or a byte of text), stopped to wait for
// the bytes that settle the token it is in, or stopped the run (a refusal,
// or the sink would take no more).
enum class Step { Read, NeedMore, Stop };

// Reads tokens from a window of the job: its bytes from job offset `base`.
// A window that more bytes follow (`final` false) is read only as far as
// its bytes settle each token: the token it ends inside is read again, from
// its first byte, once the bytes after it are there. Each decision waits
// for the bytes it looks at, so that a job read in windows gives the tokens
// it gives read whole. Text outside commands and the mode carry over from
// window to window.
class Tokenizer {
public:
    Tokenizer(const TokenSink& sink, DecodeError& error) : sink_(sink), error_(error) {}

    // False once the run stopped: `refused` tells a refusal of the job
    // (`error` says where and why) from a sink that took no more.
    bool Run(std::span<const std::uint8_t> window, std::size_t base, bool final, std::size_t& consumed) {
        job_ = window;
        base_ = base;
        final_ = final;
        pos_ = 0;
        bool running = true;
        while (running && pos_ < job_.size()) {
            const Step step = hpgl_ ? HpglStep() : PclStep();
            if (step == Step::NeedMore) break;
            running = step == Step::Read;
        }
        if (running && final_) running = FlushText();
        consumed = pos_;
        return running;
    }

    bool refused() const { return refused_; }

private:
    // The bytes in hand end before `p`, and more may follow.
    bool WaitsBeyond(std::size_t p) const { return p >= job_.size() && !final_; }

    Match StartsWith(std::string_view s) const {
        const std::size_t have = std::min(job_.size() - pos_, s.size());
        if (std::string_view(reinterpret_cast<const char*>(job_.data() + pos_), have) != s.substr(0, have)) {
            return Match::No;
        }
        if (have == s.size()) return Match::Yes;
        return final_ ? Match::No : Match::NeedMore;
    }

    Step Fail(std::size_t at, std::string message) {
        if (!FlushText()) return Step::Stop;
        error_.offset = base_ + at;
        error_.message = std::move(message);
        refused_ = true;
        return Step::Stop;
    }

    bool Emit(Token&& t) { return sink_(std::move(t)); }

    bool FlushText() {
        if (text_.empty()) return true;
        Token t;
        t.kind = TokenKind::Text;
        t.offset = textStart_;
        t.text = std::move(text_);
        text_.clear();
        return Emit(std::move(t));
    }

    Step Push(TokenKind kind, std::size_t at, std::string text = {}) {
        if (!FlushText()) return Step::Stop;
        Token t;
        t.kind = kind;
        t.offset = base_ + at;
        t.text = std::move(text);
        return Emit(std::move(t)) ? Step::Read : Step::Stop;
    }

    void AddText(std::uint8_t c) {
        if (text_.empty()) {
            textStart_ = base_ + pos_;
        }
        text_.push_back(static_cast<char>(c));
        ++pos_;
    }

    // Escape sequences shared by both modes, tried in this order.
    Match SharedEscape(Step& step) {
        static constexpr struct {
            std::string_view bytes;
            TokenKind kind;
            bool hpgl;  // the mode after it
        } kShared[] = {
            {kUel, TokenKind::UniversalExit, false},
            {kHpglEnter, TokenKind::HpglEnter, true},
            {kHpglExit, TokenKind::HpglExit, false},
            {"\x1b" "E", TokenKind::PclReset, false},
        };
        for (const auto& shared : kShared) {
            const Match match = StartsWith(shared.bytes);
            if (match == Match::No) continue;
            if (match == Match::NeedMore) return match;
            const std::size_t at = pos_;
            pos_ += shared.bytes.size();
            hpgl_ = shared.hpgl;
            step = Push(shared.kind, at);
            return Match::Yes;
        }
        return Match::No;
    }

    Step PclStep() {
        Step step = Step::Read;
        switch (SharedEscape(step)) {
        case Match::Yes: return step;
        case Match::NeedMore: return Step::NeedMore;
        case Match::No: break;
        }
        switch (StartsWith(kPjl)) {
        case Match::Yes: return PjlLine();
        case Match::NeedMore: return Step::NeedMore;
        case Match::No: break;
        }
        if (job_[pos_] == kEsc) {
            return PclCommand();
        }
        AddText(job_[pos_]);
        return Step::Read;
    }

    Step PjlLine() {
        const std::size_t at = pos_;
        std::size_t end = pos_;
        while (end + 1 < job_.size() && !(job_[end] == '\r' && job_[end + 1] == '\n')) {
            ++end;
        }
        if (end + 1 >= job_.size()) {
            return final_ ? Fail(at, "PJL line without CR LF") : Step::NeedMore;
        }
        std::string line(reinterpret_cast<const char*>(job_.data() + at + kPjl.size()), end - at - kPjl.size());
        if (!line.empty() && line.front() == ' ') {
            line.erase(0, 1);
        }
        pos_ = end + 2;
        return Push(TokenKind::Pjl, at, std::move(line));
    }

    // A numeric value ("\e*p120Y", "\e*rC"): accepted when the command ends
    // where the next one starts (or the job ends), or carries data.
    Match NumericValue(std::size_t& p, std::uint8_t parameterized, std::uint8_t group, std::string& value,
                       char& terminator) const {
        std::size_t q = p;
        std::string v;
        while (q < job_.size() && IsValueChar(job_[q])) {
            v.push_back(static_cast<char>(job_[q++]));
        }
        if (WaitsBeyond(q)) return Match::NeedMore;
        if (q >= job_.size() || !IsTerminator(job_[q])) {
            return Match::No;
        }
        const char t = static_cast<char>(job_[q]);
        const bool transfer = parameterized == '*' && group == 'b' && t == 'W';
        if (!transfer) {
            if (WaitsBeyond(q + 1)) return Match::NeedMore;
            if (q + 1 < job_.size() && job_[q + 1] != kEsc) return Match::No;
        }
        value = std::move(v);
        terminator = t;
        p = q + 1;
        return Match::Yes;
    }

    // A text value (the machine identifier, "\e&yQRN...S"): everything up
    // to the next escape (or the end of the job), its last character being
    // the terminator.
    Match TextValue(std::size_t& p, std::string& value, char& terminator) const {
        std::size_t end = p;
        while (end < job_.size() && job_[end] != kEsc) {
            ++end;
        }
        if (WaitsBeyond(end)) return Match::NeedMore;
        if (end - p < 2 || !IsTerminator(job_[end - 1])) {
            return Match::No;
        }
        value.assign(reinterpret_cast<const char*>(job_.data() + p), end - 1 - p);
        terminator = static_cast<char>(job_[end - 1]);
        p = end;
        return Match::Yes;
    }

    Step PclCommand() {
        const std::size_t at = pos_;
        if (job_.size() - pos_ < 3) {
            return final_ ? Fail(at, "truncated PCL command") : Step::NeedMore;
        }
        const std::uint8_t parameterized = job_[pos_ + 1];
        const std::uint8_t group = job_[pos_ + 2];
        if (!IsParameterized(parameterized) || !IsGroup(group)) {
            return Fail(at, "unknown escape sequence");
        }
        std::size_t p = pos_ + 3;
        std::string value;
        char terminator = 0;
        Match match = NumericValue(p, parameterized, group, value, terminator);
        if (match == Match::No) match = TextValue(p, value, terminator);
        if (match == Match::NeedMore) return Step::NeedMore;
        if (match == Match::No) {
            return Fail(at, "PCL command without a terminator");
        }
        Token t;
        t.kind = TokenKind::Pcl;
        t.offset = base_ + at;
        t.parameterized = static_cast<char>(parameterized);
        t.group = static_cast<char>(group);
        t.terminator = terminator;
        t.text = std::move(value);
        if (t.parameterized == '*' && t.group == 'b' && t.terminator == 'W') {
            const auto n = t.Number();
            if (!n || *n < 0) {
                return Fail(at, "raster transfer with a bad byte count");
            }
            if (job_.size() - p < static_cast<std::size_t>(*n)) {
                return final_ ? Fail(at, "raster transfer runs past the end of the job") : Step::NeedMore;
            }
            t.data.assign(job_.begin() + static_cast<std::ptrdiff_t>(p),
                          job_.begin() + static_cast<std::ptrdiff_t>(p + static_cast<std::size_t>(*n)));
            p += static_cast<std::size_t>(*n);
        }
        pos_ = p;
        if (!FlushText()) return Step::Stop;
        return Emit(std::move(t)) ? Step::Read : Step::Stop;
    }

    Step HpglStep() {
        Step step = Step::Read;
        switch (SharedEscape(step)) {
        case Match::Yes: return step;
        case Match::NeedMore: return Step::NeedMore;
        case Match::No: break;
        }
        const std::uint8_t c = job_[pos_];
        if (c == kEsc) {
            return Fail(pos_, "unexpected escape sequence in the vector section");
        }
        if (c == ';' || c == ' ' || c == '\r' || c == '\n') {
            ++pos_;
            return Step::Read;
        }
        if (!IsMnemonicChar(c)) {
            return Fail(pos_, "vector section: expected a command");
        }
        if (WaitsBeyond(pos_ + 1)) return Step::NeedMore;
        if (pos_ + 1 >= job_.size() || !IsMnemonicChar(job_[pos_ + 1])) {
            return Fail(pos_, "vector section: truncated command");
        }
        // The parameters run to the first byte that is neither a value
        // character nor a comma.
        std::size_t end = pos_ + 2;
        while (end < job_.size() && (IsValueChar(job_[end]) || job_[end] == ',')) {
            ++end;
        }
        if (WaitsBeyond(end)) return Step::NeedMore;
        Token t;
        t.kind = TokenKind::Hpgl;
        t.offset = base_ + pos_;
        t.text = {static_cast<char>(job_[pos_]), static_cast<char>(job_[pos_ + 1])};
        std::string param;
        for (std::size_t i = pos_ + 2; i < end; ++i) {
            if (job_[i] == ',') {
                t.params.push_back(std::move(param));
                param.clear();
            } else {
                param.push_back(static_cast<char>(job_[i]));
            }
        }
        if (end > pos_ + 2) {
            t.params.push_back(std::move(param));
        }
        pos_ = end;
        if (!FlushText()) return Step::Stop;
        return Emit(std::move(t)) ? Step::Read : Step::Stop;
    }

    const TokenSink& sink_;
    DecodeError& error_;
    std::span<const std::uint8_t> job_;  // the window
    std::size_t base_ = 0;               // job offset of the window's first byte
    bool final_ = true;
    std::size_t pos_ = 0;                // in the window
    bool hpgl_ = false;
    bool refused_ = false;
    std::string text_;
    std::size_t textStart_ = 0;          // job offset
};

}  // namespace

std::optional<long long> Token::Number() const {
    long long v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc{} || ptr != last || first == last) {
        return std::nullopt;
    }
    return v;
}

bool Tokenize(std::span<const std::uint8_t> job, std::vector<Token>& tokens, DecodeError& error) {
    const TokenSink collect = [&tokens](Token&& t) {
        tokens.push_back(std::move(t));
        return true;
    };
    std::size_t consumed = 0;
    return Tokenizer(collect, error).Run(job, 0, true, consumed);
}

struct TokenStream::State {
    explicit State(TokenSink s) : sink(std::move(s)), tokenizer(sink, error) {}
    TokenSink sink;
    DecodeError error;
    Tokenizer tokenizer;
    std::vector<std::uint8_t> kept;  // from the first byte of the token the bytes so far end inside
    std::size_t keptAt = 0;          // job offset of kept[0]
    bool stopped = false;
    bool finished = false;
};

TokenStream::TokenStream(TokenSink sink) : state_(std::make_unique<State>(std::move(sink))) {}
TokenStream::~TokenStream() = default;

bool TokenStream::Feed(std::span<const std::uint8_t> bytes) {
    State& s = *state_;
    if (s.stopped || s.finished || bytes.empty()) return !s.stopped;
    std::size_t consumed = 0;
    if (s.kept.empty()) {
        // Most bytes are read where they are; only a token cut at the end
        // of them is kept.
        s.stopped = !s.tokenizer.Run(bytes, s.keptAt, false, consumed);
        if (!s.stopped) s.kept.assign(bytes.begin() + static_cast<std::ptrdiff_t>(consumed), bytes.end());
    } else {
        s.kept.insert(s.kept.end(), bytes.begin(), bytes.end());
        s.stopped = !s.tokenizer.Run(s.kept, s.keptAt, false, consumed);
        if (!s.stopped) s.kept.erase(s.kept.begin(), s.kept.begin() + static_cast<std::ptrdiff_t>(consumed));
    }
    s.keptAt += consumed;
    return !s.stopped;
}

bool TokenStream::Finish() {
    State& s = *state_;
    if (s.stopped || s.finished) return !s.stopped;
    s.finished = true;
    std::size_t consumed = 0;
    s.stopped = !s.tokenizer.Run(s.kept, s.keptAt, true, consumed);
    s.kept.clear();
    s.kept.shrink_to_fit();
    return !s.stopped;
}

const DecodeError* TokenStream::Refusal() const { return state_->tokenizer.refused() ? &state_->error : nullptr; }

bool UnpackBits(std::span<const std::uint8_t> packed, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < packed.size()) {
        const auto n = static_cast<std::int8_t>(packed[i++]);
        if (n == -128) {
            continue;
        }
        if (n >= 0) {
            const std::size_t count = static_cast<std::size_t>(n) + 1;
            if (packed.size() - i < count || out.size() + count > limit) {
                return false;
            }
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                       packed.begin() + static_cast<std::ptrdiff_t>(i + count));
            i += count;
        } else {
            const std::size_t count = static_cast<std::size_t>(1 - n);
            if (i >= packed.size() || out.size() + count > limit) {
                return false;
            }
            out.insert(out.end(), count, packed[i++]);
        }
    }
    return true;
}

}  // namespace orvale::jobstream
