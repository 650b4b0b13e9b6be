// Strokes offered to the driver: each stroke's figures in band coordinates
// (28.4), the clip of the band and of the stroke, the solid colour brush,
// the copy-pen mix and the cosmetic line attributes; what the driver
// refuses is stroked into the band by the host.
#include "platform/stroke_offer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvale::printhost {

namespace {

// R2_COPYPEN for both the foreground and the background, as GDI passes a
// pen's mix to DrvStrokePath.
constexpr ULONG kCopyPen = 13;
constexpr MIX kCopyPenMix = (kCopyPen << 8) | kCopyPen;

LONG RoundFix(FIX v) { return ((v >> 3) + 1) >> 1; }

std::vector<PathFigure> BandFigures(const ThinStroke& stroke, LONG bandTop, bool beziers) {
    std::vector<PathFigure> figures;
    figures.reserve(stroke.figures.size());
    for (const PathFigure& source : stroke.figures) {
        PathFigure figure = beziers ? source : FlattenFigure(source);
        for (POINTFIX& p : figure.points) p.y -= bandTop * 16;
        figures.push_back(std::move(figure));
    }
    return figures;
}

bool WithinSurface(const ThinStroke& stroke, const BandTarget& band) {
    for (const PathFigure& figure : stroke.figures) {
        for (const POINTFIX& p : figure.points) {
            const LONG x = RoundFix(p.x), y = RoundFix(p.y);
            if (x < 0 || x >= band.width || y < band.top || y >= band.top + band.rows) return false;
        }
    }
    return true;
}

bool HasOwnClip(const ThinStroke& stroke) { return stroke.clip.has_value() || !stroke.clipRegion.empty(); }

// The clip object in band coordinates. Without a clip of its own a stroke
// on an unbanded page needs none while it stays on the surface; a banded
// page clips every stroke to the band.
platform::ClipObjectPtr MakeClip(const StrokeOffer& offer, const ThinStroke& stroke, std::vector<RECTL> visible,
                                 const BandTarget& band) {
    const RECTL surface{0, 0, band.width, band.rows};
    if (!HasOwnClip(stroke)) {
        if (!offer.banded && WithinSurface(stroke, band))
            return platform::ClipObjectPtr(platform::CreateTrivialClip(surface));
        return platform::ClipObjectPtr(platform::CreateRectClip(surface));
    }
    for (RECTL& r : visible) {
        r.top -= band.top;
        r.bottom -= band.top;
    }
    if (visible.size() == 1) return platform::ClipObjectPtr(platform::CreateRectClip(visible.front()));
    return platform::ClipObjectPtr(platform::CreateRegionClip(visible));
}

bool Dashed(const ThinStroke& stroke) {
    return std::any_of(stroke.dash.begin(), stroke.dash.end(), [](double d) { return d > 0; });
}

// Cosmetic line attributes: solid, alternate, or a style array in style
// units with the phase as whole units (high word) and pixels (low word).
struct LineAttributes {
    LINEATTRS attrs{};
    std::vector<FLOAT_LONG> style;
};

void SetStyle(LineAttributes& la, const ThinStroke& stroke, double unit) {
    double total = 0;
    for (double d : stroke.dash) {
        const double pixels = std::max(d, 0.0);
        total += pixels;
        FLOAT_LONG entry{};
        // A style array knows no parts of its unit; no dash or gap vanishes.
        entry.l = std::max<LONG>(1, static_cast<LONG>(std::lround(pixels / unit)));
        la.style.push_back(entry);
    }
    double phase = std::fmod(stroke.dashPhase, total);
    if (phase < 0) phase += total;
    LONG units = static_cast<LONG>(std::floor(phase / unit));
    LONG pixels = static_cast<LONG>(std::lround(phase - units * unit));
    if (pixels >= static_cast<LONG>(std::lround(unit))) {
        ++units;
        pixels = 0;
    }
    la.attrs.fl = LA_STYLED;
    la.attrs.cstyle = static_cast<ULONG>(la.style.size());
    la.attrs.pstyle = la.style.data();
    la.attrs.elStyleState.l = static_cast<LONG>((static_cast<ULONG>(units & 0xFFFF) << 16) |
                                                static_cast<ULONG>(pixels & 0xFFFF));
}

void MakeLineAttributes(LineAttributes& la, const ThinStroke& stroke, double unit) {
    la.attrs.iJoin = JOIN_ROUND;
    la.attrs.iEndCap = ENDCAP_ROUND;
    la.attrs.elWidth.l = 1;
    if (stroke.alternate) {
        la.attrs.fl = LA_ALTERNATE;
    } else if (Dashed(stroke)) {
        SetStyle(la, stroke, unit);
    }
}

void OfferStroke(const StrokeOffer& offer, const ThinStroke& stroke, SURFOBJ* pso, const BandTarget& band) {
    std::vector<RECTL> visible = StrokeClip(stroke, {0, band.top, band.width, band.top + band.rows});
    // Nothing of the stroke can show in this band: GDI makes no call.
    if (visible.empty()) return;
    if (offer.strokePath == nullptr) {
        DrawStroke(stroke, band);
        return;
    }
    const platform::PathObjectPtr path = platform::MakePath(BandFigures(stroke, band.top, offer.beziers));
    const platform::ClipObjectPtr clip = MakeClip(offer, stroke, std::move(visible), band);
    BRUSHOBJ brush{};
    brush.iSolidColor = stroke.color & 0x00FFFFFF;
    POINTL brushOrigin{0, 0};
    XFORMOBJ identity{};
    LineAttributes la;
    MakeLineAttributes(la, stroke, offer.styleUnit);
    if (!offer.strokePath(pso, path.get(), clip.get(), &identity, &brush, &brushOrigin, &la.attrs, kCopyPenMix))
        DrawStroke(stroke, band);
}

}  // namespace

StrokeOffer MakeStrokeOffer(PFN_DrvStrokePath strokePath, FLONG hooks, const GDIINFO& gdiInfo,
                            const DEVINFO& devInfo, bool banded) {
    StrokeOffer offer;
    offer.strokePath = (hooks & HOOK_STROKEPATH) != 0 ? strokePath : nullptr;
    offer.beziers = (devInfo.flGraphicsCaps & GCAPS_BEZIERS) != 0;
    offer.banded = banded;
    // A style unit is denStyleStep / xStyleStep pixels.
    if (gdiInfo.xStyleStep > 0 && gdiInfo.denStyleStep > 0)
        offer.styleUnit = static_cast<double>(gdiInfo.denStyleStep) / gdiInfo.xStyleStep;
    return offer;
}

void OfferStrokes(const StrokeOffer& offer, std::span<const ThinStroke> strokes, SURFOBJ* pso, const BandTarget& band) {
    if (band.rows <= 0) return;
    for (const ThinStroke& stroke : strokes) OfferStroke(offer, stroke, pso, band);
}

}  // namespace orvale::printhost
