// Running the orvale program from a test: its exit status, standard output
// and standard error, in a scratch folder of the case with its own
// %appdata%, and reading the PNG files it writes.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/record/scratch_folder.h"

namespace orvale::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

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
        const auto errFile = folder_ / "stderr.txt";
        const std::string command = "cd '" + folder_.path().string() + "' && APPDATA='" + (folder_ / "appdata").string() +
                                    "' '" + std::string(ORVALE_BINARY_DIR) + "/orvale' " + arguments + " 2>'" +
                                    errFile.string() + "'";
        RunResult run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot run " << command;
            return run;
        }
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        const int raw = ::pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errFile);
        std::stringstream err;
        err << in.rdbuf();
        run.err = err.str();
        std::filesystem::remove(errFile);
        return run;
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
