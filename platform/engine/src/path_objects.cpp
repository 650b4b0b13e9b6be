// PATHOBJ: subpaths of POINTFIX points handed out in pieces, with their
// PATHDATA flags, and the path bounds.
#include "engine_state.h"
#include "path_state.h"
#include "platform_test/engine_control.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace orvale::platform {

using engine::PathObject;

// The figures are copied, so the caller's vector need not outlive the path. The result is the
// address of the first member of a PathObject and has to go back through DeletePathObject.
PATHOBJ* CreatePathObject(const std::vector<PathFigure>& figures) {
    auto path = std::make_unique<PathObject>();
    static_assert(offsetof(PathObject, po) == 0);
    path->figures = figures;
    ULONG lines = 0;
    for (const PathFigure& f : figures) {
        if (f.beziers) path->po.fl |= PO_BEZIERS;
        // A closed figure has one more line, back to its first point: four points count 3 when
        // open and 4 when closed. The test for empty keeps size() - 1 from wrapping.
        if (!f.points.empty()) lines += static_cast<ULONG>(f.points.size() - 1 + (f.closed ? 1 : 0));
    }
    path->po.cCurves = lines;
    return &path.release()->po;
}

void DeletePathObject(PATHOBJ* ppo) { delete engine::Path(ppo); }


}  // namespace orvale::platform

namespace orvale::platform::engine {

// Takes the engine lock, which is not recursive, so it must not be called with that lock held.
unsigned PathPieceSize() {
    State& s = Engine();
    std::lock_guard guard(s.lock);
    return s.pathPieceSize;
}

}  // namespace orvale::platform::engine

namespace orvale::platform {

void SetPathPieceSize(unsigned points) {
    engine::State& s = engine::Engine();
    std::lock_guard guard(s.lock);
    s.pathPieceSize = points;
}

}  // namespace orvale::platform

using orvale::platform::engine::Path;
using orvale::platform::engine::PathObject;

// The position is kept in the path itself, so a path has one enumeration at a time, and a finished
// one yields nothing more until it is restarted here.
VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo) {
    if (ppo == nullptr) return;
    Path(ppo)->figure = 0;
    Path(ppo)->offset = 0;
}

BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
    if (ppo == nullptr || ppd == nullptr) return FALSE;
    PathObject& path = *Path(ppo);
    // Figures without points carry nothing to hand out.
    while (path.figure < path.figures.size() && path.figures[path.figure].points.empty()) ++path.figure;
    if (path.figure >= path.figures.size()) {
        *ppd = {0, 0, nullptr};
        return FALSE;
    }
    auto& figure = path.figures[path.figure];
    const std::size_t size = figure.points.size();
    const unsigned piece = orvale::platform::engine::PathPieceSize();
    // The last piece of a figure may be shorter: 7 points with a piece size of 3 go out as 3, 3
    // and 1. A piece never spans two figures.
    const std::size_t count = piece == 0 ? size - path.offset : std::min<std::size_t>(piece, size - path.offset);
    FLONG flags = 0;
    if (path.offset == 0) flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
    if (figure.beziers) flags |= PD_BEZIERS;
    // Points into the path's own storage, so the piece is valid only while the path lives, and
    // writing through it changes the path.
    ppd->pptfx = figure.points.data() + path.offset;
    ppd->count = static_cast<ULONG>(count);
    path.offset += count;
    // The end flags go on the piece that uses up the figure; when a figure fits in one piece, that
    // piece has the begin flags as well.
    if (path.offset == size) {
        flags |= PD_ENDSUBPATH;
        if (figure.closed) flags |= PD_CLOSEFIGURE;
        ++path.figure;
        path.offset = 0;
    }
    ppd->flags = flags;
    // Looks past empty figures so that FALSE already comes with the last piece that has points. A
    // caller must therefore draw the piece it received before it acts on the result.
    std::size_t next = path.figure;
    while (next < path.figures.size() && path.figures[next].points.empty()) ++next;
    return next < path.figures.size() ? TRUE : FALSE;
}

// Takes in every stored point, Bezier control points included, so the box can be larger than the
// curve. Unlike a clip rectangle, its right and bottom are the largest coordinates themselves. The
// enumeration position is not touched.
VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
    if (ppo == nullptr || prectfx == nullptr) return;
    constexpr FIX kMax = std::numeric_limits<FIX>::max(), kMin = std::numeric_limits<FIX>::min();
    RECTFX r{kMax, kMax, kMin, kMin};
    bool any = false;
    for (const auto& f : Path(ppo)->figures) {
        for (const POINTFIX& p : f.points) {
            r.xLeft = std::min(r.xLeft, p.x);
            r.yTop = std::min(r.yTop, p.y);
            r.xRight = std::max(r.xRight, p.x);
            r.yBottom = std::max(r.yBottom, p.y);
            any = true;
        }
    }
    *prectfx = any ? r : RECTFX{0, 0, 0, 0};
}

PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
    // Realisation goes through the driver's DrvRealizeBrush; a driver that
    // does not hook it never has a realised brush.
    return pbo == nullptr ? nullptr : pbo->pvRbrush;
}
