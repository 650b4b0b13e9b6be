// The stamp outline: the last closed stroke of the strokes without a
// colour-map entry limits the stamp to its inside. Its edges give the
// crossings of each row; the stroke itself is not engraved as a vector.
#include "render/stamp/stamp.h"

#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"

#include <algorithm>
#include <iterator>

namespace orvale::render {

namespace {

bool SamePoint(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

// A stroke that returns to its first point, or a figure that GDI closed
// (PD_CLOSEFIGURE, its first point not repeated at the end).
bool IsClosedStroke(const VectorRecord& record) {
    if (record.Points.empty()) return false;
    return record.Closed() || SamePoint(record.Points.front(), record.Points.back());
}

POINTL PixelOf(const VectorRecord& record, const POINTFIX& point) {
    return {record.Origin.x + RoundFix(point.x), record.Origin.y + RoundFix(point.y)};
}

// Edges between consecutive points in whole pixels, smaller y first, and
// the closing edge of a figure whose first point is not repeated; level
// edges cross no row and are left out.
bool KeepEdges(StampPageState& stamp, const VectorRecord& record) {
    const std::vector<POINTFIX>& points = record.Points;
    const std::size_t n = points.size();
    const bool closing = n > 2 && !SamePoint(points.front(), points.back());
    const std::size_t most = n - 1 + (closing ? 1 : 0);
    auto* edges = most == 0 ? nullptr : static_cast<StampEdge*>(LocalAlloc(LMEM_FIXED, most * sizeof(StampEdge)));
    if (most != 0 && edges == nullptr) return false;
    LONG count = 0;
    for (std::size_t i = 0; i < most; ++i) {
        POINTL a = PixelOf(record, points[i]);
        POINTL b = PixelOf(record, points[(i + 1) % n]);
        if (a.y == b.y) continue;
        if (b.y < a.y) std::swap(a, b);
        edges[count++] = {a.x, a.y, b.x, b.y};
    }
    stamp.pEdges = edges;
    stamp.EdgeCount = count;
    return true;
}

}  // namespace

void BuildStampOutline(DeviceInstance& instance) {
    VectorStore* store = instance.Buckets.pStore;
    if (store == nullptr) return;
    VectorList& list = store->Lists[kUnmappedBucket];
    const auto found = std::find_if(list.rbegin(), list.rend(), IsClosedStroke);
    if (found == list.rend()) return;

    StampPageState& stamp = instance.Stamp;
    if (stamp.pEdges != nullptr) LocalFree(stamp.pEdges);
    stamp.pEdges = nullptr;
    stamp.EdgeCount = 0;
    if (!KeepEdges(stamp, *found)) {
        // Without its edges the outline would limit the stamp to nothing.
        MarkJobFailed(instance, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    stamp.OutlineMinX = RoundFix(found->MinX);
    stamp.OutlineMinY = RoundFix(found->MinY);
    stamp.OutlineMaxX = RoundFix(found->MaxX);
    stamp.OutlineMaxY = RoundFix(found->MaxY);
    stamp.OutlineBuilt = 1;
    list.erase(std::next(found).base());

    if (instance.Record.JobType != kJobVector) {
        const BoundingBox box{stamp.OutlineMinX, stamp.OutlineMinY, stamp.OutlineMaxX, stamp.OutlineMaxY};
        instance.VectorBox = box;
        instance.RasterBox = box;
    }
}

}  // namespace orvale::render
