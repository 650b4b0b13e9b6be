/*
 * Reads job files into memory and decodes them, and names and writes the PNG files of a preview.
 * LoadJob chains the reading half: ReadJobFile supplies the bytes, DecodeWholeJob turns them into
 * a job, and a failure of either becomes one message that begins with the quoted path. The
 * functions share no state, so they can be called in any order.
 */
#include "job_file.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "tools/recordjson/bounded_file.h"
#include "tools/recordjson/output_file.h"

namespace orvale::tool {

std::optional<std::vector<std::uint8_t>> ReadJobFile(const std::string& path, std::string& reason) {
    std::error_code ec;
    const bool file = std::filesystem::is_regular_file(path, ec);
    // A regular file gets a limit no real file reaches; anything else might never end, so it stops
    // at 64 << 20 = 67,108,864 bytes. A path that cannot be examined counts as not regular,
    // because this overload reports through `ec` instead of throwing.
    const std::size_t limit = file ? std::numeric_limits<std::size_t>::max() / 2 : kStreamedJobLimit;
    return ReadFileAtMost(InputPath(path), limit, reason);
}

std::optional<std::vector<std::uint8_t>> ReadJobFile(const std::string& path) {
    std::string reason;
    return ReadJobFile(path, reason);
}

std::string DecodeFailure(const std::string& path, const jobstream::DecodeError& error) {
    return "'" + path + "': byte " + std::to_string(error.offset) + ": " + error.message;
}

std::optional<jobstream::Job> LoadJob(const std::string& path, std::string& message) {
    std::string reason;
    const auto bytes = ReadJobFile(path, reason);
    if (!bytes) {
        message = "'" + path + "': " + reason;
        return std::nullopt;
    }
    jobstream::Job job;
    jobstream::DecodeError error;
    if (!jobstream::DecodeWholeJob(*bytes, job, error)) {
        message = DecodeFailure(path, error);
        return std::nullopt;
    }
    return job;
}

std::string PreviewPageFile(const std::string& output, std::size_t index) {
    if (index == 0) return output;
    const std::filesystem::path p(output);
    std::string suffix(1, '-');
    suffix.append(std::to_string(index + 1));
    // "out.png" with index 1 becomes "out-2.png", and "out" becomes "out-2"; the folder is kept.
    std::string name = p.extension().empty() ? p.filename().string() : p.stem().string();
    name.append(suffix);
    name.append(p.extension().string());
    std::filesystem::path named = p;
    named.replace_filename(name);
    return named.string();
}

bool WritePngFile(const std::string& path, const jobstream::PreviewImage& image, std::string& message) {
    std::string failure;
    const bool written = WriteOutput(
        path,
        [&](std::FILE* out, std::string& why) {
            png_image png{};
            png.version = PNG_IMAGE_VERSION;
            png.width = static_cast<png_uint_32>(image.width);
            png.height = static_cast<png_uint_32>(image.height);
            png.format = PNG_FORMAT_RGB;
            // The zero row stride tells libpng that rows are packed, width * 3 bytes each without
            // padding.
            if (png_image_write_to_stdio(&png, out, 0, image.rgb.data(), 0, nullptr) != 0) return true;
            why = png.message;
            return false;
        },
        failure);
    if (written) return true;
    const std::string named = "'" + path + "': ";
    // Cuts a leading path from the failure so that the final message names the file once.
    if (failure.starts_with(named)) failure.erase(0, named.size());
    message = named + "the PNG file cannot be written (" + failure + ")";
    return false;
}

}  // namespace orvale::tool
