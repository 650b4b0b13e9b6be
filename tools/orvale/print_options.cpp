/*
 * Turns the arguments of `orvale print` into a PrintOptions and gives the built-in sample its path
 * and settings. ParsePrintOptions walks the arguments once and hands times, page lists and
 * hairline widths to their own parsers, which return an empty optional for bad text; the first
 * such answer ends the parsing. Checks that need the whole command line wait until after the walk:
 * the regional numbers, empty names and the piece. A piece becomes FIELD=VALUE strings in the same
 * list as the --set values, so both reach the caller as one ordered list.
 */
#include "print_options.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "tools/recordjson/bounded_file.h"

#include "tools/recordjson/record_fields.h"
#include "spooler_setup.h"

namespace orvale::tool {

// Nothing ties this text to the parser: a new option needs a line here and a branch or table row
// in ParsePrintOptions, and limits or defaults quoted here must be changed by hand. The header's
// extern declaration gives the pointer external linkage; a namespace-scope const would otherwise
// be local to this source.
const char* const kPrintHelp =
    "Usage: orvale print [INPUT] [options]\n"
    "\n"
    "Prints a document through the rendering driver OrvaleRender64 as the\n"
    "spooler and GDI do, and writes the bytes the printer port received.\n"
    "INPUT is a PDF file, a JSON page description, a PNG or JPEG image, an SVG\n"
    "drawing (- reads any of them from standard input), or nothing: the built-in\n"
    "sample document (a name plate, with its own settings: a 100 x 50 mm piece,\n"
    "Floyd-Steinberg dithering for its photo).\n"
    "A PDF or SVG page is placed 1:1 at the top left of the piece; lines of at\n"
    "most the hairline width on paper (PDF line width 0 always) go to the driver\n"
    "as vectors and are cut, at any resolution; everything else is engraved as\n"
    "raster. A Raster job engraves the hairlines too. An SVG drawing has the\n"
    "size of its width and height (else its viewBox, 96 units to the inch). A\n"
    "PNG or JPEG image is one page, at the top left at the resolution the file\n"
    "states (PNG pHYs, JPEG JFIF density; 96 pixels per inch when it states\n"
    "none, said as a warning), or with --fit as large as the piece allows.\n"
    "\n"
    "  -o, --output FILE         the port's bytes (default: INPUT's name with\n"
    "                            \".prn\" in the current folder; - for standard\n"
    "                            output, the default when INPUT is - for standard\n"
    "                            input; a link is followed, a pipe or device written\n"
    "                            in place)\n"
    "  --description FILE        the printer description (binary or JSON source;\n"
    "                            default: the shipped machine)\n"
    "  --printer-devmode FILE    the printer's default DEVMODE\n"
    "  --devmode FILE            the document's DEVMODE (a settings file is one)\n"
    "  --set FIELD=VALUE         change a field of the document's record (repeatable;\n"
    "                            names and values as in 'orvale settings')\n"
    "  --piece SIZE              the piece: A4, A3, A5, Letter, Legal, WxHmm, WxHin\n"
    "                            (e.g. 100x50mm, 4x2in; portrait as given), bed (the\n"
    "                            machine's whole bed) or a form's name (the machine's\n"
    "                            own forms included). Without it, a --set of a paper\n"
    "                            field or --devmode, each page is a piece of its own\n"
    "                            size (a PDF page's box, a JSON page's \"size\", an\n"
    "                            image's size at its resolution)\n"
    "  --hairline MM             the widest line that is cut, in millimetres on paper\n"
    "                            (default 0.0254, a thousandth of an inch)\n"
    "  --crop                    cut a piece larger than the bed to the bed (from the\n"
    "                            top left) and what a page draws outside its piece\n"
    "                            off; without it such a run writes nothing, says\n"
    "                            which page and by how much, and exits with status 2\n"
    "  --fit                     scale a PNG or JPEG image to fill the piece,\n"
    "                            keeping its aspect ratio (at the top left)\n"
    "  --document-name NAME      the job's name (default: INPUT's file name)\n"
    "  --time YYYY-MM-DDTHH:MM:SS[.mmm]  the local time the driver sees\n"
    "  --queue-dir DIR           the print-queue folder for this run (default: the\n"
    "                            driver's own, %appdata%\\Orvale Laser\\PrintQueue)\n"
    "  --country N, --measure N  the regional values \"iCountry\" and \"iMeasure\"\n"
    "  --pages LIST              the pages to print, e.g. 1,3-5 (default: all)\n"
    "  --quiet                   no progress on standard error\n"
    "  --not-installed           leave the printer as added: the install event\n"
    "                            (PRINTER_EVENT_INITIALIZE) is not sent, so the\n"
    "                            machine's own forms are missing\n"
    "\n"
    "Progress (pages and bands) goes to standard error when it is a terminal.\n"
    "A one-line summary ends the run: pages, bytes, raster rows, vectors, the\n"
    "strokes cut and engraved, and where the job went. With SendToLaser off the\n"
    "job goes only to the print queue; that is a success and no port file is\n"
    "written.\n"
    "\n"
    "JSON page description (units \"px\", device pixels, or \"mm\"; a page's\n"
    "\"size\" is optional):\n"
    "  {\"units\": \"mm\", \"pages\": [{\"size\": [w, h], \"items\": [\n"
    "    {\"fill\": [x, y, w, h], \"color\": [r, g, b]},\n"
    "    {\"image\": \"picture.png\", \"at\": [x, y], \"size\": [w, h]},   (PNG or JPEG)\n"
    "    {\"text\": \"Name\", \"at\": [x, y], \"size\": MM, \"font\": \"Liberation Sans\",\n"
    "     \"color\": [r, g, b]},\n"
    "    {\"stroke\": [[x, y], ...], \"color\": [r, g, b], \"closed\": false,\n"
    "     \"dash\": [a, b], \"alternate\": false, \"clip\": [x, y, w, h]}]}]}\n"
    "A text's \"at\" is where its baseline starts (the line its letters sit on);\n"
    "\"size\" is its em height in mm whatever the units; \"font\" a family the\n"
    "machine has ('fc-list : family'; default Liberation Sans); \"\\n\" starts a\n"
    "new line.\n"
    "\n"
    "Warnings: a page with grey or colour content printed with DitherMode none\n"
    "(every pixel that is not white fires), and a colour-mapped page with colours\n"
    "its map does not hold (they burn solid), are named with the setting to change.\n"
    "\n"
    "Exit status: 0 when the job was written, 1 when the job failed (the port\n"
    "refused it, the driver could not start), 2 for bad usage or unreadable input.\n";

namespace {

// Reads exactly `digits` decimal digits, so signs and blanks that strtol would take are refused.
// On failure `out` may already hold part of the number, so callers use it only after a true
// result.
bool ReadNumber(const std::string& text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// `month` must be 1 to 12, as it indexes the table. ParseLocalTime tests the month earlier in the
// same || chain, and that order must stay.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// 0 Sunday ... 6 Saturday.
int DayOfWeek(int year, int month, int day) {
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the previous year, which puts a leap day last. For
    // 2024-02-29 the year becomes 2023, and 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which leaves 4
    // modulo 7: a Thursday.
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

}  // namespace

std::optional<SYSTEMTIME> ParseLocalTime(const std::string& t) {
    // Only `millis` needs a starting value: the 19-character form has no fraction, while the other
    // six are read before they are used.
    int year, month, day, hour, minute, second, millis = 0;
    // The exact length comes first because the fixed positions below are indexed without further
    // bounds checks. It also rules out trailing text and fractions of one or two digits.
    if (t.size() != 19 && t.size() != 23) return std::nullopt;
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return std::nullopt;
    if (!ReadNumber(t, 0, 4, year) || !ReadNumber(t, 5, 2, month) || !ReadNumber(t, 8, 2, day) ||
        !ReadNumber(t, 11, 2, hour) || !ReadNumber(t, 14, 2, minute) || !ReadNumber(t, 17, 2, second)) {
        return std::nullopt;
    }
    if (t.size() == 23 && (t[19] != '.' || !ReadNumber(t, 20, 3, millis))) return std::nullopt;
    // SYSTEMTIME years start at 1601. A leap second (:60) is refused, and so is 2023-02-29, since
    // DaysInMonth gives 28 there.
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    SYSTEMTIME s{};
    s.wYear = static_cast<WORD>(year);
    s.wMonth = static_cast<WORD>(month);
    s.wDay = static_cast<WORD>(day);
    // The text carries no weekday, so it is computed from the checked date to keep the structure
    // consistent.
    s.wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
    s.wHour = static_cast<WORD>(hour);
    s.wMinute = static_cast<WORD>(minute);
    s.wSecond = static_cast<WORD>(second);
    s.wMilliseconds = static_cast<WORD>(millis);
    return s;
}

// Keeps the order given and any duplicates: "3,1-2,3" gives 3, 1, 2, 3. Empty text, a trailing
// comma, page 0 and a falling range such as "5-3" are malformed. The document's page count is not
// known here, so a page past its end is not noticed.
std::optional<std::vector<int>> ParsePageList(const std::string& text) {
    std::vector<int> pages;
    std::size_t at = 0;
    // Takes a number at `at` and moves past it. It stops after six digits, so `v` cannot overflow
    // an int; a seventh digit is then neither a separator nor the end, and the number is refused.
    const auto number = [&](int& out) {
        const std::size_t start = at;
        long long v = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6) v = v * 10 + (text[at++] - '0');
        out = static_cast<int>(v);
        return at > start && v >= 1 && (at == text.size() || text[at] == ',' || text[at] == '-');
    };
    while (true) {
        int first = 0, last = 0;
        if (!number(first)) return std::nullopt;
        last = first;
        if (at < text.size() && text[at] == '-') {
            ++at;
            if (!number(last) || last < first) return std::nullopt;
        }
        for (int p = first; p <= last; ++p) pages.push_back(p);
        if (at == text.size()) return pages;
        // `number` also accepts a '-' after the end of a range, so "1-3-5" gets this far and is
        // refused here.
        if (text[at] != ',') return std::nullopt;
        ++at;
    }
}

std::optional<double> ParseHairline(const std::string& text, std::string& error) {
    // Digits with at most one decimal point, and at least one digit.
    const bool negative = !text.empty() && text[0] == '-';
    // The sign is taken off before the character test, so a negative width gets its own message
    // instead of the one for malformed text.
    const std::string number = negative ? text.substr(1) : text;
    // strtod alone would also take exponents, hexadecimal, "inf" and "nan"; the character test
    // leaves none of these for it.
    const bool digits = number.find_first_not_of("0123456789.") == std::string::npos &&
                        std::count(number.begin(), number.end(), '.') <= 1 &&
                        number.find_first_of("0123456789") != std::string::npos;
    if (!digits) {
        return error = "--hairline '" + text + "': expected a width in millimetres, e.g. 0.0254 or 0.1", std::nullopt;
    }
    const double mm = std::strtod(number.c_str(), nullptr);
    // "-0" passes and gives plain 0, because `mm` was read from the text without its sign.
    if (negative && mm != 0) return error = "--hairline '" + text + "': a width cannot be negative", std::nullopt;
    if (mm > kMostHairlineMm) {
        // The limit itself is accepted. The message prints it as a whole number, so a fractional
        // kMostHairlineMm would be shown cut short.
        return error = "--hairline '" + text + "': at most " + std::to_string(static_cast<int>(kMostHairlineMm)) +
                       " mm (wider lines are areas, engraved as raster)",
               std::nullopt;
    }
    return mm;
}

std::optional<PrintOptions> ParsePrintOptions(Args args, std::string& error) {
    PrintOptions o;
    // Options that just store their value as a string: each row pairs a flag with the PrintOptions
    // member it fills, and two spellings may share a member. Options whose value is parsed or
    // collected are handled in the branches below.
    const struct {
        const char* flag;
        std::optional<std::string> PrintOptions::*slot;
    } valued[] = {
        {"-o", &PrintOptions::output},           {"--output", &PrintOptions::output},
        {"--description", &PrintOptions::description}, {"--printer-devmode", &PrintOptions::printerDevMode},
        {"--devmode", &PrintOptions::devMode},   {"--document-name", &PrintOptions::documentName},
        {"--queue-dir", &PrintOptions::queueDir}, {"--country", &PrintOptions::country},
        {"--measure", &PrintOptions::measure},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tells only whether another argument follows, not what it looks like. So "-o -" works,
        // and "-o --quiet" names an output file "--quiet".
        const bool hasValue = i + 1 < args.size();
        bool known = false;
        for (const auto& v : valued) {
            if (a != v.flag) continue;
            if (!hasValue) return error = "'" + a + "' needs a value", std::nullopt;
            // Moving `i` on consumes the value, so the outer loop does not see it as an option or
            // input. `a` still refers to the flag. A repeated option overwrites the earlier value.
            o.*v.slot = args[++i];
            known = true;
        }
        if (known) continue;
        if (a == "--set" || a == "--time" || a == "--pages") {
            if (!hasValue) return error = "'" + a + "' needs a value", std::nullopt;
            const std::string& value = args[++i];
            if (a == "--set") {
                // Repeats add up instead of replacing each other, and the order of the command
                // line is kept.
                o.sets.push_back(value);
            } else if (a == "--time") {
                o.time = ParseLocalTime(value);
                if (!o.time) return error = "--time '" + value + "': expected YYYY-MM-DDTHH:MM:SS[.mmm], a date of the calendar", std::nullopt;
            } else {
                o.pages = ParsePageList(value);
                if (!o.pages) return error = "--pages '" + value + "': expected page numbers from 1 and ranges, e.g. 1,3-5", std::nullopt;
            }
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--not-installed") {
            o.notInstalled = true;
        } else if (a == "--crop") {
            o.crop = true;
        } else if (a == "--fit") {
            o.fit = true;
        } else if (a == "--hairline") {
            if (!hasValue) return error = "'--hairline' needs a width in millimetres", std::nullopt;
            o.hairlineMm = ParseHairline(args[++i], error);
            // ParseHairline has already filled `error`.
            if (!o.hairlineMm) return std::nullopt;
        } else if (a == "--piece") {
            if (!hasValue) return error = "'--piece' needs a size or a form name", std::nullopt;
            o.piece = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is one character long and falls through to be the input. There is no "--"
            // to end the options, so a file whose name starts with a dash needs a path in front,
            // such as "./-a.pdf".
            return error = "unknown option '" + a + "' (see 'orvale print --help')", std::nullopt;
        } else if (!o.input) {
            o.input = a;
        } else {
            return error = "one input document is needed, '" + a + "' is one too many", std::nullopt;
        }
    }
    // Run after the loop, so of a repeated option only the last value is checked.
    for (const auto* value : {&o.country, &o.measure}) {
        if (*value && !IsDecimal(**value)) {
            return error = "'" + **value + "' is not a decimal number (--country and --measure take one)", std::nullopt;
        }
    }
    // These three refuse a value that was given but is empty; an option left out stays unset and
    // passes.
    if (o.documentName && o.documentName->empty()) return error = "the document name is empty", std::nullopt;
    if (o.output && o.output->empty()) return error = "the output file name is empty", std::nullopt;
    if (o.queueDir && o.queueDir->empty()) return error = "the queue folder name is empty", std::nullopt;
    // Resolved after the loop because "bed" depends on the description, and --description may
    // follow --piece on the command line.
    if (o.piece) {
        // BedSize is tried for any piece, but an empty result matters only when the piece is
        // "bed".
        const auto sets = PieceAssignments(*o.piece, BedSize(o.description.value_or(DefaultDescriptionSource())), error);
        if (!sets) return std::nullopt;
        // The piece comes first: a --set of a paper field still wins.
        o.sets.insert(o.sets.begin(), sets->begin(), sets->end());
    }
    return o;
}

namespace {

// "100x50mm", "4x2in", "100 x 50 mm": width and length in tenths of a mm.
std::optional<std::pair<long, long>> ParseSize(std::string text) {
    // Blanks go wherever they stand, so "100 x 50 mm" reads like "100x50mm".
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    double toTenths = 0;
    if (text.ends_with("mm")) {
        toTenths = 10;
    } else if (text.ends_with("in")) {
        // An inch is 25.4 mm, so 4x2in becomes 1016 by 508 tenths.
        toTenths = 254;
    } else {
        return std::nullopt;
    }
    // One unit at the end serves both sides. "100mmx50mm" fails, since the width would be left as
    // "100mm", which strtod does not read to its end.
    text.resize(text.size() - 2);
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::string w = text.substr(0, x), l = text.substr(x + 1);
    char* end = nullptr;
    const double width = std::strtod(w.c_str(), &end);
    // The empty test is needed on its own: for "" strtod stops at once on the terminator, which
    // looks like a fully read number.
    if (w.empty() || *end != '\0') return std::nullopt;
    const double length = std::strtod(l.c_str(), &end);
    // Written as !(width > 0) so that a "nan" read by strtod is refused too. The upper bound keeps
    // the products below within a 32-bit long: 1e6 in is 254,000,000 tenths.
    if (l.empty() || *end != '\0' || !(width > 0) || !(length > 0) || width > 1e6 || length > 1e6) return std::nullopt;
    return std::pair{std::lround(width * toTenths), std::lround(length * toTenths)};
}

std::vector<std::string> SizeAssignments(long width, long length) {
    // Portrait is set even when the piece is wider than long, so 100x50mm keeps width 1000 and
    // length 500 and is not turned.
    return {"dmPaperSize=256", "dmPaperWidth=" + std::to_string(width), "dmPaperLength=" + std::to_string(length),
            "dmOrientation=portrait"};
}

}  // namespace

// The division at the end drops the remainder, so a positive side is never rounded up past the
// bed: 609,650 micrometres gives 6,096 tenths. The result is not checked for being positive.
std::optional<std::pair<long, long>> BedSize(const std::string& descriptionSource) {
    std::string reason;
    const auto text = ReadFileAtMost(descriptionSource, kDescriptionFileLimit, reason);
    if (!text) return std::nullopt;
    // The last two arguments make bad JSON come back as a discarded value instead of an exception,
    // and let comments in the source pass.
    const auto j = nlohmann::json::parse(text->begin(), text->end(), nullptr, false, true);
    // The order matters: the object and key tests must come before j["..."] looks at a value. A
    // number written with a fraction, even 300000.0, does not count as an integer.
    if (j.is_discarded() || !j.is_object() || !j.contains("maxWidth") || !j.contains("maxLength") ||
        !j["maxWidth"].is_number_integer() || !j["maxLength"].is_number_integer()) {
        // The cause is not passed on; PieceAssignments reports just that "bed" has no size to use.
        return std::nullopt;
    }
    // Micrometres to tenths of a millimetre.
    return std::pair{static_cast<long>(j["maxWidth"].get<long long>() / 100),
                     static_cast<long>(j["maxLength"].get<long long>() / 100)};
}

// Tries the fixed sizes, then "bed", then a measured size, and takes what is left as a form name.
// A form called like one of the earlier words, in any letter case, therefore cannot be chosen
// here. A misspelt name such as "A44" is not an error at this point: it goes on as a form name.
std::optional<std::vector<std::string>> PieceAssignments(const std::string& given,
                                                         const std::optional<std::pair<long, long>>& bed,
                                                         std::string& error) {
    static const struct {
        const char* name;
        long width, length;  // tenths of a millimetre
    } kSizes[] = {
        {"A3", 2970, 4200}, {"A4", 2100, 2970}, {"A5", 1480, 2100}, {"Letter", 2159, 2794}, {"Legal", 2159, 3556},
    };
    for (const auto& size : kSizes) {
        if (strcasecmp(size.name, given.c_str()) == 0) return SizeAssignments(size.width, size.length);
    }
    if (strcasecmp(given.c_str(), "bed") == 0) {
        if (!bed) return error = "--piece bed: the bed size is read from a JSON description source (maxWidth, maxLength)", std::nullopt;
        // A bed longer or wider than the largest piece is cut down to it instead of being refused,
        // unlike a size typed by hand.
        return SizeAssignments(std::min<long>(bed->first, kMaxPieceSize), std::min<long>(bed->second, kMaxPieceSize));
    }
    if (const auto size = ParseSize(given)) {
        // Compared after rounding to tenths of a millimetre: 48in is 12192, exactly the 1219.2 mm
        // limit, and passes.
        if (size->first < kMinPieceSize || size->first > kMaxPieceSize || size->second < kMinPieceSize ||
            size->second > kMaxPieceSize) {
            return error = "--piece '" + given + "': each side must be from 1 mm to 1219.2 mm (48 in)", std::nullopt;
        }
        return SizeAssignments(size->first, size->second);
    }
    // Text that starts with a digit is taken as a failed size, so "100x50" without a unit is
    // reported here instead of being looked up as a form. The cast is needed because isdigit is
    // undefined for negative char values.
    if (given.empty() || std::isdigit(static_cast<unsigned char>(given[0]))) {
        return error = "--piece '" + given + "': expected A4, A3, A5, Letter, Legal, WxHmm, WxHin, bed or a form name",
               std::nullopt;
    }
    // A form by name: the machine's own forms included.
    return std::vector<std::string>{"dmFields=0x1661D", "dmFormName=" + given};
}

JobRecord SampleRecord() {
    // Starts from the full default record, so fields not listed below keep their defaults. The
    // paper sides are in tenths of a millimetre.
    JobRecord r = DefaultJobRecord();
    static const std::vector<std::string> kSettings = {
        "dmOrientation=1", "dmPaperSize=256", "dmPaperWidth=1000", "dmPaperLength=500", "DitherMode=2",
    };
    ApplyAssignments(r, kSettings);
    return r;
}

std::string SampleDocumentPath() {
    // The environment variable outranks the folder compiled in, and an empty one counts as unset.
    // The quoted name is not touched by the macro of the same name. Whether the file exists is not
    // checked.
    if (const char* dir = std::getenv("ORVALE_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/samples/nameplate.pdf";
    }
#ifdef ORVALE_DATA_DIR
    return std::string(ORVALE_DATA_DIR) + "/samples/nameplate.pdf";
#else
    // Relative, so it is found only when the program runs from the folder that holds "data".
    return "data/samples/nameplate.pdf";
#endif
}

}  // namespace orvale::tool
