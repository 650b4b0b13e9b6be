#include "jobstream/tokens.h"

#include <cctype>
#include <charconv>
#include <string_view>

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

class Tokenizer {
public:
    Tokenizer(std::span<const std::uint8_t> job, std::vector<Token>& tokens, DecodeError& error)
        : job_(job), tokens_(tokens), error_(error) {}

    bool Run() {
        while (pos_ < job_.size()) {
            if (!(hpgl_ ? HpglStep() : PclStep())) {
                return false;
            }
        }
        FlushText();
        return true;
    }

private:
    bool StartsWith(std::string_view s) const {
        return job_.size() - pos_ >= s.size() &&
               std::string_view(reinterpret_cast<const char*>(job_.data() + pos_), s.size()) == s;
    }

    bool Fail(std::size_t at, std::string message) {
        FlushText();
        error_.offset = at;
        error_.message = std::move(message);
        return false;
    }

    void FlushText() {
        if (!text_.empty()) {
            Token t;
            t.kind = TokenKind::Text;
            t.offset = textStart_;
            t.text = std::move(text_);
            tokens_.push_back(std::move(t));
            text_.clear();
        }
    }

    void Push(TokenKind kind, std::size_t offset, std::string text = {}) {
        FlushText();
        Token t;
        t.kind = kind;
        t.offset = offset;
        t.text = std::move(text);
        tokens_.push_back(std::move(t));
    }

    void AddText(std::uint8_t c) {
        if (text_.empty()) {
            textStart_ = pos_;
        }
        text_.push_back(static_cast<char>(c));
        ++pos_;
    }

    // Escape sequences shared by both modes. Returns true when one was read.
    bool SharedEscape() {
        const std::size_t at = pos_;
        if (StartsWith(kUel)) {
            pos_ += kUel.size();
            Push(TokenKind::UniversalExit, at);
            hpgl_ = false;
            return true;
        }
        if (StartsWith(kHpglEnter)) {
            pos_ += kHpglEnter.size();
            Push(TokenKind::HpglEnter, at);
            hpgl_ = true;
            return true;
        }
        if (StartsWith(kHpglExit)) {
            pos_ += kHpglExit.size();
            Push(TokenKind::HpglExit, at);
            hpgl_ = false;
            return true;
        }
        if (StartsWith("\x1b" "E")) {
            pos_ += 2;
            Push(TokenKind::PclReset, at);
            hpgl_ = false;
            return true;
        }
        return false;
    }

    bool PclStep() {
        if (SharedEscape()) {
            return true;
        }
        if (StartsWith(kPjl)) {
            return PjlLine();
        }
        if (job_[pos_] == kEsc) {
            return PclCommand();
        }
        AddText(job_[pos_]);
        return true;
    }

    bool PjlLine() {
        const std::size_t at = pos_;
        std::size_t end = pos_;
        while (end + 1 < job_.size() && !(job_[end] == '\r' && job_[end + 1] == '\n')) {
            ++end;
        }
        if (end + 1 >= job_.size()) {
            return Fail(at, "PJL line without CR LF");
        }
        std::string line(reinterpret_cast<const char*>(job_.data() + at + kPjl.size()), end - at - kPjl.size());
        if (!line.empty() && line.front() == ' ') {
            line.erase(0, 1);
        }
        pos_ = end + 2;
        Push(TokenKind::Pjl, at, std::move(line));
        return true;
    }

    bool FollowedByCommandBoundary(std::size_t p) const { return p >= job_.size() || job_[p] == kEsc; }

    // A numeric value ("\e*p120Y", "\e*rC"): accepted when the command ends
    // where the next one starts, or carries data.
    bool NumericValue(std::size_t& p, std::uint8_t parameterized, std::uint8_t group, std::string& value,
                      char& terminator) const {
        std::size_t q = p;
        std::string v;
        while (q < job_.size() && IsValueChar(job_[q])) {
            v.push_back(static_cast<char>(job_[q++]));
        }
        if (q >= job_.size() || !IsTerminator(job_[q])) {
            return false;
        }
        const char t = static_cast<char>(job_[q]);
        const bool transfer = parameterized == '*' && group == 'b' && t == 'W';
        if (!transfer && !FollowedByCommandBoundary(q + 1)) {
            return false;
        }
        value = std::move(v);
        terminator = t;
        p = q + 1;
        return true;
    }

    // A text value (the machine identifier, "\e&yQRN...S"): everything up
    // to the next escape, its last character being the terminator.
    bool TextValue(std::size_t& p, std::string& value, char& terminator) const {
        std::size_t end = p;
        while (end < job_.size() && job_[end] != kEsc) {
            ++end;
        }
        if (end - p < 2 || !IsTerminator(job_[end - 1])) {
            return false;
        }
        value.assign(reinterpret_cast<const char*>(job_.data() + p), end - 1 - p);
        terminator = static_cast<char>(job_[end - 1]);
        p = end;
        return true;
    }

    bool PclCommand() {
        const std::size_t at = pos_;
        if (job_.size() - pos_ < 3) {
            return Fail(at, "truncated PCL command");
        }
        const std::uint8_t parameterized = job_[pos_ + 1];
        const std::uint8_t group = job_[pos_ + 2];
        if (!IsParameterized(parameterized) || !IsGroup(group)) {
            return Fail(at, "unknown escape sequence");
        }
        std::size_t p = pos_ + 3;
        std::string value;
        char terminator = 0;
        if (!NumericValue(p, parameterized, group, value, terminator) && !TextValue(p, value, terminator)) {
            return Fail(at, "PCL command without a terminator");
        }
        Token t;
        t.kind = TokenKind::Pcl;
        t.offset = at;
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
                return Fail(at, "raster transfer runs past the end of the job");
            }
            t.data.assign(job_.begin() + static_cast<std::ptrdiff_t>(p),
                          job_.begin() + static_cast<std::ptrdiff_t>(p + static_cast<std::size_t>(*n)));
            p += static_cast<std::size_t>(*n);
        }
        pos_ = p;
        FlushText();
        tokens_.push_back(std::move(t));
        return true;
    }

    bool HpglStep() {
        if (SharedEscape()) {
            return true;
        }
        const std::uint8_t c = job_[pos_];
        if (c == kEsc) {
            return Fail(pos_, "unexpected escape sequence in the vector section");
        }
        if (c == ';' || c == ' ' || c == '\r' || c == '\n') {
            ++pos_;
            return true;
        }
        if (!IsMnemonicChar(c)) {
            return Fail(pos_, "vector section: expected a command");
        }
        if (pos_ + 1 >= job_.size() || !IsMnemonicChar(job_[pos_ + 1])) {
            return Fail(pos_, "vector section: truncated command");
        }
        const std::size_t at = pos_;
        Token t;
        t.kind = TokenKind::Hpgl;
        t.offset = at;
        t.text = {static_cast<char>(job_[pos_]), static_cast<char>(job_[pos_ + 1])};
        pos_ += 2;
        std::string param;
        bool any = false;
        while (pos_ < job_.size() && (IsValueChar(job_[pos_]) || job_[pos_] == ',')) {
            any = true;
            if (job_[pos_] == ',') {
                t.params.push_back(std::move(param));
                param.clear();
            } else {
                param.push_back(static_cast<char>(job_[pos_]));
            }
            ++pos_;
        }
        if (any) {
            t.params.push_back(std::move(param));
        }
        FlushText();
        tokens_.push_back(std::move(t));
        return true;
    }

    std::span<const std::uint8_t> job_;
    std::vector<Token>& tokens_;
    DecodeError& error_;
    std::size_t pos_ = 0;
    bool hpgl_ = false;
    std::string text_;
    std::size_t textStart_ = 0;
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
    return Tokenizer(job, tokens, error).Run();
}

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
