// Description sources that are not files: refused with exit status 2 and
// the reason, as a description file the driver refuses is.
#include <filesystem>

#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using DescriptionInput = HostileRun;

TEST_F(DescriptionInput, AFolderAsSourceIsRefused) {
    std::filesystem::create_directory(folder_ / "machine.json");
    const RefusedRun cases[] = {
        {"description build machine.json -o machine.bin", "description build: cannot open machine.json (the file cannot be read)"},
        {"description show machine.json", "description show: machine.json is refused"},
        {"print --quiet --description machine.json", "description 'machine.json': the file cannot be read"},
    };
    ExpectRefused(cases);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine.bin.partial"));
}

}  // namespace
}  // namespace orvale::test
