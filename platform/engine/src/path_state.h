// The engine's side of a PATHOBJ and a CLIPOBJ: the public structure first,
// then what the engine keeps to enumerate it.
#pragma once

#include "platform/engine_paths.h"

#include <cstddef>
#include <vector>

namespace orvale::platform::engine {

struct ClipObject {
    CLIPOBJ co{};
    std::vector<RECTL> rects;  // DC_RECT: one; DC_COMPLEX: the region
};

struct ClipLineState {
    struct Line {
        POINTFIX a;
        POINTFIX b;
        std::vector<RUN> runs;
    };
    std::vector<Line> lines;  // only lines with visible pixels
    std::size_t line = 0;
    std::size_t run = 0;
    LONG styleState = 0;
};

struct PathObject {
    PATHOBJ po{};
    std::vector<PathFigure> figures;
    // Piece enumeration.
    std::size_t figure = 0;
    std::size_t offset = 0;
    ClipLineState clipLines;
};

inline PathObject* Path(PATHOBJ* ppo) { return reinterpret_cast<PathObject*>(ppo); }
inline const ClipObject* Clip(const CLIPOBJ* pco) { return reinterpret_cast<const ClipObject*>(pco); }

unsigned PathPieceSize();

}  // namespace orvale::platform::engine
