// orvale print where the system around the driver fails it: the run ends
// with a message naming what failed and an exit status, never an abort.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/jobtool/orvale_run.h"

namespace orvale::test {
namespace {

constexpr const char* kTime = " --time 2026-12-17T15:48:33";

// The run's environment variable, put back at the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (previous_) ::setenv(name_, previous_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

class PrintFaults : public OrvaleRun {};

TEST_F(PrintFaults, AMissingTemporaryFolderIsReportedByTheCallThatNeedsIt) {
    const std::string missing = (folder_ / "no-such-folder").string();
    const std::string unusable = "the temporary folder '" + missing + "' cannot be used: No such file or directory";
    const std::string jsonDescription = ShellQuote(std::string(ORVALE_SOURCE_DIR) + "/data/machines/quarne.json");
    ASSERT_EQ(Orvale("description build " + jsonDescription + " -o quarne.bin").status, 0);
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        // Standard output goes through a scratch port in the folder.
        {"print --quiet -o - --set SendToManager=0 --description quarne.bin", 1,
         "no temporary folder for the port: " + unusable},
        // A JSON description is built there before the run.
        {"print --quiet -o plate.prn --description " + jsonDescription, 2,
         "no temporary folder for the description: " + unusable},
    };
    {
        ScopedVariable tmpDir("TMPDIR", missing);
        for (const auto& c : cases) {
            const RunResult r = Orvale(c.arguments + kTime);
            EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
            EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        }
        EXPECT_FALSE(std::filesystem::exists(folder_ / "plate.prn"));
    }
    // The variables count in order: an empty TMPDIR gives way to TMP.
    std::filesystem::create_directories(folder_ / "tmp");
    ScopedVariable emptyTmpDir("TMPDIR", "");
    ScopedVariable tmp("TMP", (folder_ / "tmp").string());
    const RunResult r = Orvale(std::string("print --quiet -o - --set SendToManager=0") + kTime);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("\x1b%-12345X@PJL", 0), 0u);
}

TEST_F(PrintFaults, AJobThatFailsInTheDriverExitsOneNamingWhatFailed) {
    // A colour-mapped job needs its pass files in the temporary folder; the
    // description is built first in a folder that exists.
    const std::string jsonDescription = ShellQuote(std::string(ORVALE_SOURCE_DIR) + "/data/machines/quarne.json");
    ASSERT_EQ(Orvale("description build " + jsonDescription + " -o quarne.bin").status, 0);
    Write("page.json", R"({"units": "px", "pages": [{"items": [{"fill": [10, 10, 100, 20], "color": [255, 0, 0]}]}]})");
    ScopedVariable tmpDir("TMPDIR", (folder_ / "no-such-folder").string());
    const std::string mapped =
        " --set ColorMapping=1 --set ColorCount=1 --set ColorMap[0].Red=255 --set ColorMap[0].Green=0 --set "
        "ColorMap[0].Blue=0 --description quarne.bin -o plate.prn";
    for (const char* direction : {"0", "1"}) {
        SCOPED_TRACE(direction);
        const RunResult r = Orvale(std::string("print page.json --quiet --set EngraveDirection=") + direction + mapped + kTime);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("the driver failed the job (DrvStartPage on page 1): a folder it needs does not exist"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was sent"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "plate.prn"));
        const auto queue = folder_ / "appdata" / "Orvale Laser" / "PrintQueue";
        EXPECT_TRUE(!std::filesystem::exists(queue) || std::filesystem::is_empty(queue)) << "no queue file";
    }
}

}  // namespace
}  // namespace orvale::test
