// The vector record: one captured subpath in page coordinates with its own
// copies of the points, the brush and the line attributes, as the lists and
// trees of the colour buckets hold it.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <optional>
#include <vector>

namespace orvale::render {

inline constexpr LONG kUnmappedBucket = 20;
inline constexpr FLONG kClosedFlag = PD_CLOSEFIGURE;

// The three leading members of a BRUSHOBJ.
struct BrushCopy {
    ULONG iSolidColor;
    PVOID pvRbrush;
    FLONG flColorType;
};

// LINEATTRS with its own copy of the style array (the caller's array is
// gone by the time the page ends).
struct LineAttrsCopy {
    LINEATTRS Attributes{};
    std::vector<FLOAT_LONG> Style;

    bool Styled() const { return (Attributes.fl & LA_ALTERNATE) != 0 || (Attributes.cstyle != 0 && !Style.empty()); }
};

struct VectorRecord {
    POINTL Origin{0, 0};  // band offset at capture, device pixels
    FLONG Flags = 0;
    std::vector<POINTFIX> Points;
    POINTL BrushOrigin{0, 0};
    std::optional<BrushCopy> Brush;
    ULONG Mix = 0;  // (background ROP3 << 8) | foreground ROP3
    std::optional<LineAttrsCopy> LineAttrs;
    // 28.4, page coordinates.
    LONG MinX = 0;
    LONG MinY = 0;
    LONG MaxX = 0;
    LONG MaxY = 0;
    LONG Bucket = kUnmappedBucket;
    // Whole device pixels, page coordinates; -1 until set.
    POINTL Start{-1, -1};
    POINTL End{-1, -1};

    bool Closed() const { return (Flags & kClosedFlag) != 0; }
};

// Containment by bounding box, edges included: is `a` inside `b`?
inline bool BoxInside(const VectorRecord& a, const VectorRecord& b) {
    return a.MinX >= b.MinX && a.MinY >= b.MinY && a.MaxX <= b.MaxX && a.MaxY <= b.MaxY;
}

// 28.4 fixed point to whole units, rounding halves up.
constexpr LONG RoundFix(LONG value) { return ((value >> 3) + 1) >> 1; }

// Start := first point rounded plus origin; End := last point rounded plus
// origin, or the start for a closed record.
void SetEndpoints(VectorRecord& record);

}  // namespace orvale::render
