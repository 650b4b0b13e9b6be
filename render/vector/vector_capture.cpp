// DrvStrokePath: the only drawing call the driver hooks. Strokes become
// vector records; nothing reaches the job stream before the page end.
#include "render/vector/vector_capture.h"

#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"

#include <algorithm>
#include <cstdlib>

namespace orvale::render {

namespace {

struct Piece {
    FLONG flags;
    std::vector<POINTFIX> points;
};

std::vector<Piece> EnumeratePath(PATHOBJ* ppo) {
    std::vector<Piece> pieces;
    PATHOBJ_vEnumStart(ppo);
    BOOL more = TRUE;
    while (more) {
        PATHDATA data{};
        more = PATHOBJ_bEnum(ppo, &data);
        if (data.count == 0 && data.flags == 0) continue;
        pieces.push_back({data.flags, std::vector<POINTFIX>(data.pptfx, data.pptfx + data.count)});
    }
    return pieces;
}

bool Stopped(const DeviceInstance& instance) { return JobHasFailed(instance) || instance.Record.UpdateFirmware != 0; }

bool OptimizeOrder(const JobRecord& r) {
    return r.VectorSortingOff == 0 && r.VectorSortMode == kSortOptimize && r.RasterStamp == 0;
}

std::optional<BrushCopy> CopyBrush(const BRUSHOBJ* pbo) {
    if (pbo == nullptr) return std::nullopt;
    return BrushCopy{pbo->iSolidColor, pbo->pvRbrush, pbo->flColorType};
}

std::optional<LineAttrsCopy> CopyLineAttrs(const LINEATTRS* la) {
    if (la == nullptr) return std::nullopt;
    LineAttrsCopy copy;
    copy.Attributes = *la;
    if (la->pstyle != nullptr && la->cstyle != 0) copy.Style.assign(la->pstyle, la->pstyle + la->cstyle);
    copy.Attributes.pstyle = nullptr;  // the copy's own array is Style
    return copy;
}

LONG BucketFor(DeviceInstance& instance, BRUSHOBJ* pbo) {
    return instance.Record.ColorMapping != 0 && pbo != nullptr ? StrokeBucket(instance, pbo) : kUnmappedBucket;
}

void ExtendVectorBox(DeviceInstance& instance, const VectorRecord& r) {
    BoundingBox& box = instance.VectorBox;
    box.MinX = std::min(box.MinX, RoundFix(r.MinX));
    box.MinY = std::min(box.MinY, RoundFix(r.MinY));
    box.MaxX = std::max(box.MaxX, RoundFix(r.MaxX));
    box.MaxY = std::max(box.MaxY, RoundFix(r.MaxY));
}

// Page coordinates in 28.4 of a clip rectangle given in band pixels.
struct FixRect {
    LONG left, top, right, bottom;
};

FixRect PageClip(const DeviceInstance& instance, const RECTL& r, POINTL origin) {
    FixRect rect{r.left * 16, (r.top + origin.y) * 16, r.right * 16, (r.bottom + origin.y) * 16};
    if (instance.Band.Banding) {
        rect.top = 0;
        if (r.bottom == instance.Band.BandHeight) rect.bottom = instance.Band.PageHeight * 16;
    }
    return rect;
}

bool PathInside(const std::vector<Piece>& pieces, const FixRect& rect, POINTL origin) {
    for (const Piece& piece : pieces) {
        for (const POINTFIX& p : piece.points) {
            const LONG x = p.x + origin.x * 16;
            const LONG y = p.y + origin.y * 16;
            if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
        }
    }
    return true;
}

bool InBand(const DeviceInstance& instance, LONG pageRow) {
    return pageRow >= instance.Band.BandTop && pageRow < instance.Band.BandTop + instance.Band.BandHeight;
}

// With banding a path is captured in one band only: the band of its first
// point top-down, of its bottom edge bottom-up.
bool CapturedInThisBand(const DeviceInstance& instance, PATHOBJ* ppo, const Piece& first, POINTL origin) {
    if (!instance.Band.Banding || (first.flags & PD_BEGINSUBPATH) == 0 || first.points.empty()) return true;
    if (!instance.Band.BottomUp) return InBand(instance, (first.points.front().y >> 4) + origin.y);
    RECTFX bounds{};
    PATHOBJ_vGetBounds(ppo, &bounds);
    return InBand(instance, RoundFix(bounds.yBottom + origin.y * 16));
}

void FinishSubpath(DeviceInstance& instance, VectorRecord record) {
    const POINTFIX& first = record.Points.front();
    const POINTFIX& last = record.Points.back();
    if (first.x == last.x && first.y == last.y) record.Flags |= kClosedFlag;
    record.MinX = record.MaxX = first.x;
    record.MinY = record.MaxY = first.y;
    for (const POINTFIX& p : record.Points) {
        record.MinX = std::min(record.MinX, p.x);
        record.MaxX = std::max(record.MaxX, p.x);
        record.MinY = std::min(record.MinY, p.y);
        record.MaxY = std::max(record.MaxY, p.y);
    }
    record.MinX += 16 * record.Origin.x;
    record.MaxX += 16 * record.Origin.x;
    record.MinY += 16 * record.Origin.y;
    record.MaxY += 16 * record.Origin.y;
    const JobRecord& r = instance.Record;
    if (r.CenterEngraving && !(r.RasterStamp && r.JobType != kJobVector)) ExtendVectorBox(instance, record);
    StoreRecord(instance, std::move(record));
}

// Strokes of mapped colours go to the colour buckets only where those are
// written: not in 3D or stamp pages, whose vectors are all bucket 20's.
bool BucketsByColour(const JobRecord& r) { return ColorMappingActive(r) && r.RasterStamp == 0 && r.Raster3D == 0; }

}  // namespace

ULONG MixCode(MIX mix) {
    auto rop3 = [](ULONG r2) -> ULONG {
        if (r2 < 1 || r2 > 16) return 0;
        return 5 * ((r2 - 1) % 4) + 80 * ((r2 - 1) / 4);
    };
    return (rop3((mix >> 8) & 0xFF) << 8) | rop3(mix & 0xFF);
}

LONG StrokeBucket(DeviceInstance& instance, BRUSHOBJ* pbo) {
    if (pbo == nullptr) return kUnmappedBucket;
    ULONG color = pbo->iSolidColor;
    if (color == 0xFFFFFFFF) {
        // The driver realises no brushes: such strokes match no entry.
        if (BRUSHOBJ_pvGetRbrush(pbo) == nullptr) return kUnmappedBucket;
    }
    const JobRecord& r = instance.Record;
    if (!BucketsByColour(r)) return kUnmappedBucket;
    for (LONG i = 0; i < r.ColorCount && i < kMaxColorCount; ++i) {
        const ColorMapEntry& e = r.ColorMap[i];
        if ((static_cast<ULONG>(e.Red) | static_cast<ULONG>(e.Green) << 8 | static_cast<ULONG>(e.Blue) << 16) == color)
            return i;
    }
    return kUnmappedBucket;
}

void StoreRecord(DeviceInstance& instance, VectorRecord record) {
    VectorStore* store = BucketStore(instance);
    if (store == nullptr) return;  // no room: the page goes on without it
    const JobRecord& r = instance.Record;
    const auto bucket = static_cast<std::size_t>(record.Bucket);
    if (OptimizeOrder(r)) {
        SetEndpoints(record);
        AddToTree(store->Trees[bucket], std::move(record));
    } else {
        InsertInList(store->Lists[bucket], std::move(record), r.VectorSortingOff == 0);
    }
}

int CaptureDirect(DeviceInstance& instance, POINTL origin, CLIPOBJ* pco, PATHOBJ* ppo, POINTL* pptlBrushOrg,
                  BRUSHOBJ* pbo, ULONG mixCode, LINEATTRS* plineattrs) {
    if (ppo == nullptr) return 1;
    const BYTE complexity = pco == nullptr ? DC_TRIVIAL : pco->iDComplexity;
    if (complexity == DC_COMPLEX) return 0;
    if (complexity == DC_RECT && plineattrs != nullptr &&
        ((plineattrs->fl & LA_ALTERNATE) != 0 || (plineattrs->cstyle != 0 && plineattrs->pstyle != nullptr)))
        return 0;
    const std::vector<Piece> pieces = EnumeratePath(ppo);
    if (complexity == DC_RECT && !PathInside(pieces, PageClip(instance, pco->rclBounds, origin), origin)) return 0;
    if (pieces.empty()) return 1;
    if (!CapturedInThisBand(instance, ppo, pieces.front(), origin)) return 1;

    const LONG bucket = BucketFor(instance, pbo);
    std::optional<VectorRecord> open;
    for (const Piece& piece : pieces) {
        if (Stopped(instance)) return 1;
        if (!open) {
            VectorRecord record;
            record.Origin = origin;
            if (pptlBrushOrg != nullptr) record.BrushOrigin = *pptlBrushOrg;
            record.Brush = CopyBrush(pbo);
            record.Mix = mixCode;
            record.LineAttrs = CopyLineAttrs(plineattrs);
            record.Bucket = bucket;
            open = std::move(record);
        }
        open->Flags |= piece.flags;
        open->Points.insert(open->Points.end(), piece.points.begin(), piece.points.end());
        if ((piece.flags & PD_ENDSUBPATH) != 0) {
            if (!open->Points.empty()) FinishSubpath(instance, std::move(*open));
            open.reset();
        }
    }
    if (open && !open->Points.empty()) FinishSubpath(instance, std::move(*open));
    return 1;
}

BOOL CaptureClipped(DeviceInstance& instance, SURFOBJ* pso, CLIPOBJ* pco, PATHOBJ* ppo, POINTL* /*pptlBrushOrg*/,
                    BRUSHOBJ* pbo, ULONG mixCode, LINEATTRS* plineattrs) {
    if (ppo == nullptr) return TRUE;
    if ((ppo->fl & PO_BEZIERS) != 0) return FALSE;
    const POINTL origin{0, instance.Band.Banding ? instance.Band.BandTop : 0};
    RECTFX bounds{};
    PATHOBJ_vGetBounds(ppo, &bounds);
    const LONG bucket = BucketFor(instance, pbo);
    const JobRecord& r = instance.Record;

    alignas(CLIPLINE) BYTE buffer[432];
    auto* line = reinterpret_cast<CLIPLINE*>(buffer);
    PATHOBJ_vEnumStartClipLines(ppo, pco, pso, plineattrs);
    BOOL more = TRUE;
    while (more) {
        if (r.UpdateFirmware) break;
        more = PATHOBJ_bEnumClipLines(ppo, sizeof buffer, line);
        const POINTFIX a = line->ptfxA;
        const LONG dx = line->ptfxB.x - a.x;
        const LONG dy = line->ptfxB.y - a.y;
        const LONG sx = dx < 0 ? -1 : 1;
        const LONG sy = dy < 0 ? -1 : 1;
        const LONG ax = std::abs(dx);
        const LONG ay = std::abs(dy);
        auto at = [&](LONG t) -> POINTFIX {
            // A line of no length is its first point.
            if (ax >= ay) return {a.x + sx * 16 * t, a.y + (ax == 0 ? 0 : MulDiv(sy * 16 * t, ay, ax))};
            return {a.x + MulDiv(sx * 16 * t, ax, ay), a.y + sy * 16 * t};
        };
        for (ULONG i = 0; i < line->c; ++i) {
            VectorRecord record;
            record.Origin = origin;
            record.Flags = PD_BEGINSUBPATH | PD_ENDSUBPATH;
            record.Points = {at(line->arun[i].iStart), at(line->arun[i].iStop)};
            record.Brush = CopyBrush(pbo);
            record.Mix = mixCode;
            record.LineAttrs = CopyLineAttrs(plineattrs);
            record.MinX = bounds.xLeft;
            record.MinY = bounds.yTop + 16 * origin.y;
            record.MaxX = bounds.xRight;
            record.MaxY = bounds.yBottom + 16 * origin.y;
            record.Bucket = bucket;
            if (r.CenterEngraving) ExtendVectorBox(instance, record);
            StoreRecord(instance, std::move(record));
        }
    }
    return TRUE;
}

}  // namespace orvale::render

using namespace orvale::render;

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
    DeviceInstance* instance = CheckInstance(pso);
    if (instance == nullptr) return FALSE;
    const JobRecord& r = instance->Record;
    // Thin strokes of a Raster job are not engraved.
    if (r.JobType == kJobRaster && r.RasterStamp == 0) return TRUE;
    const POINTL origin{0, instance->Band.BandTop};
    const ULONG mixCode = MixCode(mix);
    if (CaptureDirect(*instance, origin, pco, ppo, pptlBrushOrg, pbo, mixCode, plineattrs) != 0) return TRUE;
    return CaptureClipped(*instance, pso, pco, ppo, pptlBrushOrg, pbo, mixCode, plineattrs);
}
