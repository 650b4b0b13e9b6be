// Clipped-line enumeration: each line of a path with its unclipped end
// points and the runs of its pixels, along the major axis, that the clip
// lets through. A line whose runs do not fit the caller's buffer is handed
// out again with the next runs.
#include "path_state.h"

#include <windows.h>

#include <cstdlib>

using orvale::platform::engine::ClipLineState;
using orvale::platform::engine::Path;

namespace {

LONG Round(LONG v) { return ((v >> 3) + 1) >> 1; }

// The point t pixel steps along the major axis from a, as drivers compute
// it from a CLIPLINE.
POINTFIX Along(POINTFIX a, POINTFIX b, LONG t) {
    const LONG dx = b.x - a.x;
    const LONG dy = b.y - a.y;
    const LONG sx = dx < 0 ? -1 : 1;
    const LONG sy = dy < 0 ? -1 : 1;
    const LONG ax = std::abs(dx);
    const LONG ay = std::abs(dy);
    if (ax >= ay) {
        const LONG y = ax == 0 ? 0 : MulDiv(sy * 16 * t, ay, ax);
        return {a.x + sx * 16 * t, a.y + y};
    }
    return {a.x + MulDiv(sx * 16 * t, ax, ay), a.y + sy * 16 * t};
}

std::vector<RUN> VisibleRuns(POINTFIX a, POINTFIX b, const CLIPOBJ* pco) {
    const LONG major = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    const LONG steps = major / 16;
    std::vector<RUN> runs;
    bool open = false;
    for (LONG t = 0; t <= steps; ++t) {
        const POINTFIX p = Along(a, b, t);
        const bool visible = orvale::platform::ClipContains(pco, Round(p.x), Round(p.y));
        if (visible && !open) runs.push_back({t, t});
        if (visible) runs.back().iStop = t;
        open = visible;
    }
    return runs;
}

}  // namespace

VOID WINAPI PATHOBJ_vEnumStartClipLines(PATHOBJ* ppo, CLIPOBJ* pco, SURFOBJ*, LINEATTRS* pla) {
    if (ppo == nullptr) return;
    ClipLineState& state = Path(ppo)->clipLines;
    state = {};
    state.styleState = pla != nullptr ? pla->elStyleState.l : 0;
    for (const auto& figure : Path(ppo)->figures) {
        const auto& pts = figure.points;
        const std::size_t n = pts.size();
        for (std::size_t i = 0; i + 1 < n + (figure.closed && n > 2 ? 1 : 0); ++i) {
            const POINTFIX a = pts[i];
            const POINTFIX b = pts[(i + 1) % n];
            auto runs = VisibleRuns(a, b, pco);
            if (!runs.empty()) state.lines.push_back({a, b, std::move(runs)});
        }
    }
}

BOOL WINAPI PATHOBJ_bEnumClipLines(PATHOBJ* ppo, ULONG cb, CLIPLINE* pcl) {
    if (ppo == nullptr || pcl == nullptr || cb < sizeof(CLIPLINE)) return FALSE;
    ClipLineState& state = Path(ppo)->clipLines;
    const std::size_t room = (cb - offsetof(CLIPLINE, arun)) / sizeof(RUN);
    pcl->lStyleState = state.styleState;
    if (state.line >= state.lines.size()) {
        pcl->ptfxA = pcl->ptfxB = {0, 0};
        pcl->c = 0;
        return FALSE;
    }
    const auto& line = state.lines[state.line];
    pcl->ptfxA = line.a;
    pcl->ptfxB = line.b;
    ULONG c = 0;
    while (c < room && state.run < line.runs.size()) pcl->arun[c++] = line.runs[state.run++];
    pcl->c = c;
    if (state.run == line.runs.size()) {
        ++state.line;
        state.run = 0;
    }
    return state.line < state.lines.size() ? TRUE : FALSE;
}
