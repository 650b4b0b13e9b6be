// The job language as a sequence of tokens: PJL lines, PCL commands (with
// the data bytes of a raster transfer), HP-GL/2 commands and plain text.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Unpacks PackBits packets (0x80 is a no-operation) into at most `limit`
// bytes. Returns false when a packet runs past the data or past the limit.
bool UnpackBits(std::span<const std::uint8_t> packed, std::size_t limit, std::vector<std::uint8_t>& out);

}  // namespace orvale::jobstream
