// The PPD file of a CUPS queue for the machine: written from the printer
// description and the option table, and read back by the filter for the
// files it names and the queue's defaults.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "common/description.h"

namespace orvale::cups {

using common::PrinterDescription;

struct PpdPlaces {
    std::string description;     // the printer description file the filter prints with (absolute)
    std::string settingsFolder;  // where the filter finds settings files by name (absolute)
};

// The PPD text; none with `error` when a place cannot be written into it.
std::optional<std::string> WritePpd(const PrinterDescription& description, const PpdPlaces& places,
                                    std::string& error);

// What the filter needs from a queue's PPD.
struct PpdSettings {
    PpdPlaces places;
    std::map<std::string, std::string> defaults;  // option keyword -> *Default choice
};

// Reads a PPD file written by WritePpd (and perhaps changed by lpadmin);
// none with `error` when it cannot be read or names no description.
std::optional<PpdSettings> ReadPpd(const std::string& path, std::string& error);

}  // namespace orvale::cups
