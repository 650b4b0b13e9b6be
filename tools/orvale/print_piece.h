// The piece each page of a print run is engraved on: the settings' piece,
// or each page's own size as a custom paper (a PDF page's box, a JSON
// page's "size"), checked against the machine's bed and against what the
// page draws before anything is written.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "print_input.h"
#include "print_job.h"

namespace orvale::tool {

struct PiecePlan {
    std::vector<BYTE> devMode;  // the job's DEVMODE: the first page's piece
    // The DEVMODE of each later page (by its position, from 0) whose piece
    // differs from the page's before it: the device is reset (ResetDC) to it.
    std::map<std::size_t, std::vector<BYTE>> resetBeforePage;
    // Each page's surface as the driver makes it for its piece, in dots.
    std::vector<SIZEL> surfaces;
    std::vector<std::string> warnings;  // what the printer refused, and what was cut, in words
    // Set when the run must not print: each page whose piece is larger than
    // the bed or that draws outside its piece, with how far it goes beyond.
    std::optional<std::string> refusal;
};

// The pieces of the run's pages by `request.piece`, on the printer the run
// has set up; a refusal when a piece is larger than the machine's bed or a
// page draws outside its piece and `request.crop` is off. With `crop` a
// piece larger than the bed is cut to the bed from the top left and what
// lies outside a piece is cut off, each said in a warning. None with
// `error` when the printer's description cannot be read.
std::optional<PiecePlan> PlanPieces(const PrintJobRequest& request, const PrintInput& document, int dpi,
                                    std::string& error);

}  // namespace orvale::tool
