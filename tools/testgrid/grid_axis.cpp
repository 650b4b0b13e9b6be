/*
 * Turns an axis text into a checked GridAxis and an axis into the values of its cells.
 * ParseGridAxis splits the text at the colons, finds the setting by name, holds both ends against
 * SettingRange and last compares the steps with the whole values available. Values does no checks
 * of its own: that no two cells get the same value rests on the parser's last test. SettingName
 * supplies the spelling for both the lookup and the messages.
 */
#include "tools/testgrid/grid_axis.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvale::testgrid {
namespace {

// The settings a text can name; a new one needs a line here and a case in both SettingName and
// SettingRange.
constexpr GridSetting kSettings[] = {GridSetting::Power, GridSetting::Speed, GridSetting::Frequency, GridSetting::Focus};

std::optional<GridSetting> FindSetting(std::string_view name) {
    for (GridSetting s : kSettings) {
        if (SettingName(s) == name) return s;
    }
    return std::nullopt;
}

// Empty parts are kept, so "power::100" has three parts and fails later as a number, and a colon
// at the end counts as an empty step count.
std::vector<std::string_view> SplitColons(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return parts;
        start = colon + 1;
    }
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    // from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
    if (!text.empty() && text.front() == '+') ++begin;
    const auto [at, ec] = std::from_chars(begin, end, value);
    // `at` must reach the end, which refuses "10x"; a number too large for int comes back as an
    // error code.
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

std::string RangeText(GridSetting setting) {
    const ValueRange r = SettingRange(setting);
    return std::to_string(r.min) + ".." + std::to_string(r.max);
}

}  // namespace

std::string_view SettingName(GridSetting setting) {
    switch (setting) {
    case GridSetting::Power: return "power";
    case GridSetting::Speed: return "speed";
    case GridSetting::Frequency: return "frequency";
    case GridSetting::Focus: return "focus";
    }
    return "";
}

ValueRange SettingRange(GridSetting setting) {
    switch (setting) {
    case GridSetting::Power: return {0, 100};
    case GridSetting::Speed: return {1, 100};
    case GridSetting::Frequency: return {1, 100};
    case GridSetting::Focus: return {-50, 50};
    }
    return {0, 0};
}

std::vector<int> GridAxis::Values() const {
    std::vector<int> values;
    for (int i = 0; i < steps; ++i) {
        // One step would make the divisor below zero.
        if (steps == 1) {
            values.push_back(first);
            break;
        }
        // Computed from `first` each time, so rounding does not add up: 10 to 20 in 4 steps gives
        // 10, 13, 17, 20. A `last` below `first` counts downwards.
        const double exact = first + static_cast<double>(last - first) * i / (steps - 1);
        values.push_back(static_cast<int>(std::lround(exact)));
    }
    return values;
}

std::optional<GridAxis> ParseGridAxis(std::string_view text, std::string& error) {
    const std::string quoted = "'" + std::string(text) + "'";
    const auto parts = SplitColons(text);
    if (parts.size() < 3 || parts.size() > 4) {
        // The comma operator sets `error` first and then returns nothing; the other refusals use
        // the same form. On success `error` is left as it was.
        return error = quoted + ": SETTING:FIRST:LAST or SETTING:FIRST:LAST:STEPS is needed, e.g. power:10:100:4",
               std::nullopt;
    }
    GridAxis axis;
    const auto setting = FindSetting(parts[0]);
    if (!setting) {
        return error = quoted + ": '" + std::string(parts[0]) + "' is not a setting (power, speed, frequency or focus)",
               std::nullopt;
    }
    axis.setting = *setting;
    const ValueRange range = SettingRange(axis.setting);
    const char* names[] = {"first", "last"};
    int* targets[] = {&axis.first, &axis.last};
    for (int i = 0; i < 2; ++i) {
        const auto value = WholeNumber(parts[static_cast<std::size_t>(i) + 1]);
        if (!value || *value < range.min || *value > range.max) {
            return error = quoted + ": the " + names[i] + " " + std::string(SettingName(axis.setting)) +
                           " must be a whole number in " + RangeText(axis.setting),
                   std::nullopt;
        }
        *targets[i] = *value;
    }
    if (parts.size() == 4) {
        const auto steps = WholeNumber(parts[3]);
        if (!steps || *steps < 1) return error = quoted + ": the number of steps must be a whole number from 1", std::nullopt;
        axis.steps = *steps;
    }
    // Without a fourth part the steps stay at kDefaultSteps, and this count applies to them too:
    // "focus:0:2" holds 3 values and is refused for 4 steps, and "power:50:50" needs ":1" after
    // it.
    const int distinct = std::abs(axis.last - axis.first) + 1;
    // Values would return `first` alone and drop `last` without a word.
    if (axis.steps == 1 && axis.first != axis.last) {
        return error = quoted + ": one step holds one value; give the same first and last value", std::nullopt;
    }
    if (axis.steps > distinct) {
        return error = quoted + ": " + std::to_string(axis.steps) + " steps from " + std::to_string(axis.first) +
                       " to " + std::to_string(axis.last) + " would repeat values; at most " +
                       std::to_string(distinct) + " fit",
               std::nullopt;
    }
    return axis;
}

}  // namespace orvale::testgrid
