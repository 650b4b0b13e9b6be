// A private temporary folder for the tests that make colour pass files.
#pragma once

#include <string>
#include <vector>

namespace orvale::test {

// A folder of its own as the temporary folder, emptied on both ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    // Files in it whose names start with "orv".
    std::vector<std::string> PassFiles() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace orvale::test
