// Clipped-line enumeration: each line of a path with its unclipped end
// points and the runs of its pixels, along the major axis, that the clip
// lets through. A line whose runs do not fit the caller's buffer is handed
// out again with the next runs.
#include "path_state.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

using orvale::platform::engine::ClipLineState;
using orvale::platform::engine::Path;

namespace {

using Wide = __int128;

// Rounding of a 28.4 value to a whole pixel, in 64 bits so that no value a
// line can reach overflows.
long long Round(long long v) { return ((v >> 3) + 1) >> 1; }

// MulDiv's rounding (half away from zero) without its 32-bit limits.
long long MulDivWide(long long number, long long numerator, long long denominator) {
    const Wide product = static_cast<Wide>(number) * numerator;
    const Wide magnitude = ((product < 0 ? -product : product) + denominator / 2) / denominator;
    return static_cast<long long>(product < 0 ? -magnitude : magnitude);
}

// A line from a to b stepped one pixel at a time along its major axis, as
// drivers step it from a CLIPLINE: P(t) = a + (sx 16 t, MulDiv(sy 16 t, |dy|,
// |dx|)) when x is the major axis.
struct Stepper {
    long long ax, ay, dx, dy;
    bool xMajor;
    long long steps;

    Stepper(POINTFIX a, POINTFIX b)
        : ax(a.x), ay(a.y), dx(static_cast<long long>(b.x) - a.x), dy(static_cast<long long>(b.y) - a.y),
          xMajor(std::llabs(dx) >= std::llabs(dy)), steps(std::max(std::llabs(dx), std::llabs(dy)) / 16) {}

    // The pixel (x when `horizontal`, else y) under step t.
    long long Pixel(long long t, bool horizontal) const {
        const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
        const long long along = (major < 0 ? -16 : 16) * t;
        const long long across =
            major == 0 ? 0 : MulDivWide((minor < 0 ? -16 : 16) * t, std::llabs(minor), std::llabs(major));
        const bool onMajor = horizontal == xMajor;
        return Round((horizontal ? ax : ay) + (onMajor ? along : across));
    }
};

// The first t in [0, steps + 1] for which `test` holds, `test` being false
// and then true along the line.
template <class Test>
long long FirstStep(long long steps, Test test) {
    long long low = 0, high = steps + 1;
    while (low < high) {
        const long long mid = low + (high - low) / 2;
        if (test(mid)) high = mid;
        else low = mid + 1;
    }
    return low;
}

// The steps [first, last] at which one coordinate lies in [low, high): each
// coordinate moves one way only along a line, so they are one interval.
std::pair<long long, long long> StepsWithin(const Stepper& line, bool horizontal, long long low, long long high) {
    const bool rising = line.Pixel(line.steps, horizontal) >= line.Pixel(0, horizontal);
    if (rising) {
        const long long first = FirstStep(line.steps, [&](long long t) { return line.Pixel(t, horizontal) >= low; });
        const long long past = FirstStep(line.steps, [&](long long t) { return line.Pixel(t, horizontal) >= high; });
        return {first, past - 1};
    }
    const long long first = FirstStep(line.steps, [&](long long t) { return line.Pixel(t, horizontal) < high; });
    const long long past = FirstStep(line.steps, [&](long long t) { return line.Pixel(t, horizontal) < low; });
    return {first, past - 1};
}

// The runs of steps whose pixel the clip lets through: the line is met
// with each rectangle of the clip directly, so the cost follows the clip,
// not the line's length in pixels.
std::vector<RUN> VisibleRuns(POINTFIX a, POINTFIX b, const CLIPOBJ* pco) {
    const Stepper line(a, b);
    std::vector<std::pair<long long, long long>> spans;
    if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
        spans.push_back({0, line.steps});
    } else {
        for (const RECTL& r : orvale::platform::engine::Clip(pco)->rects) {
            const auto xs = StepsWithin(line, true, r.left, r.right);
            const auto ys = StepsWithin(line, false, r.top, r.bottom);
            const long long first = std::max(xs.first, ys.first), last = std::min(xs.second, ys.second);
            if (first <= last) spans.push_back({first, last});
        }
        std::sort(spans.begin(), spans.end());
    }
    // Runs count steps in 32 bits: a line longer than that is cut there.
    constexpr long long kMostSteps = std::numeric_limits<LONG>::max();
    std::vector<RUN> runs;
    for (auto [first, last] : spans) {
        if (first > kMostSteps) break;
        last = std::min(last, kMostSteps);
        if (!runs.empty() && first <= static_cast<long long>(runs.back().iStop) + 1) {
            runs.back().iStop = std::max<LONG>(runs.back().iStop, static_cast<LONG>(last));
        } else {
            runs.push_back({static_cast<LONG>(first), static_cast<LONG>(last)});
        }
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
