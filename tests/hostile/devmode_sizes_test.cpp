// DEVMODE files whose header claims more bytes than the record the command
// builds from them: refused with the sizes, never read past their end.
#include <cstdint>

#include "common/devmode_size.h"
#include "common/record.h"
#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using DevModeSizes = HostileRun;

// A whole record, then: dmSize 300 (2940 bytes announced, 2940 held). The
// fields set with --set live in a 2860-byte record, which would then claim
// 80 bytes it does not hold.
TEST_F(DevModeSizes, SetFieldsIntoAFileOfAnotherLayoutIsRefused) {
    const std::string dm = Fixture("devmode-public-300.dm");
    const RunResult r = Orvale("print --quiet --devmode " + dm + " --set RasterPower=80 -o plate.prn");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("says dmSize 300 and dmDriverExtra 2640; the record has 220 and 2640"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "plate.prn"));
}

// The largest public part a header can claim, held whole by the file.
TEST_F(DevModeSizes, APublicPartOfAllSixteenBitsIsRefusedForSet) {
    std::string dm(std::size_t{0xFFFF} + common::kPrivateSize, '\0');
    dm[0] = 'Q';
    dm[64] = 0x01, dm[65] = 0x04;                                   // dmSpecVersion 0x0401
    dm[68] = '\xFF', dm[69] = '\xFF';                               // dmSize 0xFFFF
    dm[70] = static_cast<char>(common::kPrivateSize & 0xFF), dm[71] = static_cast<char>(common::kPrivateSize >> 8);
    Write("huge.dm", dm);
    const RunResult r = Orvale("print --quiet --devmode huge.dm --set RasterPower=80 -o plate.prn");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("says dmSize 65535"), std::string::npos) << r.err;
}

TEST(HoldsAnnouncedDevMode, TheHeaderAndEverythingItAnnouncesMustBeHeld) {
    common::JobRecord record = common::DefaultJobRecord();
    const struct {
        WORD size, extra;
        std::size_t held;
        bool holds;
    } cases[] = {
        {220, 2640, 2860, true},  {220, 2640, 2859, false}, {300, 2640, 2860, false}, {0xFFFF, 0, 2860, false},
        {188, 0, 188, true},      {0, 0, common::kDevModeHeaderBytes, true},          {0, 0, 71, false},
    };
    for (const auto& c : cases) {
        record.dmPublic.dmSize = c.size;
        record.dmPublic.dmDriverExtra = c.extra;
        EXPECT_EQ(common::HoldsAnnouncedDevMode(&record, c.held), c.holds) << c.size << " + " << c.extra << " in " << c.held;
    }
    EXPECT_FALSE(common::HoldsAnnouncedDevMode(nullptr, 2860));
}

}  // namespace
}  // namespace orvale::test
