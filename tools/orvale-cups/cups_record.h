// The job settings record of one CUPS job: the default record, the queue's
// defaults (those an administrator changed from what the PPD offers), then
// the settings file the job starts from (which replaces the record whole),
// then the job's own options, then its copies.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/description.h"
#include "common/record.h"
#include "cups_ppd.h"

namespace orvale::cups {

using common::JobRecord;
using common::PrinterDescription;

struct CupsJob {
    std::vector<std::pair<std::string, std::string>> options;  // the filter's fifth argument, parsed
    long copies = 1;
};

// None with `error` naming the option (or file) at fault and why.
std::optional<JobRecord> BuildCupsRecord(const PrinterDescription& description, const PpdSettings& ppd,
                                         const CupsJob& job, std::string& error);

}  // namespace orvale::cups
