// The field table of the job settings record and the text and JSON forms of
// its values.
#include "tools/recordjson/record_fields.h"

#include <platform/wstring.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <tuple>

namespace orvale::tool {
namespace {

// Describes the job settings record as one table of fields, and checks, writes, reads and prints
// values through it. Builders enter name, offset, width, kind and value set; RecordFields makes
// the table once and shares it. An assignment such as "dmCopies=3" passes from ApplyAssignment
// through FindRecordField to SetRecordField, which checks the value before touching the record's
// bytes. RecordToJson walks the same table for output. ApplyAssignments works on a copy and checks
// the colour map before handing it back. Integers are copied by their low bytes, which is why
// little-endian order is demanded here.
static_assert(std::endian::native == std::endian::little, "the record is little-endian");

using Values = std::vector<NamedValue>;

// Held as long long, which has room for the limits of LONG and DWORD alike, so signed and unsigned
// fields share one range check.
constexpr long long kShortMin = std::numeric_limits<SHORT>::min();
constexpr long long kShortMax = std::numeric_limits<SHORT>::max();
constexpr long long kWordMax = std::numeric_limits<WORD>::max();
constexpr long long kLongMin = std::numeric_limits<LONG>::min();
constexpr long long kLongMax = std::numeric_limits<LONG>::max();
constexpr long long kDwordMax = std::numeric_limits<DWORD>::max();

// An integer field that accepts min to max. Its `values` list stays empty, and that is what makes
// AllowedInteger and DescribeValueSet use the range.
RecordField Range(std::string name, std::size_t offset, std::size_t width, bool isSigned, long long min,
                  long long max) {
    return RecordField{std::move(name), offset, width, FieldKind::kInteger, isSigned, min, max, {}, {}, 0, {}};
}

// An integer field limited to the listed values. min and max stay 0 and are not consulted as long
// as the list has an entry; an empty list would turn the field into the range 0..0.
RecordField List(std::string name, std::size_t offset, std::size_t width, bool isSigned, Values values) {
    return RecordField{std::move(name), offset, width, FieldKind::kInteger, isSigned, 0, 0, std::move(values), {}, 0, {}};
}

// A 32-bit field: a range, or any value of its type for fields the system
// only carries.
RecordField Long(std::string name, std::size_t offset, long long min = kLongMin, long long max = kLongMax) {
    return Range(std::move(name), offset, sizeof(LONG), true, min, max);
}

RecordField LongList(std::string name, std::size_t offset, Values values) {
    return List(std::move(name), offset, sizeof(LONG), true, std::move(values));
}

// The width is a parameter because dmCollate is a SHORT while the private switches are LONGs.
// IsOnOff recognises these fields by this exact pair, "off" first and "on" second, so the two have
// to change together.
RecordField Bool(std::string name, std::size_t offset, std::size_t width = sizeof(LONG)) {
    return List(std::move(name), offset, width, true, {{0, "off"}, {1, "on"}});
}

// `width` is the size of the array in bytes, not in characters; TextCapacity does the division.
RecordField Text(std::string name, std::size_t offset, std::size_t width) {
    return RecordField{std::move(name), offset, width, FieldKind::kText, false, 0, 0, {}, {}, 0, {}};
}

// The resolutions have empty names, so they can be given by number only, and DescribeValueSet
// lists them without a name in brackets.
const Values kResolutionValues = [] {
    Values v;
    for (SHORT dpi : kResolutions) v.push_back({dpi, {}});
    return v;
}();

#define PUBLIC_AT(member) offsetof(DEVMODEW, member), sizeof(DEVMODEW::member)
#define PRIVATE_AT(member) offsetof(JobRecord, member)

// The standard paper sizes by their usual names (the DMPAPER_* indexes);
// any other index up to DMPAPER_USER is taken as a number.
const Values kPaperNames = {
    {1, "Letter"},     {2, "LetterSmall"}, {3, "Tabloid"}, {4, "Ledger"}, {5, "Legal"},   {6, "Statement"},
    {7, "Executive"},  {8, "A3"},          {9, "A4"},      {10, "A4Small"}, {11, "A5"},   {12, "B4"},
    {13, "B5"},        {14, "Folio"},      {15, "Quarto"}, {16, "10x14"}, {17, "11x17"}, {18, "Note"},
    {DMPAPER_USER, "User"},
};

// The order of the entries is the order in which RecordToJson prints them. Fields added without
// withBit keep dmBit 0, so assigning them adds nothing to dmFields.
void AddPublicFields(std::vector<RecordField>& f) {
    f.push_back(Text("dmDeviceName", PUBLIC_AT(dmDeviceName)));
    // The header members describe this layout; a record with others would
    // lose its private part in every merge.
    f.push_back(List("dmSpecVersion", PUBLIC_AT(dmSpecVersion), false, {{DM_SPECVERSION, {}}}));
    f.push_back(List("dmDriverVersion", PUBLIC_AT(dmDriverVersion), false, {{kRecordDriverVersion, {}}}));
    f.push_back(List("dmSize", PUBLIC_AT(dmSize), false, {{static_cast<long long>(kPublicSize), {}}}));
    f.push_back(List("dmDriverExtra", PUBLIC_AT(dmDriverExtra), false, {{static_cast<long long>(kPrivateSize), {}}}));
    // Replaces the whole mask, so the order of assignments counts: "dmFields=0" after "dmCopies=2"
    // drops the DM_COPIES bit, while the opposite order ends with it set.
    f.push_back(Range("dmFields", PUBLIC_AT(dmFields), false, 0, kDwordMax));
    // Ties a field to its DM_* bit, which ApplyAssignment adds to dmFields once the value has been
    // accepted.
    const auto withBit = [&f](RecordField field, DWORD bit) {
        field.dmBit = bit;
        f.push_back(std::move(field));
    };
    withBit(List("dmOrientation", PUBLIC_AT(dmOrientation), true,
                 {{DMORIENT_PORTRAIT, "portrait"}, {DMORIENT_LANDSCAPE, "landscape"}}),
            DM_ORIENTATION);
    // A range with names on top of it: "A4" stands for 9, and 200, which has no name here, is
    // accepted as well because it lies within 0..256.
    RecordField paper = Range("dmPaperSize", PUBLIC_AT(dmPaperSize), true, 0, DMPAPER_USER);
    paper.aliases = kPaperNames;
    withBit(std::move(paper), DM_PAPERSIZE);
    withBit(Range("dmPaperLength", PUBLIC_AT(dmPaperLength), true, kMinPieceSize, kMaxPieceSize), DM_PAPERLENGTH);
    withBit(Range("dmPaperWidth", PUBLIC_AT(dmPaperWidth), true, kMinPieceSize, kMaxPieceSize), DM_PAPERWIDTH);
    withBit(Range("dmScale", PUBLIC_AT(dmScale), true, 1, kShortMax), DM_SCALE);
    withBit(Range("dmCopies", PUBLIC_AT(dmCopies), true, 1, kShortMax), DM_COPIES);
    withBit(Range("dmDefaultSource", PUBLIC_AT(dmDefaultSource), true, kShortMin, kShortMax), DM_DEFAULTSOURCE);
    withBit(List("dmPrintQuality", PUBLIC_AT(dmPrintQuality), true, kResolutionValues), DM_PRINTQUALITY);
    withBit(List("dmColor", PUBLIC_AT(dmColor), true, {{DMCOLOR_MONOCHROME, "monochrome"}, {DMCOLOR_COLOR, "color"}}),
            DM_COLOR);
    withBit(List("dmDuplex", PUBLIC_AT(dmDuplex), true, {{1, "simplex"}, {2, "vertical"}, {3, "horizontal"}}),
            DM_DUPLEX);
    withBit(List("dmYResolution", PUBLIC_AT(dmYResolution), true, kResolutionValues), DM_YRESOLUTION);
    withBit(List("dmTTOption", PUBLIC_AT(dmTTOption), true,
                 {{1, "bitmap"}, {2, "download"}, {3, "subdev"}, {4, "download outline"}}),
            DM_TTOPTION);
    withBit(Bool("dmCollate", PUBLIC_AT(dmCollate)), DM_COLLATE);
    withBit(Text("dmFormName", PUBLIC_AT(dmFormName)), DM_FORMNAME);
    // Display members: unused by this driver, carried as they come.
    withBit(Range("dmLogPixels", PUBLIC_AT(dmLogPixels), false, 0, kWordMax), DM_LOGPIXELS);
    // The first element is spelled as std::tuple to fix the type, and the braced ones convert to
    // it. The two reserved members have bit 0, so setting them leaves dmFields alone. One width
    // serves the loop because these members are 32 bits wide.
    for (auto [name, offset, bit] : {std::tuple{"dmBitsPerPel", offsetof(DEVMODEW, dmBitsPerPel), DM_BITSPERPEL},
                                     {"dmPelsWidth", offsetof(DEVMODEW, dmPelsWidth), DM_PELSWIDTH},
                                     {"dmPelsHeight", offsetof(DEVMODEW, dmPelsHeight), DM_PELSHEIGHT},
                                     {"dmDisplayFlags", offsetof(DEVMODEW, dmDisplayFlags), DM_DISPLAYFLAGS},
                                     {"dmDisplayFrequency", offsetof(DEVMODEW, dmDisplayFrequency), DM_DISPLAYFREQUENCY},
                                     {"dmICMMethod", offsetof(DEVMODEW, dmICMMethod), DM_ICMMETHOD},
                                     {"dmICMIntent", offsetof(DEVMODEW, dmICMIntent), DM_ICMINTENT},
                                     {"dmMediaType", offsetof(DEVMODEW, dmMediaType), DM_MEDIATYPE},
                                     {"dmDitherType", offsetof(DEVMODEW, dmDitherType), DM_DITHERTYPE},
                                     {"dmReserved1", offsetof(DEVMODEW, dmReserved1), 0L},
                                     {"dmReserved2", offsetof(DEVMODEW, dmReserved2), 0L},
                                     {"dmPanningWidth", offsetof(DEVMODEW, dmPanningWidth), DM_PANNINGWIDTH},
                                     {"dmPanningHeight", offsetof(DEVMODEW, dmPanningHeight), DM_PANNINGHEIGHT}}) {
        withBit(Range(name, offset, sizeof(DWORD), false, 0, kDwordMax), static_cast<DWORD>(bit));
    }
}

void AddColorAdjustmentFields(std::vector<RecordField>& f) {
    // Member offsets within COLORADJUSTMENT are added to the structure's own place in the record.
    // The dot in the names below is where RecordToJson splits them to make a nested object.
    constexpr std::size_t base = offsetof(JobRecord, ColorAdjustment);
    // Carried, never interpreted: any value of each member's type.
    for (auto [name, offset] : {std::pair{"caSize", offsetof(COLORADJUSTMENT, caSize)},
                                {"caFlags", offsetof(COLORADJUSTMENT, caFlags)},
                                {"caIlluminantIndex", offsetof(COLORADJUSTMENT, caIlluminantIndex)},
                                {"caRedGamma", offsetof(COLORADJUSTMENT, caRedGamma)},
                                {"caGreenGamma", offsetof(COLORADJUSTMENT, caGreenGamma)},
                                {"caBlueGamma", offsetof(COLORADJUSTMENT, caBlueGamma)},
                                {"caReferenceBlack", offsetof(COLORADJUSTMENT, caReferenceBlack)},
                                {"caReferenceWhite", offsetof(COLORADJUSTMENT, caReferenceWhite)}}) {
        f.push_back(Range(std::string("ColorAdjustment.") + name, base + offset, sizeof(WORD), false, 0, kWordMax));
    }
    // These four are SHORTs and may be negative, unlike the WORD members above, so they are marked
    // signed for ReadInteger.
    for (auto [name, offset] : {std::pair{"caContrast", offsetof(COLORADJUSTMENT, caContrast)},
                                {"caBrightness", offsetof(COLORADJUSTMENT, caBrightness)},
                                {"caColorfulness", offsetof(COLORADJUSTMENT, caColorfulness)},
                                {"caRedGreenTint", offsetof(COLORADJUSTMENT, caRedGreenTint)}}) {
        f.push_back(Range(std::string("ColorAdjustment.") + name, base + offset, sizeof(SHORT), true, kShortMin,
                          kShortMax));
    }
}

void AddColorMapFields(std::vector<RecordField>& f) {
    for (std::size_t slot = 0; slot < kColorMapSlots; ++slot) {
        // Slot n starts n entries into the array; slot 3 adds 3 * sizeof(ColorMapEntry).
        const std::size_t base = offsetof(JobRecord, ColorMap) + slot * sizeof(ColorMapEntry);
        // LookupKey, NamesColorMap and RecordToJson take names such as "ColorMap[3].Power" apart
        // again, so the brackets and the dot have to stay as they are.
        const std::string prefix = "ColorMap[" + std::to_string(slot) + "].";
        f.push_back(Range(prefix + "Red", base + offsetof(ColorMapEntry, Red), 1, false, 0, 255));
        f.push_back(Range(prefix + "Green", base + offsetof(ColorMapEntry, Green), 1, false, 0, 255));
        f.push_back(Range(prefix + "Blue", base + offsetof(ColorMapEntry, Blue), 1, false, 0, 255));
        f.push_back(Range(prefix + "Power", base + offsetof(ColorMapEntry, Power), 1, false, kMinPower, kMaxPower));
        f.push_back(Range(prefix + "Speed", base + offsetof(ColorMapEntry, Speed), 1, false, kMinSpeed, kMaxSpeed));
        f.push_back(Long(prefix + "Frequency", base + offsetof(ColorMapEntry, Frequency), kMinFrequency, kMaxFrequency));
        f.push_back(Long(prefix + "Focus", base + offsetof(ColorMapEntry, Focus), kMinFocus, kMaxFocus));
        f.push_back(Bool(prefix + "AirAssist", base + offsetof(ColorMapEntry, AirAssist)));
    }
}

void AddPrivateFields(std::vector<RecordField>& f) {
    // SetRecordField copies `width` bytes out of a text it has just found equal to the fixed text,
    // so the size given here and the length of that text must stay the same.
    f.push_back(RecordField{"PrivateSignature", PRIVATE_AT(PrivateSignature), sizeof(kPrivateSignature),
                            FieldKind::kSignature, false, 0, 0, {}, std::string_view(kPrivateSignature, 4), 0, {}});
    // With a single listed value, assigning another version is refused. Reading is not restricted:
    // FieldValueJson shows whatever number the record holds.
    f.push_back(LongList("PrivateVersion", PRIVATE_AT(PrivateVersion), {{kPrivateVersion, {}}}));
    f.push_back(Long("PrivateFlags", PRIVATE_AT(PrivateFlags)));
    AddColorAdjustmentFields(f);
    f.push_back(Long("RasterPower", PRIVATE_AT(RasterPower), kMinPower, kMaxPower));
    f.push_back(Long("RasterSpeed", PRIVATE_AT(RasterSpeed), kMinSpeed, kMaxSpeed));
    f.push_back(Long("VectorPower", PRIVATE_AT(VectorPower), kMinPower, kMaxPower));
    f.push_back(Long("VectorSpeed", PRIVATE_AT(VectorSpeed), kMinSpeed, kMaxSpeed));
    f.push_back(LongList("JobType", PRIVATE_AT(JobType),
                         {{kJobVector, "Vector"}, {kJobRaster, "Raster"}, {kJobCombined, "Combined"}}));
    f.push_back(Text("ConfigurationName", PRIVATE_AT(ConfigurationName), sizeof(JobRecord::ConfigurationName)));
    f.push_back(Bool("CenterEngraving", PRIVATE_AT(CenterEngraving)));
    f.push_back(Bool("ColorMapping", PRIVATE_AT(ColorMapping)));
    f.push_back(Long("ColorMapReserved", PRIVATE_AT(ColorMapReserved)));
    // CheckColorMap compares this many entries from the start of the map, so raising the count
    // alone can bring a duplicate colour into use.
    f.push_back(Long("ColorCount", PRIVATE_AT(ColorCount), 0, kMaxColorCount));
    f.push_back(Bool("Raster3D", PRIVATE_AT(Raster3D)));
    f.push_back(Bool("RasterStamp", PRIVATE_AT(RasterStamp)));
    f.push_back(Long("StampOption", PRIVATE_AT(StampOption)));
    f.push_back(Long("StampWidening", PRIVATE_AT(StampWidening), 0, kMaxStampWidening));
    f.push_back(Long("StampShoulder", PRIVATE_AT(StampShoulder), 0, kMaxStampShoulder));
    f.push_back(LongList("StampMode", PRIVATE_AT(StampMode),
                         {{kStampInsideOutline, "inside outline"}, {kStampWholeWidth, "whole width"}}));
    f.push_back(Bool("StampMirror", PRIVATE_AT(StampMirror)));
    f.push_back(Bool("FrequencyAutomatic", PRIVATE_AT(FrequencyAutomatic)));
    f.push_back(Long("RasterFrequency", PRIVATE_AT(RasterFrequency), kMinFrequency, kMaxFrequency));
    f.push_back(Bool("VectorSortingOff", PRIVATE_AT(VectorSortingOff)));
    f.push_back(Long("Reserved1", PRIVATE_AT(Reserved1)));
    // Names are compared through NameKey, so "floyd-steinberg" selects the entry that is shown as
    // "Floyd Steinberg".
    f.push_back(LongList("DitherMode", PRIVATE_AT(DitherMode),
                         {{kDitherNone, "none"},
                          {kDitherStandard, "Standard"},
                          {kDitherFloydSteinberg, "Floyd Steinberg"},
                          {kDitherBrighten, "Brighten"},
                          {kDitherLowRes, "Low Res"},
                          {kDitherJarvis, "Jarvis"},
                          {kDitherStucki, "Stucki"}}));
    f.push_back(LongList("EngraveDirection", PRIVATE_AT(EngraveDirection),
                         {{kEngraveTopDown, "Top-Down"}, {kEngraveBottomUp, "Bottom-Up"}}));
    f.push_back(LongList("Language", PRIVATE_AT(Language),
                         {{kLanguageEnglish, "English"},
                          {kLanguageSpanish, "Spanish"},
                          {kLanguageFrench, "French"},
                          {kLanguageGerman, "German"},
                          {kLanguageItalian, "Italian"},
                          {kLanguageTraditionalChinese, "Traditional Chinese"},
                          {kLanguageSimplifiedChinese, "Simplified Chinese"},
                          {kLanguageJapanese, "Japanese"}}));
    f.push_back(Bool("UpdateFirmware", PRIVATE_AT(UpdateFirmware)));
    f.push_back(Text("FirmwareFile", PRIVATE_AT(FirmwareFile), sizeof(JobRecord::FirmwareFile)));
    AddColorMapFields(f);
    f.push_back(LongList("CenterMode", PRIVATE_AT(CenterMode),
                         {{kCenterLeft, "Left-Center"},
                          {kCenterTop, "Top-Center"},
                          {kCenterCenter, "Center-Center"},
                          {kCenterPage, "Page-Center"}}));
    f.push_back(Text("ConfigurationFolder", PRIVATE_AT(ConfigurationFolder), sizeof(JobRecord::ConfigurationFolder)));
    f.push_back(Bool("NewUI", PRIVATE_AT(NewUI)));
    f.push_back(Long("JobFolderOption", PRIVATE_AT(JobFolderOption)));
    f.push_back(Text("JobFolder", PRIVATE_AT(JobFolder), sizeof(JobRecord::JobFolder)));
    f.push_back(Long("VectorFrequency", PRIVATE_AT(VectorFrequency), kMinFrequency, kMaxFrequency));
    f.push_back(LongList("VectorSortMode", PRIVATE_AT(VectorSortMode),
                         {{kSortInsideOut, "Inside-Out"}, {kSortOptimize, "Optimize"}}));
    f.push_back(Bool("SendToLaser", PRIVATE_AT(SendToLaser)));
    f.push_back(Bool("SendToManager", PRIVATE_AT(SendToManager)));
    f.push_back(RecordField{"DeviceIdent", PRIVATE_AT(DeviceIdent), kDeviceIdentSize, FieldKind::kAsciiText, false, 0,
                            0, {}, {}, 0, {}});
}

#undef PUBLIC_AT
#undef PRIVATE_AT

std::vector<RecordField> BuildFieldTable() {
    std::vector<RecordField> fields;
    AddPublicFields(fields);
    AddPrivateFields(fields);
    return fields;
}

// Access by offset in bytes, with a twin below for a record that may be changed. Callers copy at
// most field.width bytes from here.
const BYTE* FieldBytes(const JobRecord& record, const RecordField& field) {
    return reinterpret_cast<const BYTE*>(&record) + field.offset;
}

BYTE* FieldBytes(JobRecord& record, const RecordField& field) {
    return reinterpret_cast<BYTE*>(&record) + field.offset;
}

long long ReadInteger(const JobRecord& record, const RecordField& field) {
    // Must start at 0, because a field of 1 or 2 bytes fills just the low bytes. A width above 4
    // would overrun this variable.
    std::uint32_t raw = 0;
    std::memcpy(&raw, FieldBytes(record, field), field.width);
    if (!field.isSigned) return raw;
    const unsigned bits = static_cast<unsigned>(field.width * 8);
    // Extends the sign of a narrow field. A SHORT of -1 arrives as 0x0000FFFF; bit 15 is set, so
    // 0xFFFF0000 is added and the result reads as -1. A 32-bit field skips this, since its sign
    // bit is already in place and shifting by 32 would be undefined.
    if (bits < 32 && (raw & (1U << (bits - 1))) != 0) raw |= ~((1U << bits) - 1);
    return static_cast<std::int32_t>(raw);
}

// Stores the low field.width bytes: -1 becomes 0xFFFFFFFF, and a 2-byte field receives FF FF. A
// value too large would be cut without notice, 65537 to 1, so it has to pass AllowedInteger first.
void WriteInteger(JobRecord& record, const RecordField& field, long long value) {
    const auto raw = static_cast<std::uint32_t>(value);
    std::memcpy(FieldBytes(record, field), &raw, field.width);
}

// One unit is set aside for the terminating NUL. dmFormName has 64 bytes, so it takes 64 / 2 - 1 =
// 31 characters.
std::size_t TextCapacity(const RecordField& field) {
    const std::size_t unit = field.kind == FieldKind::kText ? sizeof(WCHAR) : 1;
    return field.width / unit - 1;
}

// A value's name as it is compared: lower case, without blanks, '-' and '_'.
std::string NameKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        // Letters are lowered by hand, for A to Z alone, so the result does not depend on the
        // locale and the bytes of UTF-8 characters pass unchanged.
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// An empty name matches nothing. Without this test the text "-" would also reduce to an empty key
// and select the first unnamed value, such as a resolution.
bool NamesMatch(std::string_view name, std::string_view text) {
    return !name.empty() && NameKey(name) == NameKey(text);
}

std::optional<long long> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Needs a digit position after the prefix, so "0x" alone stays decimal and fails at the 'x'. A
    // leading zero does not mean octal: "010" is 10.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign has been removed already, so this refuses forms such as "--5" and "0x-5".
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The text must be used up to its end, so "12mm" is refused rather than read as 12. The cap of
    // 2^40 lies far above the 32-bit limits of the fields and keeps the conversion and the
    // negation below from overflowing.
    if (error != std::errc{} || end != text.data() + text.size() || magnitude > (1ULL << 40)) return std::nullopt;
    const auto value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

// The integer `text` stands for in this field, when it is in the value set.
std::optional<long long> AllowedInteger(const RecordField& field, std::string_view text) {
    // Names are tried before numbers. For dmPaperSize, "a4" matches the alias and gives 9, while
    // "9" matches no name and goes on to the range check.
    for (const auto& v : field.aliases) {
        if (NamesMatch(v.name, text)) return v.value;
    }
    if (!field.values.empty()) {
        for (const auto& v : field.values) {
            if (NamesMatch(v.name, text)) return v.value;
        }
        // A number must itself be in the list: dmDuplex takes "2" as well as "vertical", but "4"
        // finds no entry and is refused.
        const auto value = ParseInteger(text);
        if (!value) return std::nullopt;
        for (const auto& v : field.values) {
            if (v.value == *value) return *value;
        }
        return std::nullopt;
    }
    const auto value = ParseInteger(text);
    if (!value || *value < field.min || *value > field.max) return std::nullopt;
    return *value;
}

bool IsPrintableAscii(std::string_view text) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they are below
    // 0x20, as positive ones above 0x7E.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Assigning 0 to dmCopies, for example, yields "dmCopies: '0' is not allowed (allowed values:
// 1..32767)".
std::string Refusal(const RecordField& field, std::string_view text) {
    return field.name + ": '" + std::string(text) + "' is not allowed (allowed values: " + DescribeValueSet(field) +
           ")";
}

}  // namespace

const std::vector<RecordField>& RecordFields() {
    // Built at the first call and not changed afterwards, so the pointers FindRecordField gives
    // out stay valid.
    static const std::vector<RecordField> fields = BuildFieldTable();
    return fields;
}

// The name must match exactly, case included, unlike the names of values. Null means there is no
// such field.
const RecordField* FindRecordField(std::string_view name) {
    for (const auto& field : RecordFields()) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// The text follows the rules AllowedInteger applies. A list comes out as "1 (simplex), 2
// (vertical), 3 (horizontal)", and a range with aliases as "0..256; by name Letter (1),
// LetterSmall (2)" and so on.
std::string DescribeValueSet(const RecordField& field) {
    switch (field.kind) {
        case FieldKind::kText:
            return "text of at most " + std::to_string(TextCapacity(field)) + " characters";
        case FieldKind::kAsciiText:
            return "printable ASCII text of at most " + std::to_string(TextCapacity(field)) + " characters";
        case FieldKind::kSignature:
            return "\"" + std::string(field.fixedText) + "\"";
        case FieldKind::kInteger:
            break;
    }
    if (field.values.empty()) {
        std::string out = std::to_string(field.min) + ".." + std::to_string(field.max);
        for (std::size_t i = 0; i < field.aliases.size(); ++i) {
            out += (i == 0 ? "; by name " : ", ") + std::string(field.aliases[i].name) + " (" +
                   std::to_string(field.aliases[i].value) + ")";
        }
        return out;
    }
    std::string out;
    for (const auto& v : field.values) {
        if (!out.empty()) out += ", ";
        out += std::to_string(v.value);
        if (!v.name.empty()) out += " (" + std::string(v.name) + ")";
    }
    return out;
}

// Returns nothing on success and the refusal text otherwise. The value is checked before the first
// byte is written, so a refusal leaves the record as it was. dmFields is left to ApplyAssignment.
std::optional<std::string> SetRecordField(JobRecord& record, const RecordField& field, std::string_view text) {
    switch (field.kind) {
        case FieldKind::kInteger: {
            const auto value = AllowedInteger(field, text);
            if (!value) return Refusal(field, text);
            WriteInteger(record, field, *value);
            return std::nullopt;
        }
        case FieldKind::kText: {
            const std::u16string wide = platform::Utf8ToUtf16(text);
            // The length is counted in UTF-16 units, so a character outside the basic plane takes
            // two places.
            if (wide.size() > TextCapacity(field)) return Refusal(field, text);
            // Text fields are whole WCHAR arrays; the rest of the array is cleared.
            auto* units = reinterpret_cast<WCHAR*>(FieldBytes(record, field));
            std::fill_n(units, field.width / sizeof(WCHAR), WCHAR{});
            std::copy(wide.begin(), wide.end(), units);
            return std::nullopt;
        }
        case FieldKind::kAsciiText: {
            if (text.size() > TextCapacity(field) || !IsPrintableAscii(text)) return Refusal(field, text);
            BYTE* bytes = FieldBytes(record, field);
            // Clearing the whole field removes the tail of a longer old text and leaves a NUL
            // after the new one, which is at most width - 1 bytes long.
            std::fill_n(bytes, field.width, BYTE{});
            std::memcpy(bytes, text.data(), text.size());
            return std::nullopt;
        }
        case FieldKind::kSignature: {
            if (text != field.fixedText) return Refusal(field, text);
            std::memcpy(FieldBytes(record, field), text.data(), field.width);
            return std::nullopt;
        }
    }
    return Refusal(field, text);
}

std::optional<std::string> ApplyAssignment(JobRecord& record, std::string_view assignment) {
    // Split at the first '=', so the value may contain more of them. An empty value is passed on,
    // and "dmFormName=" clears that text.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return "'" + std::string(assignment) + "' is not FIELD=VALUE";
    }
    const std::string_view name = assignment.substr(0, equals);
    const RecordField* field = FindRecordField(name);
    if (field == nullptr) {
        return "unknown field '" + std::string(name) + "' (see 'orvale settings fields' for every field and its values)";
    }
    if (auto refusal = SetRecordField(record, *field, assignment.substr(equals + 1))) return refusal;
    // Reached after a successful write only, so a refused value does not mark its member as set.
    // Private fields have bit 0, which changes nothing.
    record.dmPublic.dmFields |= field->dmBit;
    return std::nullopt;
}

std::optional<std::string> CheckColorMap(const JobRecord& record) {
    // A record can hold a count that was not set through this table. Clamping turns -1 into 0, for
    // example, and the loops then compare nothing.
    const LONG used = std::clamp<LONG>(record.ColorCount, 0, kMaxColorCount);
    for (LONG first = 0; first < used; ++first) {
        const ColorMapEntry& a = record.ColorMap[first];
        // Starting after `first` compares a pair once and keeps an entry from being compared with
        // itself. Entries beyond the count may repeat a colour.
        for (LONG second = first + 1; second < used; ++second) {
            const ColorMapEntry& b = record.ColorMap[second];
            if (a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue) continue;
            return "ColorMap[" + std::to_string(first) + "] and ColorMap[" + std::to_string(second) +
                   "] have the same colour (" + std::to_string(a.Red) + ", " + std::to_string(a.Green) + ", " +
                   std::to_string(a.Blue) + "); no two colour-map entries in use may";
        }
    }
    return std::nullopt;
}

namespace {

bool NamesColorMap(std::string_view assignment) {
    const std::string_view name = assignment.substr(0, assignment.find('='));
    // The '[' keeps "ColorMapping" and "ColorMapReserved" out, as neither changes which colours
    // are in use.
    return name == "ColorCount" || name.starts_with("ColorMap[");
}

}  // namespace

std::optional<std::string> ApplyAssignments(JobRecord& record, const std::vector<std::string>& assignments) {
    // Works on a copy, so the assignments take effect together or not at all: if the third of five
    // is refused, the caller's record has none of them.
    JobRecord changed = record;
    bool mapChanged = false;
    for (const auto& assignment : assignments) {
        if (auto refusal = ApplyAssignment(changed, assignment)) return refusal;
        mapChanged = mapChanged || NamesColorMap(assignment);
    }
    // Checked after the last assignment, because setting Red, Green and Blue one by one may pass
    // through a colour another slot has. A record that came with duplicates can still have its
    // other fields changed, since the check is skipped then.
    if (mapChanged) {
        if (auto refusal = CheckColorMap(changed)) return refusal;
    }
    record = changed;
    return std::nullopt;
}

nlohmann::ordered_json FieldValueJson(const JobRecord& record, const RecordField& field) {
    switch (field.kind) {
        case FieldKind::kInteger:
            return ReadInteger(record, field);
        case FieldKind::kText: {
            const auto* units = reinterpret_cast<const WCHAR*>(FieldBytes(record, field));
            const std::size_t capacity = field.width / sizeof(WCHAR);
            // The search is bounded by the array, so a text without a terminating NUL is shown at
            // its full capacity instead of being read past the end.
            const std::size_t length = std::find(units, units + capacity, WCHAR{}) - units;
            return platform::Utf16ToUtf8(std::u16string_view(units, length));
        }
        case FieldKind::kAsciiText:
        case FieldKind::kSignature: {
            // Bytes of a foreign record need not be ASCII: shown through the
            // system code page so that every byte stays visible.
            const auto* bytes = reinterpret_cast<const char*>(FieldBytes(record, field));
            std::size_t length = field.width;
            // ASCII text ends at its first NUL, or at the end of the field when it has none. The
            // signature has a fixed length and is shown in full.
            if (field.kind == FieldKind::kAsciiText) length = std::find(bytes, bytes + field.width, '\0') - bytes;
            return platform::Cp1252ToUtf8(std::string_view(bytes, length));
        }
    }
    return nullptr;
}

namespace {

bool IsOnOff(const RecordField& field) {
    return field.values.size() == 2 && field.values[0].name == "off" && field.values[1].name == "on";
}

bool HasValueNames(const RecordField& field) {
    // On/off fields are left out, so RecordToJson adds no "Name" key for a switch.
    if (field.kind != FieldKind::kInteger || IsOnOff(field)) return false;
    const auto named = [](const NamedValue& v) { return !v.name.empty(); };
    return std::any_of(field.values.begin(), field.values.end(), named) ||
           std::any_of(field.aliases.begin(), field.aliases.end(), named);
}

}  // namespace

std::optional<std::string_view> ValueName(const JobRecord& record, const RecordField& field) {
    if (!HasValueNames(field)) return std::nullopt;
    const long long value = ReadInteger(record, field);
    // The list of allowed values is searched before the aliases. A value in neither, such as paper
    // size 200, has no name.
    for (const auto* list : {&field.values, &field.aliases}) {
        for (const auto& v : *list) {
            if (v.value == value && !v.name.empty()) return v.name;
        }
    }
    return std::nullopt;
}

nlohmann::ordered_json RecordToJson(const JobRecord& record) {
    constexpr std::string_view kColorMapPrefix = "ColorMap[";
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& field : RecordFields()) {
        const std::string_view name = field.name;
        // Tested before the search for a dot, because colour-map names contain one too and would
        // otherwise end up under keys such as "ColorMap[3]".
        if (name.starts_with(kColorMapPrefix)) {
            const std::size_t close = name.find(']');
            // stoul reads "3].Power" up to the bracket and gives 3, so the rest need not be cut
            // off first.
            const auto slot = static_cast<std::size_t>(std::stoul(std::string(name.substr(kColorMapPrefix.size()))));
            if (!out.contains("ColorMap")) out["ColorMap"] = nlohmann::ordered_json::array();
            // The slots come in ascending order from the table, so an index one past the end makes
            // the array grow by one entry. close + 2 skips "]." to reach the member name.
            out["ColorMap"][slot][std::string(name.substr(close + 2))] = FieldValueJson(record, field);
        } else if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
            out[std::string(name.substr(0, dot))][std::string(name.substr(dot + 1))] = FieldValueJson(record, field);
        } else {
            out[field.name] = FieldValueJson(record, field);
            if (HasValueNames(field)) {
                const auto valueName = ValueName(record, field);
                // A field with value names gets a second key, dmPaperSizeName beside dmPaperSize.
                // It is null when the present value has no name, so the key is there in either
                // case.
                out[field.name + "Name"] = valueName ? nlohmann::ordered_json(std::string(*valueName)) : nullptr;
            }
        }
    }
    return out;
}

}  // namespace orvale::tool
