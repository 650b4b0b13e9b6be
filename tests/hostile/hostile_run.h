// Runs of the orvale program on the hostile fixtures: the fixture copied
// into the case's scratch folder under its own name.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "tests/jobtool/orvale_run.h"

namespace orvale::test {

// A command line that is refused with exit status 2 and a message holding
// `message`.
struct RefusedRun {
    std::string arguments, message;
};

class HostileRun : public OrvaleRun {
protected:
    // Copies fixtures/<name> into the scratch folder; the name, quoted.
    std::string Fixture(const std::string& name) {
        const std::filesystem::path from = std::filesystem::path(ORVALE_HOSTILE_FIXTURES) / name;
        std::filesystem::copy_file(from, folder_ / name, std::filesystem::copy_options::overwrite_existing);
        return File(name);
    }

    // Runs each command line and checks that it is refused as it says.
    void ExpectRefused(std::span<const RefusedRun> runs) {
        for (const RefusedRun& c : runs) {
            const RunResult r = Orvale(c.arguments);
            EXPECT_EQ(r.status, 2) << c.arguments << ": " << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
        }
    }
};

}  // namespace orvale::test
