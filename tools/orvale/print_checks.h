// What a page would burn that its settings may not mean, seen in its bands
// as they are drawn: grey or colour content under the plain black-and-white
// test (`DitherMode` none) fires every pixel, a photo burns as a solid slab;
// in a colour-mapped job the pixels of a colour the map does not hold go to
// the last pass as solid ink, whatever their shade. Black and white pixels
// burn as they are in both, so they are not what the checks look for.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "common/record.h"
#include "platform/page_source.h"

namespace orvale::tool {

enum class BurnRule {
    None,      // the job's settings burn what the page shows
    PlainTest, // DitherMode none on the basic or stamp path
    ColorMap,  // the colour path: unmapped colours burn solid
};

// The rule the job's bands are checked against (None for a Vector job,
// which sends no raster, and for 3D depth, which burns by the grey value).
BurnRule BurnRuleFor(const common::JobRecord& record);

// One page's check, band after band, until it has found what it looks for.
class BurnCheck {
public:
    // `page` is the document's page number (from 1), `dpi` the resolution.
    BurnCheck(const common::JobRecord& record, std::size_t page, int dpi);

    // Looks at the band's pixels, unless the page is decided.
    void Scan(const printhost::BandTarget& band);
    bool Decided() const { return found_.has_value(); }
    // The warning for the page, when it has such pixels.
    std::optional<std::string> Warning() const;

private:
    bool Burns(COLORREF rgb);  // the pixel is one the check looks for

    BurnRule rule_;
    std::size_t page_;
    int dpi_;
    COLORREF map_[17] = {};
    std::size_t mapped_ = 0;
    COLORREF lastMapped_ = 0xFFFFFFFF;  // the entry the last coloured pixel matched
    struct Found {
        COLORREF rgb;
        LONG x, y;
    };
    std::optional<Found> found_;
};

// The page with its bands checked after they are drawn; the check is read
// once the page is printed.
class CheckedPage : public printhost::PageSource {
public:
    CheckedPage(std::shared_ptr<const printhost::PageSource> page, BurnCheck check)
        : page_(std::move(page)), check_(std::move(check)) {}
    void RenderBand(const printhost::BandTarget& band) const override;
    std::span<const printhost::ThinStroke> PageStrokes() const override { return page_->PageStrokes(); }
    const BurnCheck& Check() const { return check_; }

private:
    std::shared_ptr<const printhost::PageSource> page_;
    mutable BurnCheck check_;
};

}  // namespace orvale::tool
