// The orvale program run by job and print tests: in a scratch folder of the
// case with its own %appdata%, and reading the PNG files it writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/record/scratch_folder.h"
#include "tests/support/orvale_program.h"

namespace orvale::test {

struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    unsigned Rgb(int x, int y) const {
        const unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return unsigned{p[0]} << 16 | unsigned{p[1]} << 8 | p[2];
    }
};

inline bool ReadPng(const std::filesystem::path& path, Png& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
}

class OrvaleRun : public ::testing::Test {
protected:
    // Runs orvale with `arguments` (already quoted for the shell) in the
    // scratch folder.
    RunResult Orvale(const std::string& arguments) {
        return RunOrvale(arguments, {folder_.path(), folder_ / "stderr.txt"});
    }

    std::string File(const std::string& name) const { return "'" + (folder_ / name).string() + "'"; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScratchFolder folder_;
};

}  // namespace orvale::test
