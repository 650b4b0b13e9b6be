// Paths, clip objects and brushes as GDI builds them before it calls a
// driver's drawing functions. For the print host, which plays GDI's part,
// and for tests that call DrvStrokePath directly.
#pragma once

#include "winddi.h"

#include <memory>
#include <vector>

namespace orvale::platform {

// One subpath. A closed figure is given as GDI hands it: its first point is
// not repeated at the end; the last piece carries PD_CLOSEFIGURE.
struct PathFigure {
    std::vector<POINTFIX> points;
    bool closed = false;
    bool beziers = false;
};

ORV_PLATFORM_API PATHOBJ* CreatePathObject(const std::vector<PathFigure>& figures);
ORV_PLATFORM_API void DeletePathObject(PATHOBJ* ppo);

struct PathObjectDeleter {
    void operator()(PATHOBJ* ppo) const { DeletePathObject(ppo); }
};
using PathObjectPtr = std::unique_ptr<PATHOBJ, PathObjectDeleter>;

inline PathObjectPtr MakePath(const std::vector<PathFigure>& figures) {
    return PathObjectPtr(CreatePathObject(figures));
}

// Clip objects in surface pixels; rectangles include left and top and
// exclude right and bottom. DC_TRIVIAL clips nothing (its bounds are those
// given); DC_RECT is the one rectangle; DC_COMPLEX the union of the
// rectangles, with their bounding box as rclBounds.
ORV_PLATFORM_API CLIPOBJ* CreateTrivialClip(RECTL bounds);
ORV_PLATFORM_API CLIPOBJ* CreateRectClip(RECTL rect);
ORV_PLATFORM_API CLIPOBJ* CreateRegionClip(const std::vector<RECTL>& rects);
ORV_PLATFORM_API void DeleteClipObject(CLIPOBJ* pco);
// Whether pixel (x, y) is visible through the clip.
ORV_PLATFORM_API bool ClipContains(const CLIPOBJ* pco, LONG x, LONG y);

struct ClipObjectDeleter {
    void operator()(CLIPOBJ* pco) const { DeleteClipObject(pco); }
};
using ClipObjectPtr = std::unique_ptr<CLIPOBJ, ClipObjectDeleter>;

}  // namespace orvale::platform
