// Strokes the host draws itself: the figures of a stroke as one-pixel lines
// in the band surface, clipped to the band and the stroke's clip, with the
// stroke's dashes; and the figure helpers shared with the driver's path.
#include "platform/page_source.h"
#include "platform/strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvale::printhost {

namespace {

LONG RoundFix(FIX v) { return ((v >> 3) + 1) >> 1; }

FIX ToFix(double pixels) { return static_cast<FIX>(std::lround(pixels * 16.0)); }

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

RECTL Intersect(const RECTL& a, const RECTL& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Whether each pixel along a figure is on: solid, every other pixel, or a
// dash pattern in pixels starting `phase` pixels in. An odd-length pattern
// runs twice per cycle, its entries alternately dashes and gaps.
class LineStyle {
public:
    explicit LineStyle(const ThinStroke& stroke) {
        if (stroke.alternate) {
            pattern_ = {1, 1};
        } else {
            for (double d : stroke.dash) pattern_.push_back(std::max(d, 0.0));
            if (pattern_.size() % 2 == 1) pattern_.insert(pattern_.end(), pattern_.begin(), pattern_.end());
        }
        for (double d : pattern_) period_ += d;
        if (period_ <= 0) pattern_.clear();
        phase_ = stroke.alternate || pattern_.empty() ? 0 : stroke.dashPhase;
    }

    void Restart() { position_ = phase_; }

    bool On() const {
        if (pattern_.empty()) return true;
        double at = std::fmod(position_, period_);
        if (at < 0) at += period_;
        for (std::size_t i = 0; i < pattern_.size(); ++i) {
            if (at < pattern_[i]) return i % 2 == 0;
            at -= pattern_[i];
        }
        return false;
    }

    void Step() { position_ += 1; }

private:
    std::vector<double> pattern_;
    double period_ = 0;
    double phase_ = 0;
    double position_ = 0;
};

class Painter {
public:
    Painter(const ThinStroke& stroke, const BandTarget& band)
        : band_(band), clip_(StrokeClip(stroke, {0, band.top, band.width, band.top + band.rows})),
          rgb_{GetRValue(stroke.color), GetGValue(stroke.color), GetBValue(stroke.color)} {}

    bool Visible() const { return !clip_.empty(); }

    void Plot(LONG x, LONG y) const {
        for (const RECTL& r : clip_) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                std::copy_n(rgb_, 3, band_.Pixel(x, y));
                return;
            }
        }
    }

private:
    const BandTarget& band_;
    std::vector<RECTL> clip_;
    BYTE rgb_[3];
};

// Bresenham from a to b, without b itself, so that the lines of a figure
// meet without a pixel drawn twice and the dashes run on across them.
void DrawLine(const Painter& painter, LineStyle& style, POINTL a, POINTL b) {
    const LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const LONG sx = b.x < a.x ? -1 : 1, sy = b.y < a.y ? -1 : 1;
    const LONG steps = std::max(dx, dy);
    LONG x = a.x, y = a.y;
    LONG error = (dx >= dy ? dx : dy) / 2;
    for (LONG i = 0; i < steps; ++i) {
        if (style.On()) painter.Plot(x, y);
        style.Step();
        if (dx >= dy) {
            x += sx;
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
            }
        } else {
            y += sy;
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
}

}  // namespace

PathFigure MakeFigure(const std::vector<PixelPoint>& points, bool closed) {
    PathFigure figure;
    figure.closed = closed;
    for (const PixelPoint& p : points) figure.points.push_back({ToFix(p.x), ToFix(p.y)});
    return figure;
}

PathFigure FlattenFigure(const PathFigure& figure) {
    if (!figure.beziers || figure.points.empty()) return figure;
    PathFigure flat;
    flat.closed = figure.closed;
    const auto& p = figure.points;
    flat.points.push_back(p.front());
    std::size_t i = 1;
    for (; i + 2 < p.size(); i += 3) {
        const POINTFIX q[4] = {p[i - 1], p[i], p[i + 1], p[i + 2]};
        // About one line per two pixels of the control polygon.
        double length = 0;
        for (int k = 0; k < 3; ++k) length += std::hypot(q[k + 1].x - q[k].x, q[k + 1].y - q[k].y) / 16.0;
        const int steps = std::clamp(static_cast<int>(std::ceil(length / 2)), 1, 1024);
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps, u = 1 - t;
            const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
            double x = 0, y = 0;
            for (int k = 0; k < 4; ++k) {
                x += w[k] * q[k].x;
                y += w[k] * q[k].y;
            }
            flat.points.push_back(s == steps ? q[3] : POINTFIX{static_cast<FIX>(std::lround(x)),
                                                               static_cast<FIX>(std::lround(y))});
        }
    }
    // Points that make no whole curve are joined by lines.
    for (; i < p.size(); ++i) flat.points.push_back(p[i]);
    return flat;
}

std::vector<RECTL> StrokeClip(const ThinStroke& stroke, RECTL area) {
    std::vector<RECTL> rects;
    if (!stroke.clipRegion.empty()) {
        rects = stroke.clipRegion;
    } else {
        rects.push_back(stroke.clip.value_or(area));
    }
    std::vector<RECTL> visible;
    for (RECTL r : rects) {
        if (stroke.clip) r = Intersect(r, *stroke.clip);
        r = Intersect(r, area);
        if (!Empty(r)) visible.push_back(r);
    }
    return visible;
}

void DrawStroke(const ThinStroke& stroke, const BandTarget& band) {
    if (band.rows <= 0 || band.width <= 0) return;
    const Painter painter(stroke, band);
    if (!painter.Visible()) return;
    LineStyle style(stroke);
    for (const PathFigure& source : stroke.figures) {
        const PathFigure figure = FlattenFigure(source);
        const auto& pts = figure.points;
        if (pts.size() < 2) continue;
        style.Restart();
        auto pixel = [](const POINTFIX& p) { return POINTL{RoundFix(p.x), RoundFix(p.y)}; };
        for (std::size_t i = 1; i < pts.size(); ++i) DrawLine(painter, style, pixel(pts[i - 1]), pixel(pts[i]));
        if (figure.closed) DrawLine(painter, style, pixel(pts.back()), pixel(pts.front()));
    }
}

}  // namespace orvale::printhost
