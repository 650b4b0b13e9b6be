// The job language as a sequence of tokens: PJL lines, PCL commands (with
// the data bytes of a raster transfer), HP-GL/2 commands and plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvale::jobstream {

enum class TokenKind {
    UniversalExit,  // "\e%-12345X"
    Pjl,            // "@PJL ..." up to CR LF; text holds what follows "@PJL "
    PclReset,       // "\eE"
    Pcl,            // "\e" parameterised group value terminator, e.g. "\e*b8W" + data
    HpglEnter,      // "\e%1B"
    HpglExit,       // "\e%0B"
    Hpgl,           // a two-letter HP-GL/2 mnemonic with its parameters
    Text,           // bytes outside any command (the end-of-document filler, ...)
};

struct Token {
    TokenKind kind = TokenKind::Text;
    std::size_t offset = 0;           // first byte of the token in the job
    std::string text;                 // Pjl line, Hpgl mnemonic, Text bytes, Pcl value as written
    char parameterized = 0;           // Pcl: '*', '&', ...
    char group = 0;                   // Pcl: 'b', 'p', 'y', ...
    char terminator = 0;              // Pcl: 'W', 'X', ...
    std::vector<std::uint8_t> data;   // Pcl "\e*b#W": the transferred bytes
    std::vector<std::string> params;  // Hpgl: the comma-separated parameters

    // The Pcl value as a number, when it is one.
    std::optional<long long> Number() const;
    // "*bW" style key of a Pcl command.
    std::string Key() const { return std::string{parameterized, group, terminator}; }
};

struct DecodeError {
    std::size_t offset = 0;
    std::string message;
};

// Splits a job into tokens. Returns false and fills `error` (the offset
// where decoding stopped and why) for a malformed or truncated job; the
// tokens read up to that point are kept.
bool Tokenize(std::span<const std::uint8_t> job, std::vector<Token>& tokens, DecodeError& error);

// Takes the tokens of a job one by one, in order; false when it takes no
// more (it keeps its own reason).
using TokenSink = std::function<bool(Token&&)>;

// Splits a job into tokens as its bytes arrive, in pieces of any size cut
// anywhere: the sink gets the tokens, with their offsets, that Tokenize
// gives for the whole job, each once its last byte is there, and a job
// Tokenize refuses is refused at the same byte for the same reason. Only
// the bytes of the token the bytes so far end inside are kept.
class TokenStream {
public:
    explicit TokenStream(TokenSink sink);
    ~TokenStream();
    TokenStream(const TokenStream&) = delete;
    TokenStream& operator=(const TokenStream&) = delete;

    // The job's next bytes. False once the stream stopped: the job was
    // refused, or the sink took no more; later bytes are not read.
    bool Feed(std::span<const std::uint8_t> bytes);
    // The job ends: the bytes kept are read as its last ones. False as Feed.
    bool Finish();
    // Where and why the job was refused; null while it is not (a stop of
    // the sink is no refusal).
    const DecodeError* Refusal() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Unpacks PackBits packets (0x80 is a no-operation) into at most `limit`
// bytes. Returns false when a packet runs past the data or past the limit.
bool UnpackBits(std::span<const std::uint8_t> packed, std::size_t limit, std::vector<std::uint8_t>& out);

}  // namespace orvale::jobstream
