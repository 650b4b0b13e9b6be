#include "print_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace orvale::tool {

using namespace orvale::common;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

COLORREF PixelAt(const BYTE* p) { return COLORREF{p[0]} | COLORREF{p[1]} << 8 | COLORREF{p[2]} << 16; }

// Eight pixels (24 bytes) all white or all black: most of a page is, and
// three word compares settle them.
bool PlainBlock(const BYTE* p) {
    std::uint64_t a, b, c;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    std::memcpy(&c, p + 16, 8);
    return a == b && b == c && (a == 0 || a == ~std::uint64_t{0});
}

bool ColourPath(const JobRecord& r) {
    return r.ColorMapping != 0 && r.ColorCount > 0 && r.RasterStamp == 0 && r.Raster3D == 0;
}

std::string Millimetres(LONG pixels, int dpi) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", dpi > 0 ? pixels * 25.4 / dpi : 0.0);
    return text;
}

}  // namespace

BurnRule BurnRuleFor(const JobRecord& record) {
    if (record.JobType == kJobVector) return BurnRule::None;
    // The colour passes burn every pixel of a pass solid: the dither cannot
    // soften them.
    if (ColourPath(record)) return BurnRule::ColorMap;
    if (record.Raster3D != 0) return BurnRule::None;
    return record.DitherMode == kDitherNone ? BurnRule::PlainTest : BurnRule::None;
}

BurnCheck::BurnCheck(const JobRecord& record, std::size_t page, int dpi)
    : rule_(BurnRuleFor(record)), page_(page), dpi_(dpi) {
    if (rule_ != BurnRule::ColorMap) return;
    mapped_ = std::min<std::size_t>(static_cast<std::size_t>(record.ColorCount), std::size(record.ColorMap));
    for (std::size_t i = 0; i < mapped_; ++i) {
        const ColorMapEntry& e = record.ColorMap[i];
        map_[i] = RGB(e.Red, e.Green, e.Blue);
    }
}

bool BurnCheck::Burns(COLORREF rgb) {
    if (rgb == kWhite || rgb == kBlack) return false;
    if (rule_ == BurnRule::PlainTest) return true;
    if (rgb == lastMapped_) return false;
    for (std::size_t i = 0; i < mapped_; ++i) {
        if (map_[i] == rgb) {
            lastMapped_ = rgb;
            return false;
        }
    }
    return true;
}

void BurnCheck::Scan(const printhost::BandTarget& band) {
    if (rule_ == BurnRule::None || Decided()) return;
    for (LONG y = 0; y < band.rows; ++y) {
        const BYTE* row = band.scan0 + static_cast<std::ptrdiff_t>(y) * band.delta;
        for (LONG x = 0; x < band.width;) {
            if (x + 8 <= band.width && PlainBlock(row + static_cast<std::ptrdiff_t>(x) * 3)) {
                x += 8;
                continue;
            }
            for (const LONG end = std::min<LONG>(band.width, x + 8); x < end; ++x) {
                const COLORREF rgb = PixelAt(row + static_cast<std::ptrdiff_t>(x) * 3);
                if (Burns(rgb)) {
                    found_ = Found{rgb, x, band.top + y};
                    return;
                }
            }
        }
    }
}

std::optional<std::string> BurnCheck::Warning() const {
    if (!found_) return std::nullopt;
    char colour[48];
    std::snprintf(colour, sizeof colour, "RGB %u, %u, %u", static_cast<unsigned>(GetRValue(found_->rgb)),
                  static_cast<unsigned>(GetGValue(found_->rgb)), static_cast<unsigned>(GetBValue(found_->rgb)));
    const std::string where = std::string(colour) + " at " + Millimetres(found_->x, dpi_) + " mm from the left, " +
                              Millimetres(found_->y, dpi_) + " mm from the top";
    const std::string page = "page " + std::to_string(page_);
    if (rule_ == BurnRule::PlainTest) {
        return page + " has grey or colour content (" + where +
               ") and DitherMode is none: every pixel that is not white fires, so it burns solid; "
               "set DitherMode to a dither (Jarvis, Stucki or \"Floyd Steinberg\" for photos, Standard, "
               "Brighten or \"Low Res\" for clip art), e.g. --set DitherMode=Jarvis";
    }
    return page + " has pixels of a colour the colour map does not hold (" + where +
           ", perhaps with others): they burn solid in the last pass with the job's own raster settings, "
           "whatever their shade; add the colour to the colour map (ColorMap and ColorCount) or turn "
           "ColorMapping off to dither them (--set ColorMapping=off)";
}

void CheckedPage::RenderBand(const printhost::BandTarget& band) const {
    page_->RenderBand(band);
    check_.Scan(band);
}

}  // namespace orvale::tool
