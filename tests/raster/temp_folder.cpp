/*
 * Gives a test its own temporary folder by pointing TMPDIR at it until the object ends. The
 * variable belongs to the whole process, so nested objects must end in reverse order.
 */
#include "temp_folder.h"

#include <cstdlib>

#include <unistd.h>

#include <filesystem>

namespace orvale::test {

TempFolder::TempFolder(const std::string& name) {
    const char* previous = std::getenv("TMPDIR");
    // Unset is remembered apart from empty, so the destructor can restore either.
    hadPrevious_ = previous != nullptr;
    if (hadPrevious_) previous_ = previous;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("orvale-raster-" + name + "-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    path_ = folder.string();
    ::setenv("TMPDIR", path_.c_str(), 1);
}

TempFolder::~TempFolder() {
    if (hadPrevious_) ::setenv("TMPDIR", previous_.c_str(), 1);
    else ::unsetenv("TMPDIR");
    // Errors are dropped, as an exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::PassFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("orv", 0) == 0 || name.rfind("ORV", 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace orvale::test
