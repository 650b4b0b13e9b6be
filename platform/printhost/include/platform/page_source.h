// What a page holds, as the print host hands it to the driver: the content
// GDI renders into the surface itself (fills, text, images), band by band.
// Strokes, which GDI offers to the driver first, come beside it; PDF pages
// are further kinds of page source.
#pragma once

#include <windows.h>

#include "platform/strokes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace orvale::printhost {

// One band of the page surface: bitmap row 0 is page row `top`; only
// `rows` rows (those inside the page) may be drawn. 3 bytes per pixel in
// the order red, green, blue.
struct BandTarget {
    BYTE* scan0 = nullptr;
    LONG delta = 0;  // bytes from one row to the next
    LONG width = 0;  // pixels per row
    LONG rows = 0;
    LONG top = 0;
    LONG pageHeight = 0;  // the page's rows in all, as the device reports them (0: not said)

    BYTE* Pixel(LONG x, LONG pageRow) const {
        return scan0 + static_cast<std::ptrdiff_t>(pageRow - top) * delta + static_cast<std::ptrdiff_t>(x) * 3;
    }
};

// How far a page's drawing reaches beyond an area at its top left, in the
// page's device pixels: the right end of what lies right of the area and
// the bottom end of what lies below it; 0 where nothing does.
struct ContentReach {
    double right = 0;
    double bottom = 0;
};

// The reach of a drawing whose marks lie within `bounds` (right and bottom
// exclusive; none: it marks nothing).
inline ContentReach ReachOfBounds(const std::optional<RECTL>& bounds, SIZEL area) {
    ContentReach reach;
    if (bounds && bounds->right > area.cx) reach.right = bounds->right;
    if (bounds && bounds->bottom > area.cy) reach.bottom = bounds->bottom;
    return reach;
}

class ORV_PLATFORM_API PageSource {
public:
    virtual ~PageSource() = default;
    // Draws the page's surface content that falls into the band.
    virtual void RenderBand(const BandTarget& band) const = 0;
    // The page's thin strokes in drawing order, in page device pixels: each
    // is offered to the driver in every band, after the surface content.
    virtual std::span<const ThinStroke> PageStrokes() const { return {}; }
    // The page's own size on paper, width and length in millimetres; none
    // for a page that takes the size of the piece it is on.
    virtual std::optional<std::pair<double, double>> SizeMillimetres() const { return std::nullopt; }
    // How far what the page draws reaches beyond `area`, device pixels at
    // its top left.
    virtual ContentReach ReachBeyond(SIZEL) const { return {}; }
};

// A solid rectangle in device pixels: left and top inclusive, right and
// bottom exclusive.
struct Fill {
    RECTL rect{};
    COLORREF color = 0;
};

// An image in device pixels placed with its top-left corner at `origin`;
// `rgb` holds width x height pixels, row by row, red, green, blue.
struct Image {
    POINTL origin{};
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> rgb;
};

// An image drawn at `width` x `height` device pixels with its top-left
// corner at `origin`, resampled as it is drawn: the source is held once
// (shared by every placement of it), so what a page holds and what drawing
// it costs follow the source and the part on the page, not the size asked.
struct PlacedImage {
    std::shared_ptr<const Image> source;
    POINTL origin{};
    LONG width = 0;
    LONG height = 0;
};

// How much of each pixel of a width x height area a shape covers, row by
// row: 0 none of it, 255 all of it.
struct Coverage {
    LONG width = 0;
    LONG height = 0;
    std::vector<BYTE> alpha;
};

// A shape drawn in one colour through its coverage, blended over what is
// below in the share it covers, with the coverage's top-left pixel at
// `origin`. The coverage is held once for every placement of it (a glyph
// used again on the page).
struct Mask {
    std::shared_ptr<const Coverage> coverage;
    POINTL origin{};
    COLORREF color = 0;
};

// The source pixel under the centre of target pixel `t` of `target` when
// `source` pixels are stretched over them.
inline LONG SourceIndex(long long t, long long target, long long source) {
    const long long s = (2 * t + 1) * source / (2 * target);
    return static_cast<LONG>(s < source ? s : source - 1);
}

// The first page source: fills, images and masks drawn in the order added,
// and strokes.
class ORV_PLATFORM_API DisplayList : public PageSource {
public:
    DisplayList& AddFill(RECTL rect, COLORREF color);
    DisplayList& AddImage(Image image);
    DisplayList& AddPlacedImage(PlacedImage image);
    DisplayList& AddMask(Mask mask);
    DisplayList& AddStroke(ThinStroke stroke);
    void RenderBand(const BandTarget& band) const override;
    std::span<const ThinStroke> PageStrokes() const override { return strokes_; }
    // The pixels the list marks (right and bottom exclusive): fills that are
    // not white, the part of each image that is not white, and its strokes;
    // none for a list that marks nothing.
    std::optional<RECTL> ContentBounds() const;

private:
    std::vector<std::variant<Fill, Image, PlacedImage, Mask>> items_;
    std::vector<ThinStroke> strokes_;
};

// The pixels the strokes touch (right and bottom exclusive), each inside
// its clip; none when they touch nothing.
ORV_PLATFORM_API std::optional<RECTL> StrokeBounds(std::span<const ThinStroke> strokes);

// The smallest rectangle holding both; either may be none.
ORV_PLATFORM_API std::optional<RECTL> UniteBounds(const std::optional<RECTL>& a, const std::optional<RECTL>& b);

// A page with nothing on it.
ORV_PLATFORM_API std::shared_ptr<const PageSource> BlankPage();

}  // namespace orvale::printhost
