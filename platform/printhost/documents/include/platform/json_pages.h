// JSON page descriptions, for scripts and tests: pages of fills, PNG and
// JPEG images, text and thin strokes, drawn in order.
//
//   {"units": "px" | "mm", "pages": [{"size": [w, h], "items": [
//       {"fill": [x, y, w, h], "color": [r, g, b]},
//       {"image": "picture.png", "at": [x, y], "size": [w, h]},
//       {"text": "UTF-8 text", "at": [x, y], "size": MM, "font": "Liberation Sans",
//        "color": [r, g, b]},
//       {"stroke": [[x, y], ...], "color": [r, g, b], "closed": false,
//        "dash": [a, b, ...], "alternate": false, "clip": [x, y, w, h]}]}]}
//
// Pixels are device pixels at the job's resolution; millimetres are
// converted at that resolution. Image paths are relative to the file.
// A page's "size" (optional) is its width and height in the file's units,
// both above 0: the page's own paper, as a PDF page has its box. A text's
// "at" is where its first baseline starts (the left end of the line the
// letters sit on); "size" is its em height in millimetres whatever the
// units; "font" is a family fontconfig knows (default Liberation Sans);
// "\n" starts a line below.
#pragma once

#include "platform/page_source.h"
#include "platform/thin_strokes.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvale::printhost {

// A page of the description: fills and images into the surface, strokes
// to the driver.
class ORV_PLATFORM_API DescribedPage : public StrokedPage {
public:
    DisplayList& Surface() { return surface_; }
    std::vector<ThinStroke>& Strokes() { return strokes_; }

    void RenderBand(const BandTarget& band) const override { surface_.RenderBand(band); }
    const std::vector<ThinStroke>& ThinStrokes() const override { return strokes_; }

    // The page's "size" in millimetres, none when the page gives none: as
    // written in a "mm" description; a "px" one's pixels are those of the
    // resolution the page was read at.
    std::optional<std::pair<double, double>> SizeMillimetres() const override { return size_; }
    void SetSizeMillimetres(double width, double height) { size_ = std::pair{width, height}; }
    // The pixels the page marks (right and bottom exclusive), its strokes
    // included; none for a page that marks nothing.
    std::optional<RECTL> ContentBounds() const { return UniteBounds(surface_.ContentBounds(), StrokeBounds(strokes_)); }
    ContentReach ReachBeyond(SIZEL area) const override { return ReachOfBounds(ContentBounds(), area); }

private:
    DisplayList surface_;
    std::vector<ThinStroke> strokes_;
    std::optional<std::pair<double, double>> size_;
};

// Reads a description from `text`; image files are found relative to
// `folder`. None with `error` naming the page and item (both counted from
// 1) and what is wrong.
ORV_PLATFORM_API std::optional<std::vector<std::shared_ptr<DescribedPage>>> ParsePageDescription(
    const std::string& text, const std::string& folder, int dpi, std::string& error);

ORV_PLATFORM_API std::optional<std::vector<std::shared_ptr<DescribedPage>>> LoadPageDescription(
    const std::string& path, int dpi, std::string& error);

// A PNG file as RGB pixels (grey and palette images expanded, alpha laid
// over white). None with `error`.
ORV_PLATFORM_API std::optional<Image> ReadPngImage(const std::string& path, std::string& error);

// The image resampled to `width` x `height` (each target pixel takes the
// source pixel under its centre).
ORV_PLATFORM_API Image ScaleImage(const Image& image, LONG width, LONG height);

}  // namespace orvale::printhost
