// Bounded reading of outside files.
#include "tools/recordjson/bounded_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

namespace orvale::tool {

// Collects the file in chunks of up to 64 KiB and returns either the bytes, none for an empty
// file, or nullopt with `reason` set.
std::optional<std::vector<std::uint8_t>> ReadFileAtMost(const std::string& path, std::size_t limit,
                                                        std::string& reason) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return reason = "the file cannot be read", std::nullopt;
    // Cleared so that a code left by an earlier call is not reported as the cause of a failed
    // open.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int code = errno;
        reason = "the file cannot be read";
        if (code == ENOENT) {
            reason += " (there is no such file)";
        } else if (code != 0) {
            reason += " (" + std::string(std::strerror(code)) + ")";
        }
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    try {
        // istream::read turns a failing read (an I/O error) into the bad
        // bit; one byte past the bound tells a file that is too large.
        char chunk[1 << 16];
        while (bytes.size() <= limit) {
            // With a limit of 10, an 11-byte file fills the vector to 11 and ends the loop, while
            // a 10-byte file takes another pass that reads nothing.
            const std::size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
            in.read(chunk, static_cast<std::streamsize>(want));
            if (in.gcount() <= 0) break;
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        }
    } catch (const std::bad_alloc&) {
        return reason = "not enough memory for the file", std::nullopt;
    }
    // Reaching the end sets only the eof and fail bits, so the bad bit here means the bytes may be
    // cut short.
    if (in.bad()) return reason = "the file cannot be read", std::nullopt;
    if (bytes.size() > limit) return reason = "the file holds more than " + std::to_string(limit) + " bytes", std::nullopt;
    return bytes;
}

}  // namespace orvale::tool
