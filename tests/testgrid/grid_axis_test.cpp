// Axes of a test card: their text, their values and the refusals that say
// what is wrong.
#include <gtest/gtest.h>

#include "tools/testgrid/grid_axis.h"

namespace orvale::testgrid {
namespace {

// Feeds axis texts such as power:10:100:4 to ParseGridAxis and checks both outcomes. Accepted
// texts must give the setting, the step count and the values spread between the two ends; refused
// ones must give no axis and an error that holds the expected words and the text itself. Two
// parameterised suites carry these tables, and a last plain test checks names and ranges of the
// settings.
struct AxisCase {
    const char* text;
    GridSetting setting;
    std::vector<int> values;
};

class GridAxisValues : public ::testing::TestWithParam<AxisCase> {};

TEST_P(GridAxisValues, SpreadEvenlyAndRounded) {
    std::string error;
    const auto axis = ParseGridAxis(GetParam().text, error);
    ASSERT_TRUE(axis) << error;
    EXPECT_EQ(axis->setting, GetParam().setting);
    EXPECT_EQ(axis->Values(), GetParam().values);
    // The step count must equal the number of expected values, also where the text names none:
    // power:10:100 gives 4.
    EXPECT_EQ(axis->steps, static_cast<int>(GetParam().values.size()));
}

// Values are placed evenly between the ends and then rounded: frequency:1:100:5 has a step of
// 24.75, so 25.75 becomes 26, 50.5 becomes 51 and 75.25 becomes 75. A first value above the last
// gives a falling axis.
INSTANTIATE_TEST_SUITE_P(
    Texts, GridAxisValues,
    ::testing::Values(AxisCase{"power:10:100", GridSetting::Power, {10, 40, 70, 100}},
                      AxisCase{"power:10:100:4", GridSetting::Power, {10, 40, 70, 100}},
                      AxisCase{"speed:100:10:4", GridSetting::Speed, {100, 70, 40, 10}},
                      AxisCase{"frequency:1:100:5", GridSetting::Frequency, {1, 26, 51, 75, 100}},
                      AxisCase{"focus:-50:50:3", GridSetting::Focus, {-50, 0, 50}},
                      AxisCase{"focus:-3:-1:3", GridSetting::Focus, {-3, -2, -1}},
                      AxisCase{"power:0:0:1", GridSetting::Power, {0}},
                      AxisCase{"power:0:5:6", GridSetting::Power, {0, 1, 2, 3, 4, 5}},
                      AxisCase{"speed:1:2:2", GridSetting::Speed, {1, 2}}));

struct RefusalCase {
    const char* text;
    const char* says;
};

class GridAxisRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GridAxisRefusals, SayWhy) {
    std::string error;
    EXPECT_FALSE(ParseGridAxis(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().text), std::string::npos) << "the message quotes the text: " << error;
}

// A step count must leave the values distinct: 10 to 12 holds three whole numbers, so four steps
// are refused. One step needs both ends to agree, as in power:0:0:1 above.
INSTANTIATE_TEST_SUITE_P(
    Texts, GridAxisRefusals,
    ::testing::Values(RefusalCase{"power", "SETTING:FIRST:LAST"}, RefusalCase{"power:1:2:3:4", "SETTING:FIRST:LAST"},
                      RefusalCase{"heat:1:2", "'heat' is not a setting"},
                      RefusalCase{"power:10:101", "the last power must be a whole number in 0..100"},
                      RefusalCase{"speed:0:50", "the first speed must be a whole number in 1..100"},
                      RefusalCase{"focus:-51:0", "in -50..50"}, RefusalCase{"power:1.5:10", "the first power"},
                      RefusalCase{"power:10:x", "the last power"}, RefusalCase{"power:10:20:0", "number of steps"},
                      RefusalCase{"power:10:20:two", "number of steps"},
                      RefusalCase{"power:10:12:4", "would repeat values; at most 3 fit"},
                      RefusalCase{"power:10:20:1", "one step holds one value"}));

TEST(GridAxis, SettingNamesAndRangesFollowTheRecord) {
    EXPECT_EQ(SettingName(GridSetting::Frequency), "frequency");
    EXPECT_EQ(SettingRange(GridSetting::Power).min, 0);
    EXPECT_EQ(SettingRange(GridSetting::Speed).min, 1);
    EXPECT_EQ(SettingRange(GridSetting::Focus).min, -50);
    EXPECT_EQ(SettingRange(GridSetting::Focus).max, 50);
}

}  // namespace
}  // namespace orvale::testgrid
