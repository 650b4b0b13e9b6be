// Printer description files for tests of any area: a plain machine to start
// from, form entries, patching single header fields, and writing the file
// into a scratch folder.
#pragma once

#include "tools/recordjson/description_file.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvale::test {

using tool::DescriptionFormSource;
using tool::DescriptionSource;

// A COLORINFO that the loader keeps (its cyan luminance is set).
inline std::array<std::int32_t, 30> OwnColorInfo() {
    return {6400, 3300, 2126, 3000, 6000, 7152, 1500, 600,   722,   2250,  3290, 65534, 3209, 1541, 2848,
            4193, 5053, 9278, 3127, 3290, 10000, 10000, 10000, 10000, 0,   0,    0,     0,    0,    0};
}

// A raster machine with a bed of `width` x `length` micrometres, no
// margins, limits the loader keeps unchanged, its own COLORINFO and no forms.
inline DescriptionSource PlainMachine(std::int32_t width = 609600, std::int32_t length = 304800) {
    DescriptionSource s;
    s.model = "Test Bed";
    s.version = 7;
    s.maxWidth = width;
    s.maxLength = length;
    s.flags = 0x0001;
    s.maxResolution = 1200;
    s.maxScale = 400;
    s.pens = 8;
    s.maxCopies = 99;
    s.maxPathPoints = 4096;
    s.colorInfo = OwnColorInfo();
    s.devicePixelsPerInch = 600;
    s.value228 = 11;
    return s;
}

inline DescriptionFormSource Form(std::string name, std::int32_t width, std::int32_t length,
                                  std::array<std::int32_t, 4> margins = {}) {
    return DescriptionFormSource{std::move(name), width, length, margins};
}

inline std::vector<std::uint8_t> DescriptionBytes(const DescriptionSource& source) {
    return tool::EncodeDescriptionFile(source);
}

// Overwrites one little-endian field of a file image.
template <typename T>
void Patch(std::vector<std::uint8_t>& file, std::size_t offset, T value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
}

// A fresh folder under the temporary folder, private to this process.
inline std::filesystem::path ScratchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("orvale-" + name + "-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::filesystem::path WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::filesystem::path WriteDescriptionFile(const std::filesystem::path& path, const DescriptionSource& source) {
    return WriteBytes(path, DescriptionBytes(source));
}

}  // namespace orvale::test
