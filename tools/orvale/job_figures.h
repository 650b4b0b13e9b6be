// The figures of a decoded job page an operator plans with: sizes in
// millimetres, the cut length and engraved area of each colour and an
// estimate of the time the machine takes, from a small motion model.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "jobstream/job.h"

namespace orvale::tool {

// How the machine moves: the speeds at 100 % of the speed setting, one
// acceleration for every axis, and the distance a raster pass runs on
// beyond the dots it burns on each side to reach and leave its speed.
struct MotionProfile {
    std::string machine;
    double vectorSpeed = 0;  // mm/s
    double rasterSpeed = 0;  // mm/s
    double travelSpeed = 0;  // mm/s
    double acceleration = 0;  // mm/s²
    double rasterOverscan = 0;  // mm
};

// The profile of the data folder's machine.
std::string DefaultMotionProfilePath();

// None with `error` naming the file and what is wrong in it.
std::optional<MotionProfile> LoadMotionProfile(const std::string& path, std::string& error);

// Seconds for a straight move of `length` mm that starts and ends at rest,
// at most `speed` mm/s with `acceleration` mm/s².
double MoveSeconds(double length, double speed, double acceleration);

// Per colour (the settings a row or path burns with): its settings, the
// dots it fires, their area, its cut length and paths.
nlohmann::ordered_json ColorTableJson(const jobstream::Page& page);

// The page's sizes and boxes in millimetres.
nlohmann::ordered_json MillimetreJson(const jobstream::Page& page);

// The estimated time of one copy of the page: raster, vectors, moves
// between them, in seconds.
nlohmann::ordered_json TimeEstimateJson(const jobstream::Page& page, const MotionProfile& profile);
double EstimatedSeconds(const jobstream::Page& page, const MotionProfile& profile);

// "1 h 02 min 05 s", "3 min 20 s", "12.4 s".
std::string DurationText(double seconds);

}  // namespace orvale::tool
