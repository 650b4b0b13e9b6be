// Printer descriptions as JSON: the readable source of a description file
// and the JSON view of a loaded description (the same keys both ways).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "common/description.h"
#include "tools/recordjson/description_file.h"

namespace orvale::tool {

using namespace orvale::common;

// The fields of a JSON source; on a bad key or value, none, with `error`
// naming the key and what it accepts.
std::optional<DescriptionSource> DescriptionSourceFromJson(const nlohmann::json& source, std::string& error);

// A loaded (and corrected) description with the source's keys.
nlohmann::json DescriptionToJson(const PrinterDescription& description);

// Reads a JSON source file and writes its description file, replacing
// `outputPath` only once the whole file is written. False with `error`.
bool BuildDescriptionFile(const std::string& sourcePath, const std::string& outputPath, std::string& error);

}  // namespace orvale::tool
