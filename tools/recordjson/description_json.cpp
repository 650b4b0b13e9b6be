// Reading description sources and writing the JSON view of a description.
#include "tools/recordjson/description_json.h"
#include "tools/recordjson/bounded_file.h"
#include "tools/recordjson/output_file.h"

#include <platform/wstring.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace orvale::tool {
namespace {

using nlohmann::json;

// Turns a JSON description source into the fields of a description, shows a loaded description as
// JSON, and builds a description file from a source file. Unknown keys are refused first; then a
// chain of readers runs and stops at the first one that returns false, leaving the reason in the
// shared `error` text, and the half-filled fields are dropped. BuildDescriptionFile covers the
// whole path: bounded read, parse, field reading, encoding and output. DescriptionToJson goes the
// other way with the same keys, so a key added to one direction also has to be added to the other
// and to this set.
const std::set<std::string>& KnownKeys() {
    static const std::set<std::string> keys = {
        "model",    "version",       "maxWidth",      "maxLength", "margins",  "flags",
        "maxResolution", "maxScale", "pens",          "maxCopies", "maxPathPoints", "colorInfo",
        "devicePixelsPerInch", "forms", "value72", "value84",   "value94",  "value228",
        "rollWidth", "rollLength",   "firstPart",     "penEntries"};
    return keys;
}

// The limits of T are the accepted range and appear in the message. A number written with a
// fraction, such as 4.0, is refused too, because the parser keeps it as floating point.
template <typename T>
bool ReadNumber(const json& value, const std::string& where, T& out, std::string& error) {
    constexpr auto lo = static_cast<long long>(std::numeric_limits<T>::min());
    constexpr auto hi = static_cast<long long>(std::numeric_limits<T>::max());
    // The parser keeps non-negative numbers as unsigned 64-bit, and get<long long>() wraps the
    // largest of them: 18446744073709551615 becomes -1, which would pass for a signed T. The last
    // test compares such a number unsigned, so it is refused.
    if (!value.is_number_integer() || value.get<long long>() < lo || value.get<long long>() > hi ||
        (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(hi))) {
        error = "'" + where + "' must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = static_cast<T>(value.get<long long>());
    return true;
}

// A missing key is a success and leaves `out` at the value DescriptionSource was constructed with.
// A key that is present must hold an integer: null is refused here, unlike for colorInfo, forms,
// firstPart and penEntries.
template <typename T>
bool ReadOptional(const json& object, const char* key, T& out, std::string& error) {
    if (!object.contains(key)) return true;
    return ReadNumber(object.at(key), key, out, error);
}

template <typename T>
bool ReadRequired(const json& object, const char* key, T& out, std::string& error) {
    if (!object.contains(key)) {
        error = std::string("'") + key + "' is missing";
        return false;
    }
    return ReadNumber(object.at(key), key, out, error);
}

// The text goes from UTF-8 by way of UTF-16 to Windows-1252, which has one byte per character, so
// the length limit below counts bytes and characters alike.
bool ReadText(const json& value, const std::string& where, std::string& out, std::string& error) {
    if (!value.is_string()) {
        error = "'" + where + "' must be a text";
        return false;
    }
    // The '?' put in for a character that does not fit cannot be told from a real '?' in the
    // source, so the separate flag decides.
    bool lossy = false;
    out = platform::Utf16ToCp1252(platform::Utf8ToUtf16(value.get<std::string>()), '?', &lossy);
    if (lossy) {
        error = "'" + where + "' has characters outside Windows-1252";
        return false;
    }
    // A NUL inside the text would end it early when TextFromField reads the field back, so it is
    // refused rather than cut.
    if (out.size() > 31 || out.find('\0') != std::string::npos) {
        error = "'" + where + "' must be at most 31 characters, without NUL";
        return false;
    }
    return true;
}

// Fills `out` in the order MarginsJson writes: index 0 is left and index 3 is bottom. A bad later
// element leaves the earlier ones stored, which does no harm because the whole source is then
// discarded.
bool ReadMargins(const json& value, const std::string& where, std::array<std::int32_t, 4>& out, std::string& error) {
    if (!value.is_array() || value.size() != 4) {
        error = "'" + where + "' must be a list of 4 integers: left, top, right, bottom";
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!ReadNumber(value[i], where + "[" + std::to_string(i) + "]", out[i], error)) return false;
    }
    return true;
}

bool ReadColorInfo(const json& value, DescriptionSource& s, std::string& error) {
    // Null counts as not given: s.colorInfo keeps its constructed value.
    if (value.is_null()) return true;
    if (!value.is_array() || value.size() != 30) {
        error = "'colorInfo' must be null or a list of 30 integers";
        return false;
    }
    // Collected in a local array, so that s.colorInfo is set once the 30 integers have passed and
    // not before.
    std::array<std::int32_t, 30> info{};
    for (std::size_t i = 0; i < 30; ++i) {
        if (!ReadNumber(value[i], "colorInfo[" + std::to_string(i) + "]", info[i], error)) return false;
    }
    s.colorInfo = info;
    return true;
}

bool ReadForm(const json& value, const std::string& where, DescriptionFormSource& form, std::string& error) {
    if (!value.is_object()) {
        error = "'" + where + "' must be an object with name, width, length and margins";
        return false;
    }
    // Unknown keys are looked for before values are read, so a misspelt "widht" is named as such
    // instead of being reported as a missing width.
    for (const auto& [key, unused] : value.items()) {
        if (key != "name" && key != "width" && key != "length" && key != "margins") {
            error = "'" + where + "." + key + "' is not a form key (name, width, length, margins)";
            return false;
        }
    }
    // ReadText leaves a message when it refuses the name, while a missing key leaves none, so an
    // empty `error` tells the two apart. This needs `error` to be empty on entry;
    // DescriptionSourceFromJson clears it at its start.
    if (!value.contains("name") || !ReadText(value["name"], where + ".name", form.name, error)) {
        if (error.empty()) error = "'" + where + ".name' is missing";
        return false;
    }
    // operator[] on a const JSON object requires the key to exist, so presence is tested before
    // the two reads.
    if (!value.contains("width") || !value.contains("length")) {
        error = "'" + where + "' needs width and length";
        return false;
    }
    if (!ReadNumber(value["width"], where + ".width", form.width, error)) return false;
    if (!ReadNumber(value["length"], where + ".length", form.length, error)) return false;
    return !value.contains("margins") || ReadMargins(value["margins"], where + ".margins", form.margins, error);
}

bool ReadForms(const json& value, DescriptionSource& s, std::string& error) {
    if (value.is_null()) return true;
    if (!value.is_array()) {
        error = "'forms' must be a list of forms";
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        DescriptionFormSource form;
        // The index becomes part of the path in messages: a bad width in the second form is
        // reported as 'forms[1].width'.
        if (!ReadForm(value[i], "forms[" + std::to_string(i) + "]", form, error)) return false;
        s.forms.push_back(form);
    }
    return true;
}

bool ReadFirstPart(const json& value, DescriptionSource& s, std::string& error) {
    if (value.is_null()) return true;
    const auto fail = [&] {
        error = "'firstPart' must be null or a text of hexadecimal byte pairs (at most 65535 bytes)";
        return false;
    };
    if (!value.is_string()) return fail();
    const std::string hex = value.get<std::string>();
    // An odd count would leave a digit without its pair. The limit of 65535 bytes corresponds to
    // 131070 digits. An empty text passes and adds no bytes, the same result as null.
    if (hex.size() % 2 != 0 || hex.size() / 2 > 0xFFFF) return fail();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        // sscanf alone is too lenient, since %2x also takes a sign or a leading blank, so "-1" or
        // " 1" would yield a number. The isxdigit tests demand two real digits; "1f" then gives
        // 31.
        if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &byte) != 1 || !std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1]))) {
            return fail();
        }
        s.firstPart.push_back(static_cast<std::uint8_t>(byte));
    }
    return true;
}

bool ReadPenEntries(const json& value, DescriptionSource& s, std::string& error) {
    if (value.is_null()) return true;
    if (!value.is_array()) {
        error = "'penEntries' must be null or a list of integers from 0 to 65535";
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The 16-bit type is what makes ReadNumber enforce 0 to 65535.
        std::uint16_t pen = 0;
        if (!ReadNumber(value[i], "penEntries[" + std::to_string(i) + "]", pen, error)) return false;
        s.penEntries.push_back(pen);
    }
    return true;
}

json MarginsJson(LONG left, LONG top, LONG right, LONG bottom) { return json::array({left, top, right, bottom}); }

std::string TextFromField(const char* field, std::size_t size) {
    // strnlen stops at the end of the field, so a name that fills it without a terminating NUL is
    // still read within bounds.
    return platform::Cp1252ToUtf8(std::string(field, strnlen(field, size)));
}

std::string HexBytes(const BYTE* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        // The high half comes first, so 0x1f becomes "1f", which ReadFirstPart turns back into the
        // same byte.
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

}  // namespace

std::optional<DescriptionSource> DescriptionSourceFromJson(const json& source, std::string& error) {
    error.clear();
    if (!source.is_object()) {
        error = "a description source must be a JSON object";
        return std::nullopt;
    }
    for (const auto& [key, unused] : source.items()) {
        if (!KnownKeys().count(key)) {
            error = "'" + key + "' is not a description key";
            return std::nullopt;
        }
    }
    DescriptionSource s;
    if (!source.contains("model")) {
        error = "'model' is missing";
        return std::nullopt;
    }
    // The && chain fixes the order of checks, so with several bad values `error` names the first
    // in this order, whatever the order in the source. A key that is subscripted has been tested
    // with contains first, as the const operator[] needs.
    const bool ok = ReadText(source["model"], "model", s.model, error) &&
                    ReadOptional(source, "version", s.version, error) &&
                    ReadRequired(source, "maxWidth", s.maxWidth, error) &&
                    ReadRequired(source, "maxLength", s.maxLength, error) &&
                    (!source.contains("margins") || ReadMargins(source["margins"], "margins", s.margins, error)) &&
                    ReadOptional(source, "flags", s.flags, error) &&
                    ReadOptional(source, "maxResolution", s.maxResolution, error) &&
                    ReadOptional(source, "maxScale", s.maxScale, error) &&
                    ReadOptional(source, "pens", s.pens, error) &&
                    ReadOptional(source, "maxCopies", s.maxCopies, error) &&
                    ReadOptional(source, "maxPathPoints", s.maxPathPoints, error) &&
                    (!source.contains("colorInfo") || ReadColorInfo(source["colorInfo"], s, error)) &&
                    ReadOptional(source, "devicePixelsPerInch", s.devicePixelsPerInch, error) &&
                    (!source.contains("forms") || ReadForms(source["forms"], s, error)) &&
                    ReadOptional(source, "value72", s.value72, error) &&
                    ReadOptional(source, "value84", s.value84, error) &&
                    ReadOptional(source, "value94", s.value94, error) &&
                    ReadOptional(source, "value228", s.value228, error) &&
                    ReadOptional(source, "rollWidth", s.rollWidth, error) &&
                    ReadOptional(source, "rollLength", s.rollLength, error) &&
                    (!source.contains("firstPart") || ReadFirstPart(source["firstPart"], s, error)) &&
                    (!source.contains("penEntries") || ReadPenEntries(source["penEntries"], s, error));
    if (!ok) return std::nullopt;
    // The parts share one limit, so they are measured together after the last has been read. A
    // first part of 65535 bytes passes its own check, for example, but leaves no room for forms or
    // pens.
    if (DescriptionVariableSize(s) > kDescriptionMaxVariableBytes) {
        error = "the first part, forms and pen entries together exceed the 65535 bytes a description can carry";
        return std::nullopt;
    }
    return s;
}

json DescriptionToJson(const PrinterDescription& d) {
    json out;
    out["model"] = TextFromField(d.ModelName, sizeof d.ModelName);
    out["version"] = d.Version;
    out["maxWidth"] = d.MaxWidth;
    out["maxLength"] = d.MaxLength;
    out["margins"] = MarginsJson(d.MarginLeft, d.MarginTop, d.MarginRight, d.MarginBottom);
    out["flags"] = d.Flags;
    out["maxResolution"] = d.MaxResolution;
    out["maxScale"] = d.MaxScale;
    out["pens"] = d.Pens;
    out["maxCopies"] = d.MaxCopies;
    out["maxPathPoints"] = d.MaxPathPoints;
    // The structure is read as a flat run of LONGs. Its size gives the count, which has to be the
    // 30 that ReadColorInfo demands if the list is to be read back.
    const auto* color = reinterpret_cast<const LONG*>(&d.ColorInfo);
    out["colorInfo"] = json::array();
    for (std::size_t i = 0; i < sizeof(COLORINFO) / sizeof(LONG); ++i) out["colorInfo"].push_back(color[i]);
    out["devicePixelsPerInch"] = d.DevicePelsDPI;
    out["forms"] = json::array();
    // A null pointer means no forms, whatever Count says, and gives an empty list rather than
    // null.
    for (std::size_t i = 0; d.FormPart.pData != nullptr && i < d.FormPart.Count; ++i) {
        const DescriptionFormEntry form = GetDescriptionForm(d, i);
        out["forms"].push_back({{"name", TextFromField(form.Name, sizeof form.Name)},
                                {"width", form.Width},
                                {"length", form.Length},
                                {"margins", MarginsJson(form.MarginLeft, form.MarginTop, form.MarginRight,
                                                        form.MarginBottom)}});
    }
    out["value72"] = d.Value72;
    out["value84"] = d.Value84;
    out["value94"] = d.Value94;
    out["value228"] = d.Value228;
    out["rollWidth"] = d.RollWidth;
    out["rollLength"] = d.RollLength;
    // EntrySize serves as the length in bytes here, while the form and pen parts are walked by
    // Count. A null pointer gives null; a part that is present with size 0 gives an empty text.
    out["firstPart"] = d.FirstPart.pData == nullptr ? json(nullptr) : json(HexBytes(d.FirstPart.pData, d.FirstPart.EntrySize));
    if (d.PenPart.pData == nullptr) {
        out["penEntries"] = nullptr;
    } else {
        out["penEntries"] = json::array();
        for (std::size_t i = 0; i < d.PenPart.Count; ++i) out["penEntries"].push_back(GetDescriptionPen(d, i));
    }
    return out;
}

bool BuildDescriptionFile(const std::string& sourcePath, const std::string& outputPath, std::string& error) {
    std::string reason;
    const auto text = ReadFileAtMost(sourcePath, kDescriptionFileLimit, reason);
    if (!text) {
        error = "cannot open " + sourcePath + " (" + reason + ")";
        return false;
    }
    // The last two arguments turn parser exceptions off and let the source contain comments. A
    // syntax error then comes back as a discarded value, which is tested next.
    json source = json::parse(text->begin(), text->end(), nullptr, false, true);
    if (source.is_discarded()) {
        error = sourcePath + " is not valid JSON";
        return false;
    }
    std::string why;
    const auto fields = DescriptionSourceFromJson(source, why);
    if (!fields) {
        error = sourcePath + ": " + why;
        return false;
    }
    // The image is complete in memory before the output is touched, so a bad source leaves an
    // existing output file as it was.
    const std::vector<std::uint8_t> image = EncodeDescriptionFile(*fields);

    std::string failure;
    if (!WriteOutputBytes(outputPath, image, failure)) {
        error = "cannot write " + outputPath + " (" + failure + ")";
        return false;
    }
    return true;
}

}  // namespace orvale::tool
