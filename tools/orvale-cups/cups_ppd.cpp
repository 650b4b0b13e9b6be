/*
 * Turns a printer description and the option table into PPD text, and reads such a file back into
 * two paths and a map of default choices. WritePpd checks its input first, then writes the header
 * and one group after another, handing the page size option to a writer of its own. ReadPpd goes
 * line by line and keeps just the two places and the Default lines. Both directions share the two
 * place keywords, so the filter finds what the writer put there.
 */
#include "cups_ppd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cups_options.h"

namespace orvale::cups {

using namespace orvale::common;
namespace {

// Header writes these two keywords and ReadPpd matches them. If this one is renamed, ReadPpd
// refuses the PPDs already written under the old name.
constexpr const char* kDescriptionKeyword = "OrvaleDescription";
constexpr const char* kSettingsFolderKeyword = "OrvaleSettingsFolder";

// Points from tenths of a millimetre, as CUPS writes sizes: two decimals
// at most.
std::string Points(long tenths) {
    // An inch is 72 points or 254 tenths of a millimetre, so 1000 tenths (100 mm) become 283.46.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(tenths * 72.0 / 254.0 * 100) / 100);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The decimal point stops the zero stripping: 2540 tenths give "720.00", then "720.", then
    // "720", with the whole number's own zero kept.
    if (s.back() == '.') s.pop_back();
    return s;
}

// Takes the number after the '=' of a "field=number" assignment; std::stol throws when no digits
// follow.
long ParseTenths(const std::string& assignment) {
    return std::stol(assignment.substr(assignment.find('=') + 1));
}

// A '"' would end the PPD's quoted value early and a line break would split it, as ReadPpd takes
// one line per value. An empty description would read back as a missing one.
bool Quotable(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos && !text.empty(); }

std::string Header(const PrinterDescription& d, const PpdPlaces& places) {
    // strnlen stops at the array's end, so a name that fills ModelName without a terminating zero
    // is still read within bounds.
    const std::string model(d.ModelName, strnlen(d.ModelName, sizeof d.ModelName));
    std::ostringstream out;
    out << "*PPD-Adobe: \"4.3\"\n"
           "*% The Orvale laser driver: a fiber-laser marking machine printed through orvale-cups.\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"ORVALE.PPD\"\n"
           "*Manufacturer: \"Orvale\"\n"
        << "*Product: \"(" << model << ")\"\n"
        << "*ModelName: \"Orvale " << model << "\"\n"
        << "*ShortNickName: \"Orvale " << model << "\"\n"
        << "*NickName: \"Orvale " << model << " laser\"\n"
        << "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n"
           "*TTRasterizer: Type42\n"
           "*cupsVersion: 2.4\n"
           "*cupsLanguages: \"en\"\n"
           "*cupsFilter: \"application/pdf 0 orvale-cups\"\n"
        << "*" << kDescriptionKeyword << ": \"" << places.description << "\"\n"
        << "*" << kSettingsFolderKeyword << ": \"" << places.settingsFolder << "\"\n";
    return out.str();
}

void WriteChoices(std::ostream& out, const std::string& keyword, const CupsOption& o) {
    // The quoted code stays empty because the choice takes effect in the filter, which gets it by
    // name among the job's options.
    for (const auto& c : o.choices) out << "*" << keyword << " " << c.keyword << "/" << c.text << ": \"\"\n";
}

void WritePageSizes(std::ostream& out, const CupsOption& o, const PrinterDescription& d) {
    // The same choices are written under both keywords, and both share order 10, ahead of the
    // other options, which start at 20.
    for (const char* keyword : {"PageSize", "PageRegion"}) {
        out << "*OpenUI *" << keyword << "/" << (std::strcmp(keyword, "PageSize") == 0 ? o.text : "Piece Region")
            << ": PickOne\n*OrderDependency: 10 AnySetup *" << keyword << "\n*Default" << keyword << ": "
            << o.defaultChoice << "\n";
        WriteChoices(out, keyword, o);
        out << "*CloseUI: *" << keyword << "\n";
    }
    // Relies on the order of a page size choice's assignments: the second must be the width and
    // the third the length, both in tenths of a millimetre.
    const auto size = [](const CupsChoice& c) {
        return Points(ParseTenths(c.assignments[1])) + " " + Points(ParseTenths(c.assignments[2]));
    };
    out << "*DefaultImageableArea: " << o.defaultChoice << "\n";
    // The area runs from 0 0 to the full size, so the whole piece can be marked, in line with the
    // zero HWMargins below.
    for (const auto& c : o.choices) out << "*ImageableArea " << c.keyword << "/" << c.text << ": \"0 0 " << size(c) << "\"\n";
    out << "*DefaultPaperDimension: " << o.defaultChoice << "\n";
    for (const auto& c : o.choices) out << "*PaperDimension " << c.keyword << "/" << c.text << ": \"" << size(c) << "\"\n";
    // The bed is held in thousandths of a millimetre: 300000 becomes 3000 tenths and then 850.39
    // points.
    const std::string maxWidth = Points(d.MaxWidth / 100), maxLength = Points(d.MaxLength / 100);
    // The parameters reach the stack in their numbered order. The three pops drop the orientation
    // and the two offsets, leaving width and height for the roll to move into the PageSize array.
    out << "*VariablePaperSize: True\n"
        << "*MaxMediaWidth: \"" << maxWidth << "\"\n"
        << "*MaxMediaHeight: \"" << maxLength << "\"\n"
        << "*HWMargins: 0 0 0 0\n"
        << "*CustomPageSize True: \"pop pop pop <</PageSize [5 -2 roll] /ImagingBBox null>>setpagedevice\"\n"
        << "*ParamCustomPageSize Width: 1 points 3 " << maxWidth << "\n"
        << "*ParamCustomPageSize Height: 2 points 3 " << maxLength << "\n"
        << "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
        << "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
        << "*ParamCustomPageSize Orientation: 5 int 0 0\n";
}

void WriteOption(std::ostream& out, const CupsOption& o, int order) {
    out << "*OpenUI *" << o.keyword << "/" << o.text << ": PickOne\n"
        << "*OrderDependency: " << order << " AnySetup *" << o.keyword << "\n"
        << "*Default" << o.keyword << ": " << o.defaultChoice << "\n";
    WriteChoices(out, o.keyword, o);
    out << "*CloseUI: *" << o.keyword << "\n";
    // The custom parameter lets a value outside the listed choices through: a whole number within
    // the field's range, or a file name of up to 255 characters, the limit the filter checks too.
    if (o.kind == CupsOptionKind::kNumber) {
        out << "*Custom" << o.keyword << " True: \"\"\n"
            << "*ParamCustom" << o.keyword << " Value/Value: 1 int " << o.min << " " << o.max << "\n";
    } else if (o.kind == CupsOptionKind::kSettings) {
        out << "*Custom" << o.keyword << " True: \"\"\n"
            << "*ParamCustom" << o.keyword << " Name/File Name: 1 string 1 255\n";
    }
}

std::string Unquoted(std::string value) {
    // The size test keeps a lone '"' from counting as both opening and closing quote.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::optional<std::string> WritePpd(const PrinterDescription& d, const PpdPlaces& places, std::string& error) {
    if (!Quotable(places.description) || !Quotable(places.settingsFolder)) {
        // The comma operator sets the error first and then yields the empty result; the other
        // refusals here work the same way.
        return error = "the description's path and the settings folder must be non-empty and hold no '\"' or line break",
               std::nullopt;
    }
    const auto table = CupsOptionTable(d);
    // The table must hold a PageSize entry. Without a choice in it there would be no default size
    // to name.
    if (FindCupsOption(table, "PageSize")->choices.empty()) {
        return error = "the description has no form that fits the machine's bed", std::nullopt;
    }
    std::ostringstream out;
    out << Header(d, places);
    // Counts on across the groups, so each option gets its own order: 20, 21, 22 and so on.
    int order = 20;
    for (const auto& [group, text] : CupsGroups()) {
        out << "*OpenGroup: " << group << "/" << text << "\n";
        for (const auto& o : table) {
            if (o.group != group) continue;
            if (o.kind == CupsOptionKind::kPageSize) {
                WritePageSizes(out, o, d);
            } else {
                WriteOption(out, o, order++);
            }
        }
        out << "*CloseGroup: " << group << "\n";
    }
    out << "*% End of the Orvale PPD\n";
    return out.str();
}

std::optional<PpdSettings> ReadPpd(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = "the queue's PPD '" + path + "' cannot be read", std::nullopt;
    PpdSettings settings;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 2 || line[0] != '*' || line[1] == '%') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string keyword = line.substr(1, colon - 1);
        std::string value = line.substr(colon + 1);
        // For a value of blanks alone the search gives npos, and the erase then empties the
        // string.
        value.erase(0, value.find_first_not_of(" \t"));
        if (keyword == kDescriptionKeyword) {
            settings.places.description = Unquoted(value);
        } else if (keyword == kSettingsFolderKeyword) {
            settings.places.settingsFolder = Unquoted(value);
        } else if (keyword.compare(0, 7, "Default") == 0 && keyword.size() > 7 &&
                   keyword.find(' ') == std::string::npos) {
            // "*DefaultPageSize: X" is stored as PageSize with X, and a later line for the same
            // keyword wins. Entries that match no option, such as ColorSpace, stay in the map
            // unused, since BuildCupsRecord looks up by the table's keywords.
            settings.defaults[keyword.substr(7)] = value;
        }
    }
    // A missing settings folder is accepted here; LoadSettings refuses it once a job names a
    // settings file.
    if (settings.places.description.empty()) {
        return error = "the queue's PPD '" + path + "' names no printer description (*" + kDescriptionKeyword + ")",
               std::nullopt;
    }
    return settings;
}

}  // namespace orvale::cups
