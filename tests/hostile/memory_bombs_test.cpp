// Inputs that ask for more memory than they are worth: files without end,
// an image header claiming what its data cannot hold, images placed at a
// billion pixels. Each is refused with a message or printed at the cost of
// what is on the page; none aborts.
#include <filesystem>

#include "jobstream/job.h"
#include "tests/hostile/hostile_run.h"

namespace orvale::test {
namespace {

using MemoryBombs = HostileRun;

// /dev/zero never ends: every reader stops at what its file can be.
TEST_F(MemoryBombs, EndlessFilesAreReadOnlyAsFarAsTheirKindCanBe) {
    const RefusedRun cases[] = {
        {"print --devmode /dev/zero", "--devmode '/dev/zero': the file holds more than 131070 bytes"},
        {"print --printer-devmode /dev/zero", "--printer-devmode '/dev/zero': the file holds more than 131070 bytes"},
        {"print --description /dev/zero", "description '/dev/zero': the file holds more than 1048576 bytes"},
        {"settings merge --devmode /dev/zero -o m.DAT", "--devmode '/dev/zero': the file holds more than 131070 bytes"},
        {"driver caps DC_SIZE --devmode /dev/zero", "--devmode '/dev/zero': the file holds more than 131070 bytes"},
        {"driver caps DC_SIZE --description /dev/zero", "description '/dev/zero': the file holds more than 1048576 bytes"},
        {"job info /dev/zero", "job info: '/dev/zero': the file holds more than 67108864 bytes"},
        {"job dump /dev/zero", "job dump: '/dev/zero': the file holds more than 67108864 bytes"},
        {"job preview /dev/zero -o z.png", "job preview: '/dev/zero': the file holds more than 67108864 bytes"},
        {"settings show /dev/zero", "Unknown Data!"},
    };
    ExpectRefused(cases);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "m.DAT"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "z.png"));
}

// 68 bytes whose header says 32768 x 32768 RGB: refused before its
// 3 GiB of pixels are asked for.
TEST_F(MemoryBombs, AnImageLargerThanItsDataIsRefusedBeforeItsPixelsAreMade) {
    Fixture("claims-32768-square.png");
    const std::string page = Fixture("claims-32768-square.json");
    const RunResult r = Orvale("print --quiet " + page + " -o plate.prn");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("the image claims 32768 x 32768 pixels, more than its 68 bytes can hold"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "plate.prn"));
}

// Four placements of a 2 x 2 image at 31622 x 31622 pixels each (a billion
// pixels, 3 GB each if they were held scaled): the page holds the four
// pixels once and draws the part on the piece.
TEST_F(MemoryBombs, ImagesPlacedAtABillionPixelsCostWhatIsOnThePage) {
    Fixture("checker-2x2.png");
    const std::string page = Fixture("four-gigapixel-images.json");
    // A 50 x 50 mm piece at 300 dpi: the page is 591 pixels a side.
    const RunResult r = Orvale("print --quiet --set SendToManager=0 --set dmPaperSize=0 --set dmPaperWidth=500 "
                               "--set dmPaperLength=500 --set dmPrintQuality=300 --set dmYResolution=300 --crop " +
                               page + " -o plate.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = Read("plate.prn");
    jobstream::Job job;
    jobstream::DecodeError error;
    ASSERT_TRUE(jobstream::DecodeWholeJob(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                          job, error))
        << error.message;
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_FALSE(job.pages[0].rows.empty()) << "the black quarters of the image are engraved";
}

}  // namespace
}  // namespace orvale::test
