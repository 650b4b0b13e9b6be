// The strokes of a job's pages and what the machine does with them: the
// hairlines the driver keeps as vectors are cut, the wider strokes rendered
// into the surface are engraved. A Raster job's driver takes the hairlines
// and drops them, so the print path draws them into the surface itself, as
// GDI draws the strokes a driver leaves to it, and they are engraved too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "common/record.h"
#include "platform/page_source.h"

namespace orvale::tool {

struct StrokeCounts {
    std::size_t cut = 0;
    std::size_t engraved = 0;
    // Wider strokes of a Vector job: rendered, but a Vector job sends no
    // raster, so the machine does nothing with them.
    std::size_t leftOut = 0;

    StrokeCounts& operator+=(const StrokeCounts& other) {
        cut += other.cut;
        engraved += other.engraved;
        leftOut += other.leftOut;
        return *this;
    }
};

// Whether the job's pages need their hairlines drawn into the surface: a
// Raster job without the stamp, whose driver takes hairlines and draws
// nothing.
bool EngravesHairlines(const common::JobRecord& record);

// The page with its hairlines drawn into each band after its content; it
// offers no strokes to the driver.
std::shared_ptr<const printhost::PageSource> WithHairlinesEngraved(std::shared_ptr<const printhost::PageSource> page);

// How the strokes of `page` (the document's page, before any wrapping) that
// reach `pageArea` (device pixels) go under the job's settings. The
// hairlines of a stamp outline are neither cut nor engraved.
StrokeCounts CountStrokes(const printhost::PageSource& page, const common::JobRecord& record, RECTL pageArea);

// "1 stroke", "3 strokes": the count and the word that goes with it.
std::string Plural(std::size_t n, const char* one, const char* many);

// The summary's part about strokes: ", 12 strokes cut, 3 engraved".
std::string StrokeSummary(const StrokeCounts& counts);

// The warning for the wider strokes a Vector job leaves out, when there are
// any; `hairlineMm` is the run's hairline width.
std::string LeftOutWarning(const StrokeCounts& counts, double hairlineMm);

}  // namespace orvale::tool
