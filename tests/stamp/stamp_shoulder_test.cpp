// The shoulder of a stamp: fill level, shoulder width in pixels, the ramp
// along its Bresenham line in both branches, the corner table, and the
// limits that hold whatever the record says.
#include "render/stamp/stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace orvale::render;

namespace {

TEST(StampFill, IsThePowerShareOf255) {
    struct Case {
        LONG power;
        BYTE fill;
    };
    for (const Case& c : {Case{50, 127}, Case{100, 255}, Case{0, 0}, Case{1, 2}, Case{4, 10}, Case{99, 252},
                          Case{-5, 0}, Case{250, 255}})
        EXPECT_EQ(StampFillLevel(c.power), c.fill) << c.power;
}

TEST(StampShoulder, IsTheShoulderInWholePixels) {
    struct Case {
        LONG mils;
        LONG dpi;
        LONG pixels;
    };
    for (const Case& c : {Case{25, 600, 15}, Case{50, 1200, 60}, Case{10, 300, 3}, Case{0, 600, 0},
                          Case{7, 75, 1}, Case{6, 75, 0}, Case{30, 200, 6}, Case{20, 400, 8}, Case{40, 150, 6},
                          // A resolution the machine does not know has no shoulder.
                          Case{25, 500, 0}, Case{25, 0, 0}, Case{25, -600, 0},
                          // Unchecked fields cannot ask for more than the ramp holds.
                          Case{100000, 1200, kStampMaxShoulder}, Case{-25, 600, 0}})
        EXPECT_EQ(StampShoulderPixels(c.mils, c.dpi), c.pixels) << c.mils << " mils at " << c.dpi;
}

struct RampCase {
    const char* name;
    BYTE fill;
    LONG shoulder0;
    LONG widening;
    LONG shoulder;            // S after the limits
    std::vector<BYTE> start;  // the ramp's first entries
};

class StampRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(StampRamp, RisesFromAFifthOfTheFillAfterTheWidening) {
    const RampCase& c = GetParam();
    StampPageState stamp{};
    stamp.Fill = c.fill;
    stamp.Shoulder0 = c.shoulder0;
    stamp.Widening = c.widening;
    BuildStampRamp(stamp);
    EXPECT_EQ(stamp.Shoulder, c.shoulder);
    ASSERT_LE(c.start.size(), static_cast<std::size_t>(kStampRampEntries));
    EXPECT_EQ(std::vector<BYTE>(stamp.Ramp, stamp.Ramp + c.start.size()), c.start);
    // The corner table measures distance as the larger of the two.
    for (LONG i = 0; i < stamp.Shoulder; ++i)
        for (LONG j = 0; j < stamp.Shoulder; ++j) ASSERT_EQ(stamp.Corner[i][j], stamp.Ramp[std::max(i, j)]) << i << j;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StampRamp,
    ::testing::Values(
        // The level is the major axis (F > S0): a line from (0, 2) to (4, 10).
        RampCase{"LevelMajor", 10, 4, 1, 5, {0, 0, 2, 4, 6, 8, 0}},
        // The distance is the major axis (F <= S0): from (0, 0) to (4, 2).
        RampCase{"DistanceMajor", 2, 4, 0, 4, {0, 1, 1, 2, 2, 0}},
        RampCase{"FillEqualToShoulder", 5, 5, 0, 5, {0, 2, 3, 3, 4, 5, 0}},
        RampCase{"WideningOnly", 127, 0, 3, 3, {0, 0, 0, 0, 0}},
        RampCase{"NoShoulderAtAll", 127, 0, 0, 0, {0, 0}},
        RampCase{"NothingToFill", 0, 3, 1, 4, {0, 0, 0, 0, 0, 0}},
        // 25 mils at 600 DPI with a widening of 1 and power 50: the ramp
        // starts 0, 0, then climbs from trunc(0.2 x 127) = 25 towards 127.
        RampCase{"TwentyFiveMilsAt600",
                 127,
                 15,
                 1,
                 16,
                 {0, 0, 28, 35, 41, 48, 55, 62, 69, 75, 82, 89, 96, 103, 109, 116, 123}},
        // Unchecked settings: S never leaves the 73-entry ramp, the 72 x 72
        // corner table and the ring.
        RampCase{"ShoulderPastTheRamp", 255, 200, 6, 72, {0, 0, 0, 0, 0, 0, 0, 52}},
        RampCase{"WideningPastTheRamp", 255, 10, 1000, 72, {0, 0, 0}},
        RampCase{"NegativeWidening", 10, 4, -3, 4, {0, 2, 4, 6, 8, 0}},
        RampCase{"NegativeShoulder", 10, -4, 1, 1, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StampRamp, WidestShoulderEndsAtTheLastEntry) {
    StampPageState stamp{};
    stamp.Fill = 255;
    stamp.Shoulder0 = 66;
    stamp.Widening = 6;
    BuildStampRamp(stamp);
    EXPECT_EQ(stamp.Shoulder, 72);
    EXPECT_EQ(stamp.Ramp[6], 0);
    EXPECT_EQ(stamp.Ramp[7], 52);  // one step above trunc(0.2 x 255)
    EXPECT_GT(stamp.Ramp[72], 250);
    EXPECT_TRUE(std::is_sorted(stamp.Ramp, stamp.Ramp + kStampRampEntries));
}

}  // namespace
