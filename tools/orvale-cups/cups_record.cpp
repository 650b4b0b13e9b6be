/*
 * Builds a job's settings record in layers, each written over the one before. The queue's changed
 * defaults go onto the default record, then a settings file may replace it, then the job's options
 * and copies are applied. The name of the settings file is collected along the way and loaded
 * once. The first refusal ends the build with a message.
 */
#include "cups_record.h"

#include <filesystem>

#include <platform/wstring.h>

#include "common/settings_file.h"
#include "cups_options.h"

namespace orvale::cups {

using namespace orvale::common;
namespace {

// A settings file is named, never given as a path: it is looked up in the
// queue's settings folder.
bool IsSettingsFileName(const std::string& name) {
    // Refusing a leading dot and both kinds of slash rules out "..", so the name stays inside the
    // folder.
    return !name.empty() && name.size() <= 255 && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// An empty result means success, including when no file was asked for; a string is the reason for
// refusal. A custom choice arrives as "Custom.steel" and is looked up as "steel".
std::optional<std::string> LoadSettings(JobRecord& record, const PpdSettings& ppd, std::string value) {
    if (value.compare(0, 7, "Custom.") == 0) value.erase(0, 7);
    if (value == "None" || value.empty()) return std::nullopt;
    if (!IsSettingsFileName(value)) {
        return "orvale-settings=" + value + ": give the name of a settings file in the queue's settings folder (" +
               ppd.places.settingsFolder + "), not a path";
    }
    if (ppd.places.settingsFolder.empty()) return "orvale-settings=" + value + ": the queue has no settings folder";
    const std::string path = (std::filesystem::path(ppd.places.settingsFolder) / value).string();
    const SettingsFileError loaded = LoadSettingsFile(platform::Utf8ToUtf16(path).c_str(), record);
    if (loaded != SettingsFileError::kNone) {
        return "orvale-settings=" + value + ": '" + path + "': " + std::string(SettingsFileMessageUtf8(loaded));
    }
    return std::nullopt;
}

}  // namespace

std::optional<JobRecord> BuildCupsRecord(const PrinterDescription& d, const PpdSettings& ppd, const CupsJob& job,
                                         std::string& error) {
    const auto table = CupsOptionTable(d);
    JobRecord record = DefaultJobRecord();

    // The queue's defaults, where they are not the PPD's own.
    std::string settings = "None";
    for (const auto& o : table) {
        const auto found = ppd.defaults.find(o.keyword);
        // A default equal to the PPD's own is skipped, so it writes nothing into the record.
        if (found == ppd.defaults.end() || found->second == o.defaultChoice) continue;
        if (o.kind == CupsOptionKind::kSettings) {
            settings = found->second;
        } else if (auto refused = ApplyCupsChoice(record, o, found->second, d)) {
            return error = "the queue's default " + *refused, std::nullopt;
        }
    }

    // The job's settings file, then its options in the order given.
    for (const auto& [name, value] : job.options) {
        const CupsOption* o = FindCupsOption(table, name);
        // The last such option in the job wins, and it overrides the queue's default: "None" from
        // the job cancels the queue's file.
        if (o != nullptr && o->kind == CupsOptionKind::kSettings) settings = value;
    }
    // Must come before the job's options, which the loaded file would otherwise overwrite.
    if (auto refused = LoadSettings(record, ppd, settings)) return error = *refused, std::nullopt;
    for (const auto& [name, value] : job.options) {
        const CupsOption* o = FindCupsOption(table, name);
        // Names outside the table are passed over, as CUPS hands the filter options meant for
        // others too.
        if (o == nullptr || o->kind == CupsOptionKind::kSettings || value == kKeepChoice) continue;
        if (auto refused = ApplyCupsChoice(record, *o, value, d)) return error = *refused, std::nullopt;
    }

    if (job.copies < 1 || job.copies > d.MaxCopies) {
        return error = "copies " + std::to_string(job.copies) + ": the machine makes 1 to " +
                       std::to_string(d.MaxCopies) + " copies of a job",
               std::nullopt;
    }
    // The range check above comes before this narrowing to SHORT, and DM_COPIES marks the field as
    // set.
    record.dmPublic.dmCopies = static_cast<SHORT>(job.copies);
    record.dmPublic.dmFields |= DM_COPIES;
    return record;
}

}  // namespace orvale::cups
