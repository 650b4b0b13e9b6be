// Job files for the `orvale job` sub-commands: reading a job file whole and
// decoding it, with the message that says where and why decoding stopped;
// and writing the PNG files of a preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobstream/job.h"
#include "jobstream/preview.h"

namespace orvale::tool {

// The whole job file. A job is read as a stream of chunks: a file's bytes
// as they come (never sized from anything it claims), a stream that is not
// a file (a device, a pipe) up to kStreamedJobLimit bytes. `reason` says
// why a file could not be read.
inline constexpr std::size_t kStreamedJobLimit = std::size_t{64} << 20;
std::optional<std::vector<std::uint8_t>> ReadJobFile(const std::string& path, std::string& reason);
std::optional<std::vector<std::uint8_t>> ReadJobFile(const std::string& path);

// "FILE: byte OFFSET: WHY".
std::string DecodeFailure(const std::string& path, const jobstream::DecodeError& error);

// Reads and decodes a job file. On failure returns none with `message`
// saying what was wrong (the file, or the offset where decoding stopped).
std::optional<jobstream::Job> LoadJob(const std::string& path, std::string& message);

// The file of page `index` (0-based) of a preview: OUT.png, OUT-2.png, ...
std::string PreviewPageFile(const std::string& output, std::size_t index);

// Writes an RGB image as a PNG file; the file is replaced only once the
// whole image is written. False with `message`.
bool WritePngFile(const std::string& path, const jobstream::PreviewImage& image, std::string& message);

}  // namespace orvale::tool
