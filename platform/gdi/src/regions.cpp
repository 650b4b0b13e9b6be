// Rectangular regions (lists of disjoint rectangles), their combination,
// and the clipping calls of a DC.
#include "dc.h"

#include <algorithm>

namespace orvale::gdi {

// Does region arithmetic on lists of disjoint rectangles whose right and bottom edges are
// exclusive, and applies it to region objects and to the clip of a DC. Region calls look up the
// object, compute a new list and store it back; clip calls first convert logical coordinates to
// device units where needed. The helpers drop empty rectangles, so an empty list means an empty
// region, and the region type follows from the list's length. For a DC, hasClip separates an empty
// clip, where nothing shows, from no clip at all.
RECT Normalized(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give the zero RECT: {0,0,10,10} and {20,20,30,30} would
    // otherwise yield left 20 and right 10.
    return IsEmpty(r) ? RECT{} : r;
}

RectList Intersect(const RectList& list, const RECT& r) {
    RectList out;
    for (const RECT& item : list) {
        RECT i = Intersect(item, r);
        if (!IsEmpty(i)) out.push_back(i);
    }
    return out;
}

// Cuts r out of each rectangle, leaving up to four disjoint pieces. Those above and below the cut
// take the full width, those beside it only the height of the cut. {0,0,10,10} minus {2,3,5,7}
// gives {0,0,10,3}, {0,7,10,10}, {0,3,2,7} and {5,3,10,7}.
RectList Subtract(const RectList& list, const RECT& r) {
    RectList out;
    for (const RECT& a : list) {
        RECT i = Intersect(a, r);
        if (IsEmpty(i)) {
            out.push_back(a);
            continue;
        }
        if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
        if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
        if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
        if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
    }
    return out;
}

namespace {

bool Contains(const RectList& list, LONG x, LONG y) {
    for (const RECT& r : list)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Every mode yields false when both inputs are false, so area outside both regions is never
// selected.
bool Selected(bool inA, bool inB, int mode) {
    switch (mode) {
        case RGN_AND: return inA && inB;
        case RGN_OR: return inA || inB;
        case RGN_XOR: return inA != inB;
        case RGN_DIFF: return inA && !inB;
        default: return inA;  // RGN_COPY
    }
}

}  // namespace

// Cuts the plane into a grid at every edge of both lists. No edge crosses a cell, so testing its
// top left corner decides the whole cell. For {0,0,10,10} XOR {5,0,15,10} the x edges are 0, 5,
// 10, 15; the middle cell lies in both and drops out, leaving {0,0,5,10} and {10,0,15,10}.
RectList Combine(const RectList& a, const RectList& b, int mode) {
    std::vector<LONG> xs, ys;
    for (const auto* list : {&a, &b})
        for (const RECT& r : *list) {
            xs.insert(xs.end(), {r.left, r.right});
            ys.insert(ys.end(), {r.top, r.bottom});
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RectList out;
    // Written as j + 1 < size because size - 1 would wrap around for two empty inputs.
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        // Spans of this band, merged left to right.
        RectList band;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            if (!Selected(Contains(a, xs[i], ys[j]), Contains(b, xs[i], ys[j]), mode)) continue;
            if (!band.empty() && band.back().right == xs[i])
                band.back().right = xs[i + 1];
            else
                band.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
        }
        // A band equal to the one above extends it downwards.
        bool merged = false;
        // Bands are produced top to bottom, so the rectangles ending at ys[j] sit together at the
        // tail of out. If their count and their left and right edges match this band, they are
        // stretched instead: {0,0,10,5} OR {0,5,10,10} becomes the single {0,0,10,10}, which
        // counts as a simple region.
        if (!band.empty() && !out.empty()) {
            std::size_t count = 0;
            auto first = out.end();
            for (auto it = out.begin(); it != out.end(); ++it)
                if (it->bottom == ys[j]) {
                    if (first == out.end()) first = it;
                    ++count;
                }
            if (count == band.size() && first + static_cast<std::ptrdiff_t>(count) == out.end()) {
                merged = std::equal(band.begin(), band.end(), first, [](const RECT& n, const RECT& o) {
                    return n.left == o.left && n.right == o.right;
                });
                if (merged)
                    for (auto it = first; it != out.end(); ++it) it->bottom = ys[j + 1];
            }
        }
        if (!merged) out.insert(out.end(), band.begin(), band.end());
    }
    return out;
}

RECT Bounds(const RectList& list) {
    // An empty list has no front element to start from, so it gets the zero RECT.
    if (list.empty()) return RECT{};
    RECT b = list.front();
    for (const RECT& r : list) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

RectList Offset(RectList list, int x, int y) {
    for (RECT& r : list) {
        r.left += x;
        r.right += x;
        r.top += y;
        r.bottom += y;
    }
    return list;
}

namespace {

int RegionType(const RectList& list) {
    return list.empty() ? NULLREGION : list.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The DC's clip in device coordinates; without a clip region, the whole
// drawable area.
RectList DeviceClip(const DeviceContext& dc) {
    // A stored clip is already in device units. Otherwise the area is built in bitmap pixels and
    // shifted by the origin: a 100 x 80 bitmap with origin (10, 20) gives {-10,-20,90,60}.
    if (dc.state.hasClip) return dc.state.clip;
    const Bitmap& b = *dc.state.bitmap;
    RECT area{0, 0, b.width, b.height};
    if (dc.surface) area = Intersect(area, dc.surfaceClip);
    area.left -= dc.origin.x;
    area.right -= dc.origin.x;
    area.top -= dc.origin.y;
    area.bottom -= dc.origin.y;
    return IsEmpty(area) ? RectList{} : RectList{area};
}

// The mapping is a pure shift without scaling: with windowOrg.x 5 and viewportOrg.x 20, logical x
// 10 becomes 25.
RECT ToDevice(const DcState& s, RECT r) {
    r = Normalized(r);
    const int dx = s.viewportOrg.x - s.windowOrg.x;
    const int dy = s.viewportOrg.y - s.windowOrg.y;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace
}  // namespace orvale::gdi

using namespace orvale::gdi;

extern "C" {

// The corners may come in any order. A rectangle without area still gives a valid handle, to an
// empty region.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    auto region = std::make_shared<Region>();
    RECT r = Normalized(RECT{x1, y1, x2, y2});
    if (!IsEmpty(r)) region->rects.push_back(r);
    return static_cast<HRGN>(AddObject(region));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (lprect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    auto region = FindRegion(hrgn);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RECT r = Normalized(RECT{left, top, right, bottom});
    region->rects = IsEmpty(r) ? RectList{} : RectList{r};
    return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    auto dst = FindRegion(hrgnDst);
    auto a = FindRegion(hrgnSrc1);
    // RGN_COPY ignores the second source; using a in its place lets the null check below pass.
    auto b = iMode == RGN_COPY ? a : FindRegion(hrgnSrc2);
    if (!dst || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The result is built apart from the inputs, so the destination may also be one of the
    // sources.
    RectList result = iMode == RGN_COPY ? a->rects : Combine(a->rects, b->rects, iMode);
    dst->rects = std::move(result);
    return RegionType(dst->rects);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    auto region = FindRegion(hrgn);
    if (!region) return ERROR;
    region->rects = Offset(std::move(region->rects), x, y);
    return RegionType(region->rects);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    auto region = FindRegion(hrgn);
    if (!region || lprc == nullptr) return ERROR;
    *lprc = Bounds(region->rects);
    return RegionType(region->rects);
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    auto region = FindRegion(hrgn);
    if (!region) return FALSE;
    for (const RECT& r : region->rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
    return FALSE;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    auto region = FindRegion(hrgn);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The rectangles are disjoint, so no pixel is filled twice. If one fill fails, those before it
    // stay painted.
    for (const RECT& r : region->rects)
        if (!FillRect(hdc, &r, hbr)) return FALSE;
    return TRUE;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    auto dc = RequireDC(hdc);
    if (!dc) return ERROR;
    // A null region removes the clip, and DeviceClip falls back to the whole drawable area. An
    // empty region, by contrast, leaves hasClip set with nothing visible.
    if (hrgn == nullptr) {
        dc->state.hasClip = false;
        dc->state.clip.clear();
        return SIMPLEREGION;
    }
    auto region = FindRegion(hrgn);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // Region coordinates are device units; the DC keeps a copy.
    dc->state.hasClip = true;
    dc->state.clip = region->rects;
    return RegionType(dc->state.clip);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = RequireDC(hdc);
    if (!dc) return ERROR;
    RECT r = ToDevice(dc->state, RECT{left, top, right, bottom});
    // DeviceClip reads hasClip, so the flag must be set only afterwards. Set earlier on a DC
    // without a clip, it would make DeviceClip return the unused stored list instead of the
    // drawable area.
    dc->state.clip = Intersect(DeviceClip(*dc), r);
    dc->state.hasClip = true;
    return RegionType(dc->state.clip);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = RequireDC(hdc);
    if (!dc) return ERROR;
    RECT r = ToDevice(dc->state, RECT{left, top, right, bottom});
    // On a DC without a clip this cuts from the drawable area: excluding {0,0,100,20} from a 100 x
    // 100 bitmap at origin 0 leaves {0,20,100,100}, a simple region.
    dc->state.clip = Subtract(DeviceClip(*dc), r);
    dc->state.hasClip = true;
    return RegionType(dc->state.clip);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    auto dc = RequireDC(hdc);
    if (!dc || lprect == nullptr) return ERROR;
    RectList clip = DeviceClip(*dc);
    RECT b = Bounds(clip);
    const DcState& s = dc->state;
    // The same shift as in ToDevice, subtracted below to bring the box back to logical units.
    const int dx = s.viewportOrg.x - s.windowOrg.x;
    const int dy = s.viewportOrg.y - s.windowOrg.y;
    *lprect = RECT{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
    return RegionType(clip);
}

}  // extern "C"
