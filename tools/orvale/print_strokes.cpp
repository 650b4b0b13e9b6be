/*
 * Sorts the strokes of a page into cut, engraved and left out under a job's settings, and wraps a
 * page so that it draws its own hairlines. CountStrokes tests hairlines with Reaches and a PDF
 * page's wide strokes by their bounds, then shares out both totals by JobType; StrokeSummary and
 * LeftOutWarning put the totals into words. The page WithHairlinesEngraved returns offers no
 * strokes, so the count has to be taken on the page before it is wrapped.
 */
#include "print_strokes.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/pdf_pages.h"
#include "platform/strokes.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

// Right and bottom are exclusive: areas that only share an edge do not overlap, as with x ranges 0
// to 10 and 10 to 20, where 10 < 10 fails. An empty area overlaps nothing.
bool Overlap(const RECTL& a, const RECTL& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Whether any part of the hairline can show inside the area: its points'
// box (one pixel more on each side, for the rounding of 28.4 points to
// pixels) meets the part of its clip inside the area.
bool Reaches(const printhost::ThinStroke& stroke, const RECTL& area) {
    bool any = false;
    RECTL box{};
    for (const auto& figure : stroke.figures) {
        for (const POINTFIX& p : figure.points) {
            // The shift drops the four fraction bits and rounds down, for negative coordinates
            // too: 168 (10.5 pixels) becomes 10.
            const LONG x = p.x >> 4, y = p.y >> 4;
            if (!any) box = {x, y, x, y};
            any = true;
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
        }
    }
    if (!any) return false;
    // Right and bottom grow by 2 because the box still holds its last pixel inclusively: one makes
    // the edge exclusive, one is the margin. A single point at pixel 10 gives 9 to 12, so pixels
    // 9, 10 and 11.
    box = {box.left - 1, box.top - 1, box.right + 2, box.bottom + 2};
    const std::vector<RECTL> visible = printhost::StrokeClip(stroke, area);
    return std::any_of(visible.begin(), visible.end(), [&](const RECTL& r) { return Overlap(r, box); });
}

// A page drawing its hairlines into the surface itself.
class HairlinesEngraved : public printhost::PageSource {
public:
    explicit HairlinesEngraved(std::shared_ptr<const printhost::PageSource> page) : page_(std::move(page)) {}
    void RenderBand(const printhost::BandTarget& band) const override {
        // The content comes first, so that it cannot paint over the hairlines.
        page_->RenderBand(band);
        for (const printhost::ThinStroke& stroke : page_->PageStrokes()) printhost::DrawStroke(stroke, band);
    }
    std::span<const printhost::ThinStroke> PageStrokes() const override { return {}; }

private:
    std::shared_ptr<const printhost::PageSource> page_;
};

}  // namespace

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool EngravesHairlines(const JobRecord& record) { return record.JobType == kJobRaster && record.RasterStamp == 0; }

std::shared_ptr<const printhost::PageSource> WithHairlinesEngraved(std::shared_ptr<const printhost::PageSource> page) {
    return std::make_shared<HairlinesEngraved>(std::move(page));
}

StrokeCounts CountStrokes(const printhost::PageSource& page, const JobRecord& record, RECTL pageArea) {
    std::size_t hairlines = 0, wide = 0;
    for (const printhost::ThinStroke& stroke : page.PageStrokes()) hairlines += Reaches(stroke, pageArea) ? 1 : 0;
    // Wide strokes are known for PDF pages only; for other pages `wide` stays 0.
    if (const auto* pdf = dynamic_cast<const printhost::PdfPage*>(&page)) {
        for (const RECTL& bounds : pdf->WideStrokeBounds()) wide += Overlap(bounds, pageArea) ? 1 : 0;
    }
    StrokeCounts counts;
    if (record.JobType == kJobRaster) {
        // With the stamp the driver keeps the hairlines as the stamp's outline.
        counts.engraved = wide + (record.RasterStamp == 0 ? hairlines : 0);
    } else if (record.JobType == kJobVector) {
        counts.cut = hairlines;
        counts.leftOut = wide;
    } else {
        counts.cut = hairlines;
        counts.engraved = wide;
    }
    return counts;
}

std::string StrokeSummary(const StrokeCounts& counts) {
    return ", " + Plural(counts.cut, "stroke", "strokes") + " cut, " + std::to_string(counts.engraved) + " engraved";
}

std::string LeftOutWarning(const StrokeCounts& counts, double hairlineMm) {
    if (counts.leftOut == 0) return {};
    char width[32];
    std::snprintf(width, sizeof width, "%g", hairlineMm);
    return Plural(counts.leftOut, "stroke is", "strokes are") + " wider than the hairline (" + width +
           " mm) and a Vector job engraves nothing: " + (counts.leftOut == 1 ? "it is" : "they are") +
           " left out (JobType=Combined engraves them; a wider --hairline cuts them)";
}

}  // namespace orvale::tool
