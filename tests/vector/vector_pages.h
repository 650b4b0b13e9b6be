// Pages of captured vectors for the ordering tests and benchmarks: glyph
// outlines (closed shapes with shapes inside), open segments on a lattice
// that meet end to end (so that chains join and distances tie), loose
// polylines, and paths far away from the rest.
#pragma once

#include "render/vector/vector_record.h"

#include <algorithm>
#include <random>
#include <vector>

using namespace orvale::render;

namespace orvale::test {

struct PageShape {
    LONG width = 5000;        // pixels
    LONG height = 6600;
    LONG lattice = 20;        // spacing of the segment lattice, pixels
    LONG bandHeight = 0;      // > 0: records carry band origins
    int closedPercent = 40;   // glyph outlines
    int segmentPercent = 40;  // lattice segments; the rest loose polylines
    int farPercent = 0;       // paths moved beyond `farAt` pixels
    LONG farAt = 0;
    bool fractions = false;   // points off the pixel grid
};

// A record as capture makes it: points relative to the band origin,
// page-coordinate bounds, endpoints.
inline VectorRecord MakeRecord(const std::vector<POINTFIX>& page, bool gdiClosed, LONG bandTop) {
    VectorRecord r;
    r.Origin = {0, bandTop};
    r.Flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | (gdiClosed ? PD_CLOSEFIGURE : 0);
    for (const POINTFIX& p : page) r.Points.push_back({p.x, p.y - bandTop * 16});
    if (r.Points.front().x == r.Points.back().x && r.Points.front().y == r.Points.back().y) r.Flags |= PD_CLOSEFIGURE;
    r.MinX = r.MaxX = page.front().x;
    r.MinY = r.MaxY = page.front().y;
    for (const POINTFIX& p : page) {
        r.MinX = std::min(r.MinX, p.x);
        r.MaxX = std::max(r.MaxX, p.x);
        r.MinY = std::min(r.MinY, p.y);
        r.MaxY = std::max(r.MaxY, p.y);
    }
    SetEndpoints(r);
    return r;
}

inline std::vector<POINTFIX> Square(LONG x, LONG y, LONG size) {
    return {{x * 16, y * 16}, {(x + size) * 16, y * 16}, {(x + size) * 16, (y + size) * 16}, {x * 16, (y + size) * 16}};
}

inline std::vector<VectorRecord> MakePage(unsigned seed, std::size_t count, const PageShape& shape) {
    std::mt19937 rng(seed);
    auto uniform = [&](LONG lo, LONG hi) { return std::uniform_int_distribution<LONG>(lo, hi)(rng); };
    std::vector<VectorRecord> page;
    auto bandOf = [&](LONG y) { return shape.bandHeight > 0 ? (y / shape.bandHeight) * shape.bandHeight : 0; };
    auto far = [&](std::vector<POINTFIX>& pts) {
        if (shape.farPercent > 0 && uniform(0, 99) < shape.farPercent)
            for (POINTFIX& p : pts) p.x += shape.farAt * 16;
    };
    while (page.size() < count) {
        const int kind = uniform(0, 99);
        if (kind < shape.closedPercent) {
            // An outline, sometimes with one or two shapes inside, captured
            // inner first or outer first.
            const LONG size = uniform(8, 60);
            const LONG x = uniform(0, shape.width - size - 1), y = uniform(0, shape.height - size - 1);
            std::vector<std::vector<POINTFIX>> shapes{Square(x, y, size)};
            const int inner = uniform(0, 2);
            for (int i = 0; i < inner && size > 12; ++i) {
                const LONG s = uniform(2, size / 2 - 2);
                shapes.push_back(Square(x + uniform(1, size - s - 1), y + uniform(1, size - s - 1), s));
            }
            if (uniform(0, 1)) std::reverse(shapes.begin(), shapes.end());
            for (auto& s : shapes) {
                far(s);
                const bool repeatFirst = uniform(0, 3) == 0;  // closed by a repeated first point
                if (repeatFirst) s.push_back(s.front());
                page.push_back(MakeRecord(s, !repeatFirst, bandOf(s.front().y / 16)));
            }
        } else if (kind < shape.closedPercent + shape.segmentPercent) {
            const LONG cols = shape.width / shape.lattice, rows = shape.height / shape.lattice;
            const LONG cx = uniform(0, cols - 2), cy = uniform(0, rows - 2);
            const LONG dx = uniform(0, 1), dy = dx ? uniform(-1, 1) : 1;
            std::vector<POINTFIX> s{{cx * shape.lattice * 16, cy * shape.lattice * 16},
                                    {(cx + dx) * shape.lattice * 16, (cy + dy) * shape.lattice * 16}};
            if (s[1].y < 0) s[1].y = 0;
            if (uniform(0, 1)) std::swap(s[0], s[1]);
            if (shape.fractions) {
                s[0].x += uniform(-7, 7);
                s[1].y += uniform(-7, 7);
            }
            far(s);
            page.push_back(MakeRecord(s, false, bandOf(s.front().y / 16)));
        } else {
            std::vector<POINTFIX> s;
            LONG x = uniform(0, shape.width - 1), y = uniform(0, shape.height - 1);
            const int n = uniform(2, 5);
            for (int i = 0; i < n; ++i) {
                s.push_back({x * 16 + (shape.fractions ? uniform(0, 15) : 0), y * 16});
                x = std::clamp<LONG>(x + uniform(-40, 40), 0, shape.width - 1);
                y = std::clamp<LONG>(y + uniform(-40, 40), 0, shape.height - 1);
            }
            far(s);
            page.push_back(MakeRecord(s, false, bandOf(s.front().y / 16)));
        }
    }
    page.resize(count);
    return page;
}

}  // namespace orvale::test
