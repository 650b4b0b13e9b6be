// One document through the real rendering driver by way of the print host,
// on a spooler printer set up for the run, into a job file (or standard
// output) and the print queue. `orvale print` and the CUPS filter both print
// through here, so the same document and settings give the same bytes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/page_source.h"
#include "platform/pdf_pages.h"

namespace orvale::tool {

// How the piece of each page is chosen (print_piece.h).
enum class PieceRule {
    Settings,         // the settings' piece, as it stands
    CheckedSettings,  // the settings' piece; a page that draws outside it is refused unless `crop`
    Pages,            // each page's own size (a PDF page's box, a JSON page's "size", an image's), else the settings'; checked
};

struct PrintJobRequest {
    std::string input;   // a PDF file or a JSON page description
    std::string output;  // the job file, replaced only by a whole job; "-" for standard output
    std::optional<std::string> description;  // none: the shipped machine
    std::vector<BYTE> printerDevMode;        // the printer's default DEVMODE (empty: none)
    std::vector<BYTE> devMode;               // the document's DEVMODE (empty: none)
    std::string documentName;
    std::optional<SYSTEMTIME> time;  // the local time the driver sees
    std::optional<std::string> queueDir;
    std::optional<std::string> country;
    std::optional<std::string> measure;
    std::optional<std::vector<int>> pages;  // 1-based; none: all
    bool notInstalled = false;  // the printer as added, without its install event
    PieceRule piece = PieceRule::Settings;
    // A piece larger than the machine's bed is cut to the bed, and what a
    // page draws outside its piece is cut off, instead of refusing the run.
    bool crop = false;
    // A PNG or JPEG image is scaled to fill the piece instead of placed at
    // its own resolution.
    bool fit = false;
    // PDF strokes at most this wide on paper are cut (PDF line width 0
    // always), wider ones engraved.
    double hairlineMm = printhost::kDefaultHairlineMm;
    // Called before each band of page `page` (1-based) of `pages` is drawn;
    // `band` counts from 1 within the page.
    std::function<void(std::size_t page, std::size_t pages, int band, const printhost::BandTarget& target)> onBand;
};

struct PrintJobOutcome {
    int status = 0;       // kExitOk, kExitFailed (the job failed) or kExitUsage (unreadable input)
    std::string message;  // the summary line, or what went wrong
    std::size_t pages = 0;
    bool toLaser = false;  // false: the job went only to the print queue
    std::vector<std::string> warnings;  // what the run changed or could not take, in words
    std::size_t strokesCut = 0;       // hairlines the driver keeps as vectors
    std::size_t strokesEngraved = 0;  // strokes that reach the raster
};

// The names of the DM_* bits of `mask` ("DM_PAPERWIDTH", ...).
std::vector<std::string> RefusedFieldNames(DWORD mask);

PrintJobOutcome RunPrintJob(const PrintJobRequest& request);

// The print-queue folder the driver leaves the job manager's copies in:
// %appdata%\Orvale Laser\PrintQueue.
std::filesystem::path QueueFolder();

}  // namespace orvale::tool
