// Writing the files the command line makes (job files, pictures, settings
// files, description files) so that the old content survives any failure
// and the file the user named is the one that changes:
// - "-" is standard output;
// - a symbolic link is followed, and the file it leads to is written;
// - a regular file (or a new one) is written to a temporary file beside it
//   that is renamed into place only once it is whole, keeping the old
//   file's permissions;
// - anything else (a pipe, a terminal, a device) is written in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace orvale::tool {

// Writes the content to the stream; false (with `error` saying why) when the
// content cannot be made. The output then keeps its old content.
using OutputProducer = std::function<bool(std::FILE* out, std::string& error)>;

// Where a write failed: the folder does not exist or takes no new file, the content could not
// be made or written, or the finished file could not be put in place.
enum class OutputFailure { kNone, kNoFolder, kFolder, kContent, kWrite };

// False with `error` ("'PATH': why") when the output cannot be written;
// `failure`, when given, says where.
bool WriteOutput(const std::string& path, const OutputProducer& produce, std::string& error,
                 OutputFailure* failure = nullptr);
bool WriteOutputBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                      OutputFailure* failure = nullptr);

// Puts a file that was written whole elsewhere (`finished`, in the folder of
// OutputTarget(path)) at `path` by the rules above: renamed into place for a
// regular or new file, copied for standard output, a pipe or a device, and
// then removed. `finished` is removed on failure too.
bool PlaceFinishedFile(const std::filesystem::path& finished, const std::string& path, std::string& error);

// The file `path` stands for: symbolic links followed to the file they lead
// to (which need not exist yet); `path` itself when it is not a link, and for
// "-".
std::filesystem::path OutputTarget(const std::string& path);

// Whether the output is written in place (standard output, a pipe, a
// terminal, a device) rather than replaced by a rename.
bool IsWrittenInPlace(const std::string& path);

// An input named "-" is standard input: the path to read it from.
std::string InputPath(const std::string& path);

}  // namespace orvale::tool
