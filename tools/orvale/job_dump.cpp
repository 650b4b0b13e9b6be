// `orvale job dump FILE`: the job one command per line, each with the byte
// offset where it starts; raster data is summarised by its size.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "job_file.h"
#include "jobstream/tokens.h"

namespace orvale::tool {
namespace {

// Lists a job in readable form and then checks that the whole of it decodes. RunDump reads the
// file and either splits a firmware job into lines with DumpFirmware or tokenizes the job and
// passes each token through Describe. Both ways print through Line, and raw text goes through
// Printable. The listing comes before the final decode, so a faulty job still shows what precedes
// the fault.
constexpr const char* kDumpHelp =
    "Usage: orvale job dump FILE\n"
    "\n"
    "Lists the job one command per line: the byte offset where the command\n"
    "starts, then the command as written (\\e for the escape byte, \\r and \\n\n"
    "for CR and LF, \\xNN for other unprintable bytes). The data bytes of a\n"
    "raster row are summarised by their count; the end-of-document filler by\n"
    "its size. A firmware update job is listed line by line.\n"
    "\n"
    "Exit status: 0 when the whole job decodes; 2 when the file cannot be read\n"
    "or the job is malformed (the commands up to the fault are listed first).\n";

std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The unsigned value keeps bytes from 0x80 up out of the negative range, so 0xE9 takes the
        // hex branch and prints as \xE9.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) out += "\\e";
        else if (b == '\r') out += "\\r";
        else if (b == '\n') out += "\\n";
        else if (b == '\\') out += "\\\\";
        else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Describe(const jobstream::Token& t) {
    using jobstream::TokenKind;
    switch (t.kind) {
    case TokenKind::UniversalExit: return "\\e%-12345X";
    case TokenKind::Pjl: return "@PJL " + Printable(t.text);
    case TokenKind::PclReset: return "\\eE";
    case TokenKind::HpglEnter: return "\\e%1B";
    case TokenKind::HpglExit: return "\\e%0B";
    case TokenKind::Pcl: {
        // The braces build a two-character string from the two chars. A raster row with 100 bytes
        // of data would read \e*b100W  [100 data bytes].
        std::string s = "\\e" + std::string{t.parameterized, t.group} + Printable(t.text) + t.terminator;
        if (t.Key() == "*bW") s += "  [" + std::to_string(t.data.size()) + " data bytes]";
        return s;
    }
    case TokenKind::Hpgl: {
        std::string s = t.text;
        // Parameters are joined by commas with none before the first, so PD with 10 and 20 gives
        // PD10,20.
        for (std::size_t i = 0; i < t.params.size(); ++i) s += (i == 0 ? "" : ",") + t.params[i];
        return s;
    }
    case TokenKind::Text:
        if (jobstream::IsEndOfDocumentFiller(t.text)) return "[filler: 4091 spaces and \"fiber\"]";
        return "text \"" + Printable(t.text) + "\"";
    }
    return {};
}

void Line(std::size_t offset, const std::string& text) {
    // Room for the largest 64-bit offset: 20 digits, two spaces and the terminator make 23.
    char at[24];
    std::snprintf(at, sizeof at, "%8zu  ", offset);
    std::cout << at << text << "\n";
}

// A firmware job has no commands: its lines are listed as they are.
void DumpFirmware(const std::vector<std::uint8_t>& bytes) {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t at = 0;
    while (at < all.size()) {
        const std::string_view rest = all.substr(at);
        // The filler is tested against all that remains, so it is recognised only at the start of
        // a line and ends the listing.
        if (jobstream::IsEndOfDocumentFiller(rest)) {
            jobstream::Token filler;
            filler.offset = at;
            filler.text = std::string(rest);
            Line(at, Describe(filler));
            return;
        }
        const std::size_t end = rest.find("\r\n");
        // The terminator's zero byte belongs to its line.
        std::size_t length = end == std::string_view::npos ? rest.size() : end + 2;
        // The explicit length 4 keeps the zero byte in the comparison. The search above stops
        // after ".\r\n", which is 3 bytes, and the zero byte would otherwise open the next line.
        if (rest.substr(0, 4) == std::string_view(".\r\n\0", 4)) length = 4;
        Line(at, "text \"" + Printable(rest.substr(0, length)) + "\"");
        at += length;
    }
}

int RunDump(Args args) {
    if (!args.empty() && IsHelp(args[0])) {
        std::cout << kDumpHelp;
        return kExitOk;
    }
    if (args.size() != 1) return UsageError("job dump: one job file is needed (see 'orvale job dump --help')");
    const std::string& path = args[0];
    std::string reason;
    const auto bytes = ReadJobFile(path, reason);
    if (!bytes) return UsageError("job dump: '" + path + "': " + reason);

    jobstream::DecodeError error;
    bool ok = true;
    if (jobstream::IsFirmwareJob(*bytes)) {
        DumpFirmware(*bytes);
    } else {
        std::vector<jobstream::Token> tokens;
        ok = jobstream::Tokenize(*bytes, tokens, error);
        for (const auto& t : tokens) {
            // After a failed tokenize, tokens at or beyond the fault are dropped, so only commands
            // that start before it are listed.
            if (ok || t.offset < error.offset) Line(t.offset, Describe(t));
        }
    }
    if (ok) {
        // Splitting into tokens does not prove that the job is sound, so it is decoded in full as
        // well. Firmware jobs, which skip the tokenizer, get their check here too.
        jobstream::Job job;
        ok = jobstream::DecodeWholeJob(*bytes, job, error);
    }
    // The listing is pushed out before the failure is reported, which keeps the two in order on a
    // terminal.
    std::cout.flush();
    if (!ok) return UsageError("job dump: " + DecodeFailure(path, error));
    return kExitOk;
}

const SubcommandRegistration reg{{"job", "dump", "one command per line, raster data summarised", &RunDump}};

}  // namespace
}  // namespace orvale::tool
