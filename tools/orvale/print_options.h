// The options of `orvale print` and the values they carry: the local time
// the driver sees, the page list, and the settings of the built-in sample.
#pragma once

#include <windows.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "command.h"
#include "common/record.h"

namespace orvale::tool {

using namespace orvale::common;

struct PrintOptions {
    std::optional<std::string> input;  // none: the built-in sample document
    std::optional<std::string> output;
    std::optional<std::string> description;
    std::optional<std::string> printerDevMode;
    std::optional<std::string> devMode;
    std::vector<std::string> sets;
    std::optional<std::string> documentName;
    std::optional<SYSTEMTIME> time;
    std::optional<std::string> queueDir;
    std::optional<std::string> country;
    std::optional<std::string> measure;
    std::optional<std::vector<int>> pages;  // 1-based, in the order given
    bool quiet = false;
    bool notInstalled = false;  // the printer as added, without its install event
    bool crop = false;          // a piece larger than the bed is cut to it, a drawing outside its piece cut off
    bool fit = false;           // an image is scaled to fill the piece
    std::optional<std::string> piece;
    std::optional<double> hairlineMm;  // none: the default hairline width
};

// The bed of a JSON description source (its maxWidth and maxLength) in
// tenths of a millimetre; none for a file that is not such a source.
std::optional<std::pair<long, long>> BedSize(const std::string& descriptionSource);

// The --set assignments a --piece SIZE stands for: A4, A3, A5, Letter,
// Legal, WxHmm, WxHin (portrait, as given), bed (`bed`, the machine's
// largest piece) or the name of a form; none with `error` for a size out of
// range or malformed.
std::optional<std::vector<std::string>> PieceAssignments(const std::string& given,
                                                         const std::optional<std::pair<long, long>>& bed,
                                                         std::string& error);

extern const char* const kPrintHelp;

// None with `error` saying which argument is wrong and why.
std::optional<PrintOptions> ParsePrintOptions(Args args, std::string& error);

// "YYYY-MM-DDTHH:MM:SS" with optional ".mmm"; none when malformed or not a
// date of the calendar.
std::optional<SYSTEMTIME> ParseLocalTime(const std::string& text);

// "1,3-5": page numbers from 1, ranges inclusive; none when malformed.
std::optional<std::vector<int>> ParsePageList(const std::string& text);

// The widest hairline --hairline takes, in millimetres.
inline constexpr double kMostHairlineMm = 10;

// A hairline width in millimetres ("0.1", ".05", "0"); none with `error`
// for anything else.
std::optional<double> ParseHairline(const std::string& text, std::string& error);

// The settings the built-in sample prints with: the default record on a
// 100 x 50 mm plate, with error diffusion for its photo.
JobRecord SampleRecord();

// The sample document of the data folder.
std::string SampleDocumentPath();

}  // namespace orvale::tool
