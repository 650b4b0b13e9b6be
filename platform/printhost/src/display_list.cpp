// Rendering a display list into a band, clipped to the band and the page.
#include "platform/page_source.h"

#include <algorithm>
#include <vector>

namespace orvale::printhost {

namespace {

struct Span {
    LONG first;
    LONG last;  // exclusive
};

Span Clip(LONG from, LONG to, LONG lo, LONG hi) { return {std::max(from, lo), std::min(to, hi)}; }

void DrawFill(const Fill& fill, const BandTarget& band) {
    const Span xs = Clip(fill.rect.left, fill.rect.right, 0, band.width);
    const Span ys = Clip(fill.rect.top, fill.rect.bottom, band.top, band.top + band.rows);
    const BYTE rgb[3] = {GetRValue(fill.color), GetGValue(fill.color), GetBValue(fill.color)};
    for (LONG y = ys.first; y < ys.last; ++y) {
        for (LONG x = xs.first; x < xs.last; ++x) std::copy_n(rgb, 3, band.Pixel(x, y));
    }
}

void DrawImage(const Image& image, const BandTarget& band) {
    const Span xs = Clip(image.origin.x, image.origin.x + image.width, 0, band.width);
    const Span ys = Clip(image.origin.y, image.origin.y + image.height, band.top, band.top + band.rows);
    if (image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) return;
    for (LONG y = ys.first; y < ys.last; ++y) {
        const BYTE* row = image.rgb.data() + static_cast<std::size_t>(y - image.origin.y) * image.width * 3;
        for (LONG x = xs.first; x < xs.last; ++x) std::copy_n(row + (x - image.origin.x) * 3, 3, band.Pixel(x, y));
    }
}

// The source column or row under the centre of target pixel `i` of `count`.
LONG SourceIndex(LONG i, LONG count, LONG sourceCount) {
    return std::min<LONG>(sourceCount - 1, static_cast<LONG>((2 * static_cast<long long>(i) + 1) * sourceCount / (2 * count)));
}

void DrawScaledImage(const ScaledImage& image, const BandTarget& band) {
    const Image* source = image.source.get();
    if (source == nullptr || source->width <= 0 || source->height <= 0 || image.width <= 0 || image.height <= 0) return;
    if (source->rgb.size() < static_cast<std::size_t>(source->width) * source->height * 3) return;
    const Span xs = Clip(image.origin.x, image.origin.x + image.width, 0, band.width);
    const Span ys = Clip(image.origin.y, image.origin.y + image.height, band.top, band.top + band.rows);
    if (xs.first >= xs.last || ys.first >= ys.last) return;
    std::vector<LONG> columns(static_cast<std::size_t>(xs.last - xs.first));
    for (LONG x = xs.first; x < xs.last; ++x) {
        columns[static_cast<std::size_t>(x - xs.first)] = SourceIndex(x - image.origin.x, image.width, source->width) * 3;
    }
    for (LONG y = ys.first; y < ys.last; ++y) {
        const BYTE* row = source->rgb.data() +
                          static_cast<std::size_t>(SourceIndex(y - image.origin.y, image.height, source->height)) * source->width * 3;
        BYTE* to = band.Pixel(xs.first, y);
        for (const LONG column : columns) {
            std::copy_n(row + column, 3, to);
            to += 3;
        }
    }
}

class Blank : public PageSource {
public:
    void RenderBand(const BandTarget&) const override {}
};

}  // namespace

DisplayList& DisplayList::AddFill(RECTL rect, COLORREF color) {
    items_.emplace_back(Fill{rect, color});
    return *this;
}

DisplayList& DisplayList::AddImage(Image image) {
    items_.emplace_back(std::move(image));
    return *this;
}

DisplayList& DisplayList::AddImage(ScaledImage image) {
    items_.emplace_back(std::move(image));
    return *this;
}

DisplayList& DisplayList::AddStroke(ThinStroke stroke) {
    strokes_.push_back(std::move(stroke));
    return *this;
}

void DisplayList::RenderBand(const BandTarget& band) const {
    for (const auto& item : items_) {
        if (const Fill* fill = std::get_if<Fill>(&item)) {
            DrawFill(*fill, band);
        } else if (const Image* image = std::get_if<Image>(&item)) {
            DrawImage(*image, band);
        } else {
            DrawScaledImage(std::get<ScaledImage>(item), band);
        }
    }
}

std::shared_ptr<const PageSource> BlankPage() { return std::make_shared<Blank>(); }

}  // namespace orvale::printhost
