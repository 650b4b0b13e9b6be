// The printer options of the CUPS queue and what each one does to the job
// settings record: one table, read by the PPD writer (which offers the
// options) and by the filter (which applies the job's choices). Page sizes
// and resolutions come from the printer description; the job settings are
// fixed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/description.h"
#include "common/record.h"

namespace orvale::cups {

using common::JobRecord;
using common::PrinterDescription;

// The choice that leaves a setting as the record has it (the default record,
// or the settings file the job starts from).
inline constexpr std::string_view kKeepChoice = "Default";

// One value a person can pick: its PPD keyword, the text shown for it, and
// what it writes into the record: fields by their record names
// ("RasterPower=80", as `orvale settings set` takes them) and dmFields bits.
struct CupsChoice {
    std::string keyword;
    std::string text;
    std::vector<std::string> assignments;
    DWORD fieldsSet = 0;
    DWORD fieldsCleared = 0;
};

enum class CupsOptionKind {
    kChoice,     // one of `choices`
    kNumber,     // one of `choices`, or any whole number of `field`'s range ("73" or "Custom.73")
    kPageSize,   // one of `choices`, or "Custom.WxH" with a unit (pt, in, mm, cm, m, ft; pt when none)
    kSettings,   // "None" or the name of a settings file in the queue's settings folder
};

struct CupsOption {
    std::string keyword;  // the PPD option keyword, also the name on `lp -o`
    std::string text;
    std::string group;    // the PPD group keyword: "General", "Raster", "Vector"
    CupsOptionKind kind = CupsOptionKind::kChoice;
    std::vector<CupsChoice> choices;
    std::string defaultChoice;  // what the PPD offers first
    std::string field;          // kNumber: the record field
    long long min = 0, max = 0;  // kNumber: the field's range
};

// The groups in PPD order: keyword and text.
const std::vector<std::pair<std::string, std::string>>& CupsGroups();

// The options for a machine with this description, in PPD order.
std::vector<CupsOption> CupsOptionTable(const PrinterDescription& description);

const CupsOption* FindCupsOption(const std::vector<CupsOption>& table, std::string_view keyword);

// A piece size from the value of a custom page size ("Custom.100x50mm",
// "Custom.612x792"): width and length in tenths of a millimetre; none when
// malformed.
std::optional<std::pair<long, long>> ParseCustomPageSize(std::string_view value);

// Writes the choice `value` of `option` into `record`. A value the option
// does not take, or a piece the machine's bed cannot hold, is a message
// naming the option, the value and what it takes; the record is then
// unchanged. Not for kSettings options.
std::optional<std::string> ApplyCupsChoice(JobRecord& record, const CupsOption& option, std::string_view value,
                                           const PrinterDescription& description);

// The options of a CUPS filter's fifth argument: "name=value" pairs
// separated by spaces, values quoted with ' or " or escaped with \; a name
// alone is "name=true" ("noname" is "name=false"). In the order given.
std::vector<std::pair<std::string, std::string>> ParseCupsOptions(std::string_view text);

}  // namespace orvale::cups
