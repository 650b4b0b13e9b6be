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

void DrawPlacedImage(const PlacedImage& placed, const BandTarget& band) {
    const Image* image = placed.source.get();
    if (image == nullptr || image->width <= 0 || image->height <= 0 || placed.width <= 0 || placed.height <= 0) return;
    if (image->rgb.size() < static_cast<std::size_t>(image->width) * image->height * 3) return;
    const long long right = static_cast<long long>(placed.origin.x) + placed.width;
    const long long bottom = static_cast<long long>(placed.origin.y) + placed.height;
    const Span xs{std::max<LONG>(placed.origin.x, 0), static_cast<LONG>(std::min<long long>(right, band.width))};
    const Span ys{std::max<LONG>(placed.origin.y, band.top),
                  static_cast<LONG>(std::min<long long>(bottom, static_cast<long long>(band.top) + band.rows))};
    if (xs.first >= xs.last) return;
    std::vector<std::size_t> columns(static_cast<std::size_t>(xs.last - xs.first));
    for (LONG x = xs.first; x < xs.last; ++x) {
        columns[static_cast<std::size_t>(x - xs.first)] =
            static_cast<std::size_t>(SourceIndex(static_cast<long long>(x) - placed.origin.x, placed.width, image->width)) * 3;
    }
    for (LONG y = ys.first; y < ys.last; ++y) {
        const LONG sy = SourceIndex(static_cast<long long>(y) - placed.origin.y, placed.height, image->height);
        const BYTE* row = image->rgb.data() + static_cast<std::size_t>(sy) * image->width * 3;
        BYTE* out = band.Pixel(xs.first, y);
        for (const std::size_t column : columns) {
            std::copy_n(row + column, 3, out);
            out += 3;
        }
    }
}

void DrawMask(const Mask& mask, const BandTarget& band) {
    const Coverage* coverage = mask.coverage.get();
    if (coverage == nullptr || coverage->width <= 0 || coverage->height <= 0) return;
    if (coverage->alpha.size() < static_cast<std::size_t>(coverage->width) * coverage->height) return;
    const Span xs = Clip(mask.origin.x, mask.origin.x + coverage->width, 0, band.width);
    const Span ys = Clip(mask.origin.y, mask.origin.y + coverage->height, band.top, band.top + band.rows);
    const unsigned rgb[3] = {GetRValue(mask.color), GetGValue(mask.color), GetBValue(mask.color)};
    for (LONG y = ys.first; y < ys.last; ++y) {
        const BYTE* row = coverage->alpha.data() + static_cast<std::size_t>(y - mask.origin.y) * coverage->width;
        for (LONG x = xs.first; x < xs.last; ++x) {
            const unsigned a = row[x - mask.origin.x];
            if (a == 0) continue;
            BYTE* out = band.Pixel(x, y);
            for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>((out[c] * (255 - a) + rgb[c] * a + 127) / 255);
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

DisplayList& DisplayList::AddPlacedImage(PlacedImage image) {
    items_.emplace_back(std::move(image));
    return *this;
}

DisplayList& DisplayList::AddMask(Mask mask) {
    items_.emplace_back(std::move(mask));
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
        } else if (const PlacedImage* placed = std::get_if<PlacedImage>(&item)) {
            DrawPlacedImage(*placed, band);
        } else {
            DrawMask(std::get<Mask>(item), band);
        }
    }
}

std::shared_ptr<const PageSource> BlankPage() { return std::make_shared<Blank>(); }

}  // namespace orvale::printhost
