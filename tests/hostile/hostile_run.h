// Runs of the orvale program on the hostile fixtures: the fixture copied
// into the case's scratch folder under its own name.
#pragma once

#include <filesystem>
#include <string>

#include "tests/jobtool/orvale_run.h"

namespace orvale::test {

class HostileRun : public OrvaleRun {
protected:
    // Copies fixtures/<name> into the scratch folder; the name, quoted.
    std::string Fixture(const std::string& name) {
        const std::filesystem::path from = std::filesystem::path(ORVALE_HOSTILE_FIXTURES) / name;
        std::filesystem::copy_file(from, folder_ / name, std::filesystem::copy_options::overwrite_existing);
        return File(name);
    }
};

}  // namespace orvale::test
