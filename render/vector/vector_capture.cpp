// DrvStrokePath: the only drawing call the driver hooks. Strokes become
// vector records; nothing reaches the job stream before the page end.
#include "render/vector/vector_capture.h"

#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/entry_guard.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"
#include "render/vector/vector_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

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

// On a banded page a clip that is the whole band is the band's own: the
// path is tested against the page, so that a stroke crossing bands is
// captured whole, once. A clip narrower than the band is the application's
// (within the band) and is taken as it is: a path not wholly inside it goes
// through the clipped capture, band by band, and is cut exactly there.
FixRect PageClip(const DeviceInstance& instance, const RECTL& r, POINTL origin) {
    FixRect rect{r.left * 16, (r.top + origin.y) * 16, r.right * 16, (r.bottom + origin.y) * 16};
    const BandControl& band = instance.Band;
    const bool wholeBand = r.left <= 0 && r.top <= 0 && r.right >= instance.PageWidthDots && r.bottom >= band.BandHeight;
    if (band.Banding && wholeBand) {
        rect.top = 0;
        rect.bottom = band.PageHeight * 16;
    }
    return rect;
}

// One enumeration of the path, points tested as they are handed over.
bool PathInside(PATHOBJ* ppo, const FixRect& rect, POINTL origin) {
    PATHOBJ_vEnumStart(ppo);
    BOOL more = TRUE;
    while (more) {
        PATHDATA data{};
        more = PATHOBJ_bEnum(ppo, &data);
        for (ULONG i = 0; i < data.count; ++i) {
            const LONG x = data.pptfx[i].x + origin.x * 16;
            const LONG y = data.pptfx[i].y + origin.y * 16;
            if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
        }
    }
    return true;
}

// A row on the page's edge (the clip test takes edges) or past it belongs
// to the band at that edge: row H (the page height) to the last band, so
// that every stroke is captured in exactly one band.
bool InBand(const DeviceInstance& instance, LONG pageRow) {
    const LONG row = std::clamp<LONG>(pageRow, 0, std::max<LONG>(instance.Band.PageHeight - 1, 0));
    return row >= instance.Band.BandTop && row < instance.Band.BandTop + instance.Band.BandHeight;
}

// A stamp page limited to an outline looks the outline up in its first
// band: its strokes must be there by then, so each is captured in the
// first band that meets it.
bool StampOutlinePage(const JobRecord& r) {
    return r.RasterStamp != 0 && r.StampMode == kStampInsideOutline && r.JobType != kJobVector;
}

// With banding a path is captured in one band only: the band of its first
// point top-down, of its bottom edge bottom-up; on a top-down stamp page
// with an outline, the band of its top edge.
bool CapturedInThisBand(const DeviceInstance& instance, PATHOBJ* ppo, const PATHDATA& first, POINTL origin) {
    if (!instance.Band.Banding || (first.flags & PD_BEGINSUBPATH) == 0 || first.count == 0) return true;
    const bool topEdge = StampOutlinePage(instance.Record) && !instance.Band.BottomUp;
    if (!instance.Band.BottomUp && !topEdge) return InBand(instance, (first.pptfx[0].y >> 4) + origin.y);
    RECTFX bounds{};
    PATHOBJ_vGetBounds(ppo, &bounds);
    return InBand(instance, RoundFix((topEdge ? bounds.yTop : bounds.yBottom) + origin.y * 16));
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

// A record that finds no room for its store, list link or tree node fails
// the job: a job that lost a cut is never sent as if whole.
void StoreRecord(DeviceInstance& instance, VectorRecord record) {
    VectorStore* store = BucketStore(instance);
    if (store == nullptr) {
        MarkJobFailed(instance, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    const JobRecord& r = instance.Record;
    const auto bucket = static_cast<std::size_t>(record.Bucket);
    try {
        if (OptimizeOrder(r)) {
            SetEndpoints(record);
            AddToTree(store->Trees[bucket], std::move(record));
        } else {
            InsertInList(store->Lists[bucket], std::move(record), r.VectorSortingOff == 0);
        }
    } catch (const std::bad_alloc&) {
        MarkJobFailed(instance, ERROR_NOT_ENOUGH_MEMORY);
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
    if (complexity == DC_RECT && !PathInside(ppo, PageClip(instance, pco->rclBounds, origin), origin)) return 0;

    // The path is enumerated again, each piece's points going straight into
    // the record of its subpath.
    PATHOBJ_vEnumStart(ppo);
    bool first = true;
    LONG bucket = kUnmappedBucket;
    std::optional<VectorRecord> open;
    BOOL more = TRUE;
    while (more) {
        PATHDATA piece{};
        more = PATHOBJ_bEnum(ppo, &piece);
        if (piece.count == 0 && piece.flags == 0) continue;
        if (first) {
            if (!CapturedInThisBand(instance, ppo, piece, origin)) return 1;
            bucket = BucketFor(instance, pbo);
            first = false;
        }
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
        open->Points.insert(open->Points.end(), piece.pptfx, piece.pptfx + piece.count);
        if ((piece.flags & PD_ENDSUBPATH) != 0) {
            if (!open->Points.empty()) FinishSubpath(instance, std::move(*open));
            open.reset();
        }
    }
    if (open && !open->Points.empty()) FinishSubpath(instance, std::move(*open));
    return 1;
}

namespace {

// A line of the path and how far along its subpath it starts, in pixels.
struct PathLine {
    POINTFIX a, b;
    double start;
};

double Distance(POINTFIX a, POINTFIX b) { return std::hypot((b.x - a.x) / 16.0, (b.y - a.y) / 16.0); }

// The lines of the path in the order the clipped-line enumeration hands
// them over (a closed figure ends with its closing line), each with the
// distance from its subpath's start: the dash pattern of a path captured
// whole starts again with each subpath.
std::vector<PathLine> PathLines(const std::vector<Piece>& pieces) {
    std::vector<PathLine> lines;
    std::vector<POINTFIX> figure;
    auto finish = [&](bool closed) {
        double along = 0;
        const std::size_t n = figure.size();
        for (std::size_t i = 0; i + 1 < n + (closed && n > 2 ? 1 : 0); ++i) {
            const POINTFIX a = figure[i];
            const POINTFIX b = figure[(i + 1) % n];
            lines.push_back({a, b, along});
            along += Distance(a, b);
        }
        figure.clear();
    };
    for (const Piece& piece : pieces) {
        if ((piece.flags & PD_BEGINSUBPATH) != 0 && !figure.empty()) finish(false);
        figure.insert(figure.end(), piece.points.begin(), piece.points.end());
        if ((piece.flags & PD_ENDSUBPATH) != 0) finish((piece.flags & PD_CLOSEFIGURE) != 0);
    }
    if (!figure.empty()) finish(false);
    return lines;
}

// How far along its subpath a clipped line from a starts: the next line of
// the path from `cursor` on with these end points (0 when none matches).
double LineStart(const std::vector<PathLine>& lines, std::size_t& cursor, POINTFIX a, POINTFIX b) {
    for (std::size_t i = cursor; i < lines.size(); ++i) {
        const PathLine& l = lines[i];
        if (l.a.x == a.x && l.a.y == a.y && l.b.x == b.x && l.b.y == b.y) {
            cursor = i;
            return l.start;
        }
    }
    return 0;
}

}  // namespace

// Each visible run becomes a record of its own: its box is the box of what
// it cuts, and a styled line's phase runs on along the path to where the
// run starts, as it does for a path captured whole.
BOOL CaptureClipped(DeviceInstance& instance, SURFOBJ* pso, CLIPOBJ* pco, PATHOBJ* ppo, POINTL* /*pptlBrushOrg*/,
                    BRUSHOBJ* pbo, ULONG mixCode, LINEATTRS* plineattrs) {
    if (ppo == nullptr) return TRUE;
    if ((ppo->fl & PO_BEZIERS) != 0) return FALSE;
    const POINTL origin{0, instance.Band.Banding ? instance.Band.BandTop : 0};
    const LONG bucket = BucketFor(instance, pbo);
    const JobRecord& r = instance.Record;
    const std::optional<LineAttrsCopy> attributes = CopyLineAttrs(plineattrs);
    const bool styled = attributes && attributes->Styled();
    const std::vector<PathLine> lines = styled ? PathLines(EnumeratePath(ppo)) : std::vector<PathLine>{};
    std::size_t cursor = 0;

    alignas(CLIPLINE) BYTE buffer[432];
    auto* line = reinterpret_cast<CLIPLINE*>(buffer);
    PATHOBJ_vEnumStartClipLines(ppo, pco, pso, plineattrs);
    BOOL more = TRUE;
    while (more) {
        if (Stopped(instance)) break;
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
        const double lineStart = styled && line->c != 0 ? LineStart(lines, cursor, a, line->ptfxB) : 0;
        for (ULONG i = 0; i < line->c; ++i) {
            VectorRecord record;
            record.Origin = origin;
            record.Flags = PD_BEGINSUBPATH | PD_ENDSUBPATH;
            record.Points = {at(line->arun[i].iStart), at(line->arun[i].iStop)};
            record.Brush = CopyBrush(pbo);
            record.Mix = mixCode;
            record.LineAttrs = attributes;
            if (styled) {
                const double along = lineStart + Distance(a, record.Points.front());
                AdvanceStylePhase(*record.LineAttrs, instance.Resolution, static_cast<LONG>(std::lround(along)));
            }
            const POINTFIX& p = record.Points.front();
            const POINTFIX& q = record.Points.back();
            record.MinX = std::min(p.x, q.x) + 16 * origin.x;
            record.MinY = std::min(p.y, q.y) + 16 * origin.y;
            record.MaxX = std::max(p.x, q.x) + 16 * origin.x;
            record.MaxY = std::max(p.y, q.y) + 16 * origin.y;
            record.Bucket = bucket;
            if (r.CenterEngraving) ExtendVectorBox(instance, record);
            StoreRecord(instance, std::move(record));
        }
    }
    return TRUE;
}

}  // namespace orvale::render

using namespace orvale::render;

// A stroke whose capture runs out of memory is taken (the job has failed,
// nothing of it will be drawn), and the next page or band call reports it.
BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
    return GuardEntry(HandleOf(pso), TRUE, [&]() -> BOOL {
        DeviceInstance* instance = CheckInstance(pso);
        if (instance == nullptr) return FALSE;
        const JobRecord& r = instance->Record;
        // Thin strokes of a Raster job are not engraved.
        if (r.JobType == kJobRaster && r.RasterStamp == 0) return TRUE;
        // A failed job keeps nothing more.
        if (JobHasFailed(*instance)) return TRUE;
        const POINTL origin{0, instance->Band.BandTop};
        const ULONG mixCode = MixCode(mix);
        if (CaptureDirect(*instance, origin, pco, ppo, pptlBrushOrg, pbo, mixCode, plineattrs) != 0) return TRUE;
        return CaptureClipped(*instance, pso, pco, ppo, pptlBrushOrg, pbo, mixCode, plineattrs);
    });
}
