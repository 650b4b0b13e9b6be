// The job settings record field by field for the command line: every field's
// name, place, width and value set, reading and writing a field from text,
// and the whole record as JSON. Shared by the sub-commands that show or
// change records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/record.h"

namespace orvale::tool {

using namespace orvale::common;

enum class FieldKind {
    kInteger,    // 1, 2 or 4 bytes, signed or unsigned
    kText,       // fixed UTF-16 array, NUL-terminated inside it
    kAsciiText,  // fixed byte array of printable ASCII, NUL-terminated inside it
    kSignature,  // four bytes without terminator
};

// One allowed value of a field whose value set is a list; `name` is the
// caption the user interfaces show for it (empty when there is none).
struct NamedValue {
    long long value;
    std::string_view name;
};

struct RecordField {
    std::string name;    // "RasterPower", "dmPaperWidth", "ColorMap[3].Speed"
    std::size_t offset;  // from the first byte of the record
    std::size_t width;   // bytes
    FieldKind kind;
    bool isSigned = true;
    // Integers: the allowed values are `values` when it is not empty, else
    // min..max. Texts: at most `width / unit - 1` characters.
    long long min = 0;
    long long max = 0;
    std::vector<NamedValue> values;
    std::string_view fixedText;  // kSignature: the only value
    // Public members: the dmFields bit that says the member holds a value
    // (0 for the header members and the reserved ones).
    DWORD dmBit = 0;
    // Names a range field also takes for some of its values (dmPaperSize=A4).
    std::vector<NamedValue> aliases;
};

// What a field means and the unit of its value, for people reading the
// field list ("raster laser power", "percent"); unit empty when it has none.
struct FieldMeaning {
    std::string_view meaning;
    std::string_view unit;
};
FieldMeaning MeaningOf(const RecordField& field);

// The name of the field's current value when its value set names it
// ("Raster" for JobType 1, "A4" for dmPaperSize 9); nullopt for fields
// without names (and for on/off fields, whose numbers say it all).
std::optional<std::string_view> ValueName(const JobRecord& record, const RecordField& field);

// Every field in record order; the colour map as ColorMap[0].Red ...
// ColorMap[16].AirAssist and the colour adjustment as ColorAdjustment.caSize ...
const std::vector<RecordField>& RecordFields();

// nullptr for a name that is not a field (names compare exactly).
const RecordField* FindRecordField(std::string_view name);

// The value set in words: "0..100", "0 (Vector), 1 (Raster), 2 (Combined)",
// "text of at most 255 characters", "\"MDRO\"".
std::string DescribeValueSet(const RecordField& field);

// Writes `text` into the field. Integers are decimal or 0x-hexadecimal, or
// for named values also the value's name (without regard to case, blanks,
// '-' and '_': "Floyd Steinberg", "floydsteinberg", "top-down"). Returns
// a message naming the field and its value set when the value is refused;
// the record is then unchanged.
std::optional<std::string> SetRecordField(JobRecord& record, const RecordField& field, std::string_view text);

// "FIELD=VALUE": finds the field and sets it, and for a public member also
// its dmFields bit, as an application that fills in a DEVMODE does (an
// assignment of dmFields itself sets the whole mask as given); a message
// when the assignment is malformed, names no field, or its value is refused.
std::optional<std::string> ApplyAssignment(JobRecord& record, std::string_view assignment);

// The record's rule for its colour map: no two of the entries in use
// (0 .. ColorCount - 1) have the same Red, Green and Blue. A message naming
// the first two such entries and their colour.
std::optional<std::string> CheckColorMap(const JobRecord& record);

// Applies every assignment to a copy and, only when all are taken, to
// `record`. Returns the first refusal; when the assignments change the
// colour map or its count, a map that breaks the colour-map rule is refused
// too (CheckColorMap).
std::optional<std::string> ApplyAssignments(JobRecord& record, const std::vector<std::string>& assignments);

// A field's value as JSON: a number, or a string for texts.
nlohmann::ordered_json FieldValueJson(const JobRecord& record, const RecordField& field);

// The whole record: public and private fields by name in record order, the
// colour adjustment as an object, the colour map as a list of 17 objects.
// A field whose value has a name is followed by FIELDName holding it
// ("JobType": 1, "JobTypeName": "Raster"; null for a value without one).
nlohmann::ordered_json RecordToJson(const JobRecord& record);

}  // namespace orvale::tool
