// Rendering a display list into a band, clipped to the band and the page.
#include "platform/page_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvale::printhost {

namespace {

// A half-open range of columns or rows. It is empty when first is not below last, and last minus
// first can then be negative, so test for that before using the difference as a size.
struct Span {
    LONG first;
    LONG last;  // exclusive
};

// Cuts [from, to) down to [lo, hi). -5 to 10 within 0 to 100 gives {0, 10}; 120 to 130 gives {120,
// 100}, an empty span over which the drawing loops run zero times.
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
    // Pixels are packed three bytes each with no padding between rows. A buffer shorter than its
    // width and height call for is not drawn at all, which keeps the row arithmetic below inside
    // it.
    if (image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) return;
    for (LONG y = ys.first; y < ys.last; ++y) {
        const BYTE* row = image.rgb.data() + static_cast<std::size_t>(y - image.origin.y) * image.width * 3;
        for (LONG x = xs.first; x < xs.last; ++x) std::copy_n(row + (x - image.origin.x) * 3, 3, band.Pixel(x, y));
    }
}

// Draws the image stretched or shrunk to placed.width by placed.height by picking one source pixel
// for each target pixel, without blending neighbours. PlacedSpan picks through the same
// SourceIndex call, so a change to the sampling has to be made in both.
void DrawPlacedImage(const PlacedImage& placed, const BandTarget& band) {
    const Image* image = placed.source.get();
    if (image == nullptr || image->width <= 0 || image->height <= 0 || placed.width <= 0 || placed.height <= 0) return;
    if (image->rgb.size() < static_cast<std::size_t>(image->width) * image->height * 3) return;
    // The far edges are summed in 64 bits because origin plus size can exceed a LONG. After the
    // minimum with the band's edge they fit again.
    const long long right = static_cast<long long>(placed.origin.x) + placed.width;
    const long long bottom = static_cast<long long>(placed.origin.y) + placed.height;
    const Span xs{std::max<LONG>(placed.origin.x, 0), static_cast<LONG>(std::min<long long>(right, band.width))};
    const Span ys{std::max<LONG>(placed.origin.y, band.top),
                  static_cast<LONG>(std::min<long long>(bottom, static_cast<long long>(band.top) + band.rows))};
    // An empty span has to leave here: its negative width would turn into a huge vector size.
    // Empty rows need no such test, as the loop over them simply does not run.
    if (xs.first >= xs.last) return;
    // The source column of each target column is the same on every row, so it is worked out once,
    // as a byte offset into a source row (column 5 is stored as 15).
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
            // The row pointer already stands on the mask's own row, so the page column is turned
            // back into a mask column by taking off the origin.
            const unsigned a = row[x - mask.origin.x];
            if (a == 0) continue;
            BYTE* out = band.Pixel(x, y);
            // Mixes the colour over what the band holds, weighted by a out of 255; the 127 rounds
            // to the nearest value. Black at a = 128 over white gives (255 * 127 + 0 + 127) / 255
            // = 127, and a = 255 gives exactly the mask's colour.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>((out[c] * (255 - a) + rgb[c] * a + 127) / 255);
        }
    }
}

// The columns and rows of the image's pixels that are not white, as
// [first, last) in its own pixels; none for an all-white image.
std::optional<RECTL> MarkedPixels(const Image& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    if (image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) return std::nullopt;
    // Stays unset until the first pixel that is not white, which is how an all-white image is told
    // from one marked at its top left pixel. A single mark at (3, 2) gives {3, 2, 4, 3}.
    std::optional<RECTL> marked;
    for (LONG y = 0; y < image.height; ++y) {
        const BYTE* row = image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3;
        for (LONG x = 0; x < image.width; ++x) {
            const BYTE* p = row + static_cast<std::size_t>(x) * 3;
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) continue;
            if (!marked) marked = RECTL{x, y, x + 1, y + 1};
            marked->left = std::min(marked->left, x);
            marked->right = std::max(marked->right, x + 1);
            marked->top = std::min(marked->top, y);
            // Rows are visited downwards, so the current row is the lowest one marked so far and
            // no maximum is needed.
            marked->bottom = y + 1;
        }
    }
    return marked;
}

// The target pixels [first, last) of `target` whose source pixel lies in
// [from, to) of `source`, as drawing the placed image picks them.
Span PlacedSpan(LONG from, LONG to, LONG target, LONG source) {
    // Starts out empty, with first above last. If no target pixel picks from the range, as can
    // happen when an image is shrunk, it stays {target, 0} and PlacedBounds sees first >= last.
    Span span{target, 0};
    for (LONG t = 0; t < target; ++t) {
        const LONG s = SourceIndex(t, target, source);
        if (s < from || s >= to) continue;
        span.first = std::min(span.first, t);
        span.last = t + 1;
    }
    return span;
}

// Maps the marked rectangle of the source through the sampling used for drawing, columns and rows
// separately. The result encloses the marks that get drawn but may be larger, since a marked
// source pixel can be skipped while white ones beside it inside the rectangle are picked.
std::optional<RECTL> PlacedBounds(const PlacedImage& placed) {
    if (placed.source == nullptr || placed.width <= 0 || placed.height <= 0) return std::nullopt;
    const auto marked = MarkedPixels(*placed.source);
    if (!marked) return std::nullopt;
    const Span xs = PlacedSpan(marked->left, marked->right, placed.width, placed.source->width);
    const Span ys = PlacedSpan(marked->top, marked->bottom, placed.height, placed.source->height);
    if (xs.first >= xs.last || ys.first >= ys.last) return std::nullopt;
    return RECTL{placed.origin.x + xs.first, placed.origin.y + ys.first, placed.origin.x + xs.last,
                 placed.origin.y + ys.last};
}

// The pixels a mask covers at all; none for a white one, which marks
// nothing.
std::optional<RECTL> MaskBounds(const Mask& mask) {
    const Coverage* coverage = mask.coverage.get();
    // The top byte of a COLORREF is not part of the RGB value, so it is masked off before
    // comparing with white.
    if (coverage == nullptr || (mask.color & 0xFFFFFF) == 0xFFFFFF) return std::nullopt;
    if (coverage->alpha.size() < static_cast<std::size_t>(coverage->width) * coverage->height) return std::nullopt;
    std::optional<RECTL> covered;
    for (LONG y = 0; y < coverage->height; ++y) {
        const BYTE* row = coverage->alpha.data() + static_cast<std::size_t>(y) * coverage->width;
        for (LONG x = 0; x < coverage->width; ++x) {
            if (row[x] == 0) continue;
            const RECTL pixel{mask.origin.x + x, mask.origin.y + y, mask.origin.x + x + 1, mask.origin.y + y + 1};
            covered = UniteBounds(covered, pixel);
        }
    }
    return covered;
}

class Blank : public PageSource {
public:
    // Leaves the band's pixels as they were handed in.
    void RenderBand(const BandTarget&) const override {}
};

}  // namespace

// Items are painted in the order they were added, later ones over earlier ones. Like the other Add
// methods it returns the list itself, so calls can be chained.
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

// Strokes are kept apart from the items: RenderBand does not draw them, and their place among the
// items added before and after is not recorded.
DisplayList& DisplayList::AddStroke(ThinStroke stroke) {
    strokes_.push_back(std::move(stroke));
    return *this;
}

// Runs once per band, and each draw function cuts its item to that band, so an item crossing a
// band edge is drawn in parts. The list is not changed, which lets the same page be rendered for
// any number of bands.
void DisplayList::RenderBand(const BandTarget& band) const {
    for (const auto& item : items_) {
        if (const Fill* fill = std::get_if<Fill>(&item)) {
            DrawFill(*fill, band);
        } else if (const Image* image = std::get_if<Image>(&item)) {
            DrawImage(*image, band);
        } else if (const PlacedImage* placed = std::get_if<PlacedImage>(&item)) {
            DrawPlacedImage(*placed, band);
        } else {
            // The last branch takes whatever is left to be a Mask. A new kind of item needs its
            // own branch before this one, here and in ContentBounds, or std::get throws
            // std::bad_variant_access.
            DrawMask(std::get<Mask>(item), band);
        }
    }
}

// Encloses what would show on white paper, in page pixels and not cut to the page; unset when
// nothing would. White items add nothing, but they do not take away from the bounds of darker
// items they cover either.
std::optional<RECTL> DisplayList::ContentBounds() const {
    std::optional<RECTL> bounds;
    for (const auto& item : items_) {
        if (const Fill* fill = std::get_if<Fill>(&item)) {
            const bool white = GetRValue(fill->color) == 0xFF && GetGValue(fill->color) == 0xFF &&
                               GetBValue(fill->color) == 0xFF;
            // Empty rectangles are left out because UniteBounds takes plain minimums and maximums
            // and would let them widen the result.
            if (!white && fill->rect.left < fill->rect.right && fill->rect.top < fill->rect.bottom) {
                bounds = UniteBounds(bounds, fill->rect);
            }
        } else if (const Image* image = std::get_if<Image>(&item)) {
            if (auto marked = MarkedPixels(*image)) {
                bounds = UniteBounds(bounds, RECTL{image->origin.x + marked->left, image->origin.y + marked->top,
                                                   image->origin.x + marked->right, image->origin.y + marked->bottom});
            }
        } else if (const PlacedImage* placed = std::get_if<PlacedImage>(&item)) {
            bounds = UniteBounds(bounds, PlacedBounds(*placed));
        } else {
            bounds = UniteBounds(bounds, MaskBounds(std::get<Mask>(item)));
        }
    }
    return UniteBounds(bounds, StrokeBounds(strokes_));
}

// An unset side counts as nothing, so a loop can start from an unset value and keep adding. {0, 0,
// 10, 10} with {20, 5, 30, 8} gives {0, 0, 30, 10}, gap included.
std::optional<RECTL> UniteBounds(const std::optional<RECTL>& a, const std::optional<RECTL>& b) {
    if (!a) return b;
    if (!b) return a;
    return RECTL{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
}

std::optional<RECTL> StrokeBounds(std::span<const ThinStroke> strokes) {
    // Points become the pixels they round to, as strokes are drawn.
    const auto pixel = [](FIX v) { return static_cast<LONG>(std::floor((static_cast<double>(v) + 8) / 16)); };
    // Stands for no limit: 28.4 coordinates reach at most 2^27 pixels, so an area of 2^30 each way
    // cuts nothing off.
    constexpr LONG kFar = 1L << 30;
    std::optional<RECTL> bounds;
    for (const ThinStroke& stroke : strokes) {
        std::optional<RECTL> drawn;
        for (const PathFigure& source : stroke.figures) {
            // Curves are flattened first because Bezier control points usually lie off the curve
            // and would make the bounds too large.
            for (const POINTFIX& p : FlattenFigure(source).points) {
                const LONG x = pixel(p.x), y = pixel(p.y);
                drawn = UniteBounds(drawn, RECTL{x, y, x + 1, y + 1});
            }
        }
        if (!drawn) continue;
        std::optional<RECTL> clip;
        // Several clip rectangles are reduced to the one box around them, so the bounds may
        // include gaps between them. A stroke whose clip leaves no rectangle is skipped.
        for (const RECTL& r : StrokeClip(stroke, {-kFar, -kFar, kFar, kFar})) clip = UniteBounds(clip, r);
        if (!clip) continue;
        const RECTL seen{std::max(drawn->left, clip->left), std::max(drawn->top, clip->top),
                         std::min(drawn->right, clip->right), std::min(drawn->bottom, clip->bottom)};
        if (seen.left < seen.right && seen.top < seen.bottom) bounds = UniteBounds(bounds, seen);
    }
    return bounds;
}

std::shared_ptr<const PageSource> BlankPage() { return std::make_shared<Blank>(); }

}  // namespace orvale::printhost
