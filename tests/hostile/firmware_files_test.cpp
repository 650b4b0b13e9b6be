// Firmware files that are not wholly S-records, printed with orvale print:
// refused before the machine is told to flash, with the warning and the
// line that failed, and the job reported as failed under its output name.
#include <filesystem>

#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using FirmwareFiles = HostileRun;

TEST_F(FirmwareFiles, AFileThatIsNotWhollySRecordsNeverReachesTheMachine) {
    const struct {
        std::string fixture, reason;
    } cases[] = {
        {"firmware-empty.hex", "The file holds no data record."},
        {"firmware-text.hex", "Line 1: not an S-record."},
        {"firmware-bad-checksum.hex", "Line 3: a wrong checksum."},
    };
    for (const auto& c : cases) {
        const std::string file = Fixture(c.fixture);
        const RunResult r = Orvale("print --quiet --set UpdateFirmware=1 --set 'FirmwareFile=" +
                                   (folder_ / c.fixture).string() + "' --set SendToManager=0 -o update.prn");
        EXPECT_EQ(r.status, 1) << c.fixture << ": " << r.err;
        EXPECT_NE(r.err.find("Warning: Fail to open the firmware hex file!"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Fail to open the firmware hex file! " + c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("the driver sent nothing ('update.prn' is not written)"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".partial"), std::string::npos) << "a hidden name: " << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "update.prn"));
    }
}

}  // namespace
}  // namespace orvale::test
