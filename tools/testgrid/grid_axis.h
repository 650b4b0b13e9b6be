// One axis of a test card: the setting it varies (power, speed, frequency
// or focus), its first and last value and how many cells lie between them
// ("power:10:100:4" gives 10, 40, 70, 100).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::testgrid {

enum class GridSetting { Power, Speed, Frequency, Focus };

// "power", "speed", "frequency", "focus".
std::string_view SettingName(GridSetting setting);

// The values the job settings record allows for the setting (focus in
// the record's steps, -50..50).
struct ValueRange {
    int min;
    int max;
};
ValueRange SettingRange(GridSetting setting);

// The number of cells an axis has when its text does not say.
inline constexpr int kDefaultSteps = 4;

struct GridAxis {
    GridSetting setting = GridSetting::Power;
    int first = 0;
    int last = 0;
    int steps = kDefaultSteps;

    // `steps` values from `first` to `last`, evenly spread and rounded to
    // whole numbers (halves away from zero).
    std::vector<int> Values() const;
};

// "SETTING:FIRST:LAST[:STEPS]". None with `error` saying what is wrong:
// an unknown setting, a value outside the setting's range, fewer than one
// step, or more steps than there are whole values between FIRST and LAST
// (two cells would burn alike).
std::optional<GridAxis> ParseGridAxis(std::string_view text, std::string& error);

}  // namespace orvale::testgrid
