// CLIPOBJ: trivial, one rectangle, or a region of rectangles.
#include "path_state.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>

namespace orvale::platform {

using engine::ClipObject;

namespace {

// The caller gets the address of co, the first member of a heap ClipObject, and DeleteClipObject
// casts it back to free the whole object. The assertion on the offset guards that cast.
CLIPOBJ* Make(BYTE complexity, RECTL bounds, std::vector<RECTL> rects) {
    auto clip = std::make_unique<ClipObject>();
    static_assert(offsetof(ClipObject, co) == 0);
    clip->co.rclBounds = bounds;
    clip->co.iDComplexity = complexity;
    clip->co.iFComplexity = complexity == DC_TRIVIAL ? 0 : (complexity == DC_RECT ? 1 : 2);  // FC_RECT, FC_COMPLEX
    clip->rects = std::move(rects);
    return &clip.release()->co;
}

// Half-open on both axes: with left 0 and right 10, x = 9 is inside and x = 10 is not, so
// rectangles that share an edge never share a pixel.
bool Inside(const RECTL& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

CLIPOBJ* CreateTrivialClip(RECTL bounds) { return Make(DC_TRIVIAL, bounds, {}); }

CLIPOBJ* CreateRectClip(RECTL rect) { return Make(DC_RECT, rect, {rect}); }

CLIPOBJ* CreateRegionClip(const std::vector<RECTL>& rects) {
    constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
    // Starts inside out so that the first rectangle replaces all four sides. {0, 0, 10, 10} and
    // {20, 5, 30, 15} give {0, 0, 30, 15}.
    RECTL bounds{kMax, kMax, kMin, kMin};
    for (const RECTL& r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    // Without rectangles the inside-out start values would remain. The clip is still DC_COMPLEX,
    // so it shows no pixel, whereas a null clip shows all.
    if (rects.empty()) bounds = {0, 0, 0, 0};
    return Make(DC_COMPLEX, bounds, rects);
}

void DeleteClipObject(CLIPOBJ* pco) { delete reinterpret_cast<ClipObject*>(pco); }

bool ClipContains(const CLIPOBJ* pco, LONG x, LONG y) {
    if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) return true;
    const auto& rects = engine::Clip(pco)->rects;
    // The rectangles decide, not rclBounds, which also covers the gaps between them.
    return std::any_of(rects.begin(), rects.end(), [&](const RECTL& r) { return Inside(r, x, y); });
}

}  // namespace orvale::platform
