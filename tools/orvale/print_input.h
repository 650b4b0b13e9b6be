// The document `orvale print` reads: a PDF file, a JSON page description, a
// PNG or JPEG image or an SVG drawing, told apart by their first bytes, as
// pages at the job's resolution.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/page_source.h"

namespace orvale::tool {

struct PrintInput {
    std::vector<std::shared_ptr<const printhost::PageSource>> pages;
    std::vector<int> numbers;       // each page's number in the document, from 1
    std::size_t documentPages = 0;  // before --pages chose among them
    std::vector<std::string> notes;  // what the run assumed of the document, in words
};

struct InputPlacement {
    bool fit = false;  // an image is scaled to the piece instead of placed at its own resolution
};

// None with `error` saying what is wrong with the file (or the page list).
// PDF strokes of at most `hairlineMm` on paper go to the driver; the
// strokes of a JSON description are all hairlines.
std::optional<PrintInput> LoadPrintInput(const std::string& path, int dpi, double hairlineMm,
                                         const std::optional<std::vector<int>>& pages, std::string& error,
                                         InputPlacement placement = {});

}  // namespace orvale::tool
