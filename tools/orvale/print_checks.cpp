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

// Whether every byte of the word is 0x00 or 0xFF: no bit differs from the
// next one up within its byte.
bool BlackOrWhiteBytes(std::uint64_t w) { return ((w ^ (w >> 1)) & 0x7F7F7F7F7F7F7F7FULL) == 0; }

// Eight pixels (24 bytes, three words) each black or white: every byte is
// 0x00 or 0xFF and each pixel's three bytes are alike. Most of a page is,
// and a few word operations settle eight pixels at a time.
bool PlainBlock(const BYTE* p) {
    std::uint64_t a, b, c;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    std::memcpy(&c, p + 16, 8);
    if ((a & b & c) == ~std::uint64_t{0}) return true;  // white, the most of all
    if (!BlackOrWhiteBytes(a) || !BlackOrWhiteBytes(b) || !BlackOrWhiteBytes(c)) return false;
    // Byte i against byte i + 1 (little-endian words), for the bytes i that
    // are the first or second of their pixel: offsets 0, 1, 3, 4, 6, 7 of
    // the first word, 1, 2, 4, 5, 7 of the second, 0, 2, 3, 5, 6 of the third.
    const std::uint64_t nextA = (a >> 8) | (b << 56), nextB = (b >> 8) | (c << 56), nextC = c >> 8;
    return ((a ^ nextA) & 0xFFFF00FFFF00FFFFULL) == 0 && ((b ^ nextB) & 0xFF00FFFF00FFFF00ULL) == 0 &&
           ((c ^ nextC) & 0x00FFFF00FFFF00FFULL) == 0;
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
        COLORREF previous = kWhite;  // a run of one colour is looked up once
        for (LONG x = 0; x < band.width;) {
            if (x + 8 <= band.width && PlainBlock(row + static_cast<std::ptrdiff_t>(x) * 3)) {
                x += 8;
                continue;
            }
            for (const LONG end = std::min<LONG>(band.width, x + 8); x < end; ++x) {
                const COLORREF rgb = PixelAt(row + static_cast<std::ptrdiff_t>(x) * 3);
                if (rgb == previous) continue;
                previous = rgb;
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
           "whatever their shade; add the colour to the colour map (ColorMap and ColorCount), or print "
           "with ColorMapping off and a dither (--set ColorMapping=off --set DitherMode=Jarvis)";
}

void CheckedPage::RenderBand(const printhost::BandTarget& band) const {
    page_->RenderBand(band);
    check_.Scan(band);
}

}  // namespace orvale::tool
