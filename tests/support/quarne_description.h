// The shipped default machine ("Quarne") as a description file, built at
// run time from data/machines/quarne.json. A test program that includes
// this links the recordjson library.
#pragma once

#include "tools/recordjson/description_json.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvale::test {

inline std::filesystem::path QuarneSource() { return std::filesystem::path(ORVALE_DATA_DIR) / "machines/quarne.json"; }

// Writes the Quarne description file into `folder` and returns its path.
inline std::filesystem::path BuildQuarneDescription(const std::filesystem::path& folder) {
    const auto path = folder / "quarne.plt";
    std::string error;
    if (!tool::BuildDescriptionFile(QuarneSource().string(), path.string(), error)) {
        throw std::runtime_error("cannot build the Quarne description: " + error);
    }
    return path;
}

}  // namespace orvale::test
