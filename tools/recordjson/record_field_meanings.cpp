// What each field of the job settings record means to the person setting
// it, and the unit its value is counted in.
#include <map>

#include "tools/recordjson/record_fields.h"

namespace orvale::tool {
namespace {

// Gives the meaning and unit of a record field in words for the user. MeaningOf reduces the
// field's name to a key with LookupKey, finds that key in this table, which is built at the first
// call and kept, and returns a copy of the entry. Members that repeat or belong together share an
// entry, so the colour map needs eight rows however many slots it has, and the colour adjustment
// needs one. A name without an entry is not an error: it gets the text for display members.
const std::map<std::string_view, FieldMeaning>& Meanings() {
    // The first text of an entry says what the field holds; the second is its unit, empty where
    // the value is a name, a choice or a number without one. The keys are views of string
    // literals, which live as long as the program, so nothing has to own them. They must match
    // what LookupKey returns letter for letter, case included.
    static const std::map<std::string_view, FieldMeaning> meanings = {
        {"dmDeviceName", {"printer model name", ""}},
        {"dmSpecVersion", {"version of the public layout", ""}},
        {"dmDriverVersion", {"version of the driver that wrote the record", ""}},
        {"dmSize", {"size of the public part", "bytes"}},
        {"dmDriverExtra", {"size of the driver's private part", "bytes"}},
        {"dmFields", {"which public members hold a value (DM_* bits)", "bit mask"}},
        {"dmOrientation", {"orientation of the piece", ""}},
        {"dmPaperSize", {"form index of the piece; 256 when its size was typed in", ""}},
        {"dmPaperLength", {"piece size, vertical", "tenths of a millimetre"}},
        {"dmPaperWidth", {"piece size, horizontal", "tenths of a millimetre"}},
        {"dmScale", {"scale of the document on the piece", "percent"}},
        {"dmCopies", {"number of copies", "copies"}},
        {"dmDefaultSource", {"paper source (carried)", ""}},
        {"dmPrintQuality", {"engraving resolution, horizontal", "dots per inch"}},
        {"dmColor", {"colour or monochrome output", ""}},
        {"dmDuplex", {"two-sided printing (carried)", ""}},
        {"dmYResolution", {"engraving resolution, vertical", "dots per inch"}},
        {"dmTTOption", {"how TrueType fonts are printed", ""}},
        {"dmCollate", {"collate copies", "on/off"}},
        {"dmFormName", {"name of the form of the piece", ""}},
        {"PrivateSignature", {"marks the private part as this driver's", ""}},
        {"PrivateVersion", {"layout version of the private part", ""}},
        {"PrivateFlags", {"carried, never interpreted", ""}},
        {"ColorAdjustment", {"Windows colour adjustment, carried, never interpreted", ""}},
        {"RasterPower", {"raster laser power", "percent"}},
        {"RasterSpeed", {"raster speed", "percent of the machine's fastest"}},
        {"VectorPower", {"vector (cut) laser power", "percent"}},
        {"VectorSpeed", {"vector (cut) speed", "percent of the machine's fastest"}},
        {"JobType", {"what the job does: cut the hairlines, engrave everything, or both", ""}},
        {"ConfigurationName", {"file name of the settings file last saved or loaded", ""}},
        {"CenterEngraving", {"centre the job on the machine by CenterMode", "on/off"}},
        {"ColorMapping", {"engrave and cut each mapped colour with its own settings", "on/off"}},
        {"ColorMapReserved", {"reserved, written as 0", ""}},
        {"ColorCount", {"number of colour-map entries in use", "entries"}},
        {"Raster3D", {"raster type 3D", "on/off"}},
        {"RasterStamp", {"raster type Stamp", "on/off"}},
        {"StampOption", {"stamp parameter (carried)", ""}},
        {"StampWidening", {"stamp widening added to the shoulder", "pixels"}},
        {"StampShoulder", {"stamp shoulder width", "thousandths of an inch"}},
        {"StampMode", {"where the stamp is made", ""}},
        {"StampMirror", {"mirror the stamp image", "on/off"}},
        {"FrequencyAutomatic", {"send the vector frequency as automatic (9999)", "on/off"}},
        {"RasterFrequency", {"raster pulse frequency setting", "setting 1..100"}},
        {"VectorSortingOff", {"keep the vectors in document order (\"Vector Sorting\" unchecked)", "on/off"}},
        {"Reserved1", {"reserved, written as 0", ""}},
        {"DitherMode", {"raster image mode for grey and colour; none fires every non-white pixel", ""}},
        {"EngraveDirection", {"direction the raster rows are engraved in", ""}},
        {"Language", {"caption language of the settings dialogs", ""}},
        {"UpdateFirmware", {"the next job sends FirmwareFile to the machine instead of a laser job", "on/off"}},
        {"FirmwareFile", {"full path of the firmware hex file", ""}},
        {"ColorMap.Red", {"red of the mapped colour", "0..255"}},
        {"ColorMap.Green", {"green of the mapped colour", "0..255"}},
        {"ColorMap.Blue", {"blue of the mapped colour", "0..255"}},
        {"ColorMap.Power", {"laser power for this colour", "percent"}},
        {"ColorMap.Speed", {"speed for this colour", "percent of the machine's fastest"}},
        {"ColorMap.Frequency", {"pulse frequency setting for this colour", "setting 1..100"}},
        {"ColorMap.Focus", {"focus offset for this colour", "steps (shown multiplied by 10)"}},
        {"ColorMap.AirAssist", {"air assist for this colour (not sent to the machine)", "on/off"}},
        {"CenterMode", {"how the job is centred when CenterEngraving is on", ""}},
        {"ConfigurationFolder", {"folder of settings files (relative to Documents without a colon)", ""}},
        {"NewUI", {"show the skinned settings dialog instead of the classic pages", "on/off"}},
        {"JobFolderOption", {"carried, read by nobody", ""}},
        {"JobFolder", {"carried, read by nobody", ""}},
        {"VectorFrequency", {"vector pulse frequency setting", "setting 1..100"}},
        {"VectorSortMode", {"order in which the vectors are cut", ""}},
        {"SendToLaser", {"write the job to the printer port", "on/off"}},
        {"SendToManager", {"keep a copy of the job in the print-queue folder for the job manager", "on/off"}},
        {"DeviceIdent", {"identifier of the machine type sent in the job header", ""}},
    };
    return meanings;
}

// "ColorMap[3].Speed" is looked up as "ColorMap.Speed", the colour
// adjustment's members as "ColorAdjustment", the display members as one.
std::string LookupKey(std::string_view name) {
    // The member name begins two places after ']', past the bracket and the dot: in
    // "ColorMap[3].Speed" the bracket is at index 10 and "Speed" starts at 12. Searching for the
    // bracket keeps this right for slot numbers of two digits. "ColorMapping" and
    // "ColorMapReserved" have no '[' after "ColorMap" and are looked up unchanged.
    if (name.starts_with("ColorMap[")) return "ColorMap." + std::string(name.substr(name.find(']') + 2));
    // The dot is part of the prefix. "ColorAdjustment.caSize" and the other members of that
    // structure end at the one row that covers them together.
    if (name.starts_with("ColorAdjustment.")) return "ColorAdjustment";
    return std::string(name);
}

}  // namespace

// Depends on the field's name alone: kind, width and value set play no part, and two slots of the
// colour map get the same answer for the same member.
FieldMeaning MeaningOf(const RecordField& field) {
    const auto& meanings = Meanings();
    // The key is a temporary string that lives until the lookup is done; `found` points into the
    // static map, so it stays usable in the body. A new record field without a row in the table
    // still compiles and runs, but is then described as an unused display member, so its row has
    // to be added along with the field.
    if (const auto found = meanings.find(LookupKey(field.name)); found != meanings.end()) return found->second;
    // dmLogPixels through dmPanningHeight: display members.
    return {"display member, not used by this driver (carried)", ""};
}

}  // namespace orvale::tool
