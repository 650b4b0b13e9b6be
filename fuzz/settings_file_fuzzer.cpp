// Any bytes as a settings file: the reader takes them whole or leaves the
// record as it was, and a taken record can be shown field by field.
#include "common/record.h"
#include "common/settings_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/recordjson/record_fields.h"

#include <cstring>

using namespace orvale::common;

using orvale::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string path = orvale::fuzz::WriteInputFile(data, size, "settings.dat");
    const JobRecord before = DefaultJobRecord();
    JobRecord record = before;
    const SettingsFileError error = LoadSettingsFile(path.c_str(), record);
    if (error != SettingsFileError::kNone) {
        Expect(std::memcmp(&record, &before, sizeof record) == 0, "a refused settings file changed the record");
        Expect(!SettingsFileMessage(error).empty() && !SettingsFileMessageUtf8(error).empty(),
               "a refusal without a message");
        return 0;
    }
    Expect(size == sizeof(JobRecord) && std::memcmp(&record, data, sizeof record) == 0,
           "a taken settings file is not the record's bytes");

    const std::string shown = orvale::tool::RecordToJson(record).dump(2);
    Expect(!shown.empty(), "an empty JSON view");

    // A number shown for a field and typed back in, when its value set
    // takes it, gives the field's bytes again.
    for (const orvale::tool::RecordField& field : orvale::tool::RecordFields()) {
        const nlohmann::ordered_json value = orvale::tool::FieldValueJson(record, field);
        if (!value.is_number()) continue;
        JobRecord typed = DefaultJobRecord();
        if (orvale::tool::SetRecordField(typed, field, value.dump())) continue;
        const auto* shownBytes = reinterpret_cast<const BYTE*>(&record) + field.offset;
        const auto* typedBytes = reinterpret_cast<const BYTE*>(&typed) + field.offset;
        Expect(std::memcmp(shownBytes, typedBytes, field.width) == 0, "a field shown and typed back changed");
    }
    return 0;
}
