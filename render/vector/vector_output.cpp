// Emission of the vector buckets: bucket order, the record's pen moves, the
// per-colour settings and the line types.
#include "render/vector/vector_output.h"

#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"

#include <vector>

namespace orvale::render {

namespace {

constexpr std::size_t kMaxStyleEntries = 18;
// The splitting below adds at most one element, so 18 style entries become at most 19, and the
// leading zero for a pattern that starts with a gap brings the list to exactly 20.
constexpr std::size_t kMaxPatternElements = 20;

bool OptimizeOrder(const JobRecord& r) {
    return r.VectorSortingOff == 0 && r.VectorSortMode == kSortOptimize && r.RasterStamp == 0;
}

ULONG RecordColor(const VectorRecord& record) {
    if (record.Brush) return record.Brush->iSolidColor;
    // Without a brush the mix alone decides: a ROP3 of 0 (blackness) in either half gives black,
    // any other pair white.
    const ULONG foreground = record.Mix & 0xFF;
    const ULONG background = (record.Mix >> 8) & 0xFF;
    return foreground != 0 && background != 0 ? 0xFFFFFF : 0;
}

// The dash elements in dots, rotated to the style phase.
struct DashPattern {
    // Dashes and gaps alternate, the first being a gap when startsWithGap is set. Whenever total
    // is positive the elements add up to it; otherwise they stay empty and the line is drawn
    // solid.
    std::vector<LONG> elements;
    bool startsWithGap = false;
    LONG total = 0;
};

DashPattern BuildPattern(const LineAttrsCopy& la, LONG resolution) {
    // Style entries count units of 1/25 inch, in whole dots: 24 at 600 dpi. A style of 3,1 thus
    // becomes 72,24 with a total of 96.
    const LONG unit = resolution / 25;
    std::vector<LONG> pattern;
    if (la.Attributes.fl & LA_ALTERNATE) {
        pattern = {1, 1};
    } else {
        const std::size_t n = std::min<std::size_t>({la.Attributes.cstyle, la.Style.size(), kMaxStyleEntries});
        for (std::size_t i = 0; i < n; ++i) pattern.push_back(la.Style[i].l);
    }
    DashPattern out;
    out.startsWithGap = (la.Attributes.fl & LA_STARTGAP) != 0;
    for (LONG& e : pattern) {
        e *= unit;
        out.total += e;
    }
    // Leaves before the modulo below, which needs a positive total. A resolution under 25 also
    // ends here, since its unit is 0.
    if (out.total <= 0) return out;
    // The style state packs whole units in the high word and leftover dots in the low word:
    // 0x00020005 with 24-dot units is 48 + 5 = 53 dots. It is read as unsigned so that the shift
    // brings in no sign bits.
    const auto state = static_cast<ULONG>(la.Attributes.elStyleState.l);
    const LONG phase = static_cast<LONG>((static_cast<long long>(unit) * (state >> 16) + (state & 0xFFFF)) % out.total);
    if (phase == 0) {
        out.elements = pattern;
        return out;
    }
    // Entries wholly before the phase are skipped, each flipping dash and
    // gap; the entry holding the phase is split, its remainder first and
    // its consumed part last.
    std::size_t i = 0;
    LONG before = 0;
    // The phase is below the total, so the loop stops before i runs past the last entry.
    while (before + pattern[i] <= phase) {
        before += pattern[i++];
        out.startsWithGap = !out.startsWithGap;
    }
    // Zero when the phase falls exactly on a boundary. For 72,24 at phase 24 the first entry
    // splits and the result is 48,24,24, still 96 dots long.
    const LONG consumed = phase - before;
    const bool odd = pattern.size() % 2 == 1;
    out.elements.push_back(pattern[i] - consumed);
    for (std::size_t k = i + 1; k < pattern.size(); ++k) out.elements.push_back(pattern[k]);
    // With an odd count the element after the wrap continues the one before
    // it (both dashes or both gaps), so the two become one.
    std::vector<LONG> after;
    for (std::size_t k = 0; k < i; ++k) after.push_back(pattern[k]);
    after.push_back(consumed);
    std::size_t from = 0;
    if (odd) {
        out.elements.back() += after.front();
        from = 1;
    }
    for (std::size_t k = from; k < after.size(); ++k) out.elements.push_back(after[k]);
    return out;
}

void EmitList(DeviceInstance& instance, const VectorList& list) {
    for (const VectorRecord& record : list) EmitRecord(instance, record);
}

void EmitTree(DeviceInstance& instance, VectorTree& tree) {
    tree.Walk(instance.Resolution, [&](VectorRecord& record) { EmitRecord(instance, record); });
}

}  // namespace

void AdvanceStylePhase(LineAttrsCopy& attributes, LONG resolution, LONG dots) {
    if (!attributes.Styled() || dots <= 0) return;
    const LONG unit = resolution / 25;
    // Only the total is used here; it is taken before the rotation, so the current phase does not
    // affect it.
    const DashPattern pattern = BuildPattern(attributes, resolution);
    if (unit <= 0 || pattern.total <= 0) return;
    const auto state = static_cast<ULONG>(attributes.Attributes.elStyleState.l);
    // The inverse of the unpacking in BuildPattern. With 24-dot units, a total of 96, a state of
    // one unit and 100 dots to advance, (24 + 100) % 96 = 28 is stored as 1 unit and 4 dots.
    const long long phase = (static_cast<long long>(unit) * (state >> 16) + (state & 0xFFFF) + dots) % pattern.total;
    const auto units = static_cast<ULONG>(phase / unit);
    const auto rest = static_cast<ULONG>(phase % unit);
    attributes.Attributes.elStyleState.l = static_cast<LONG>((units & 0xFFFF) << 16 | (rest & 0xFFFF));
}

void SelectPenSettings(DeviceInstance& instance, ULONG color) {
    const JobRecord& r = instance.Record;
    if (!r.ColorMapping) return;
    for (LONG i = 0; i < r.ColorCount && i < kMaxColorCount; ++i) {
        const ColorMapEntry& e = r.ColorMap[i];
        // The colour has red in its low byte, while the YC value written below has red in the high
        // one. When two entries hold the same colour, the first wins.
        if ((static_cast<ULONG>(e.Red) | static_cast<ULONG>(e.Green) << 8 | static_cast<ULONG>(e.Blue) << 16) != color)
            continue;
        if (instance.Pen.ColorIndex != i) {
            WriteFormatted(&instance, "YC#d;YP#d;ZS#d;WF#d;XR#d;", e.Red * 65536 + e.Green * 256 + e.Blue, e.Power,
                           e.Speed, e.Focus, e.Frequency);
            instance.Pen.ColorIndex = i;
        }
        return;
    }
    // All unmapped colours share index -1, so going from one to another writes nothing.
    if (instance.Pen.ColorIndex != -1) {
        WriteFormatted(&instance, "YC#d;YP#d;ZS#d;WF#d;XR#d;", 0, r.VectorPower, r.VectorSpeed, 0, r.VectorFrequency);
        instance.Pen.ColorIndex = -1;
    }
}

void SelectLineType(DeviceInstance& instance, const LineAttrsCopy* attributes) {
    DashPattern pattern;
    if (attributes != nullptr && attributes->Styled()) pattern = BuildPattern(*attributes, instance.Resolution);
    if (pattern.total <= 0) {
        // Solid, or a style with no length, which draws as solid.
        if (instance.Pen.LineType != 1) {
            WriteText(&instance, "LT");
            instance.Pen.LineType = 1;
        }
        return;
    }
    // A pattern is written again for each record, because LineType 2 tells only that some pattern
    // is set, not which one.
    WriteText(&instance, "UL1");
    std::size_t limit = kMaxPatternElements;
    if (pattern.startsWithGap) {
        // UL elements begin with a pen-down length, so a zero-length dash puts the gap first. It
        // takes one of the 20 places.
        WriteText(&instance, ",0");
        --limit;
    }
    for (std::size_t i = 0; i < pattern.elements.size() && i < limit; ++i)
        WriteFormatted(&instance, ",#l", pattern.elements[i]);
    // The repeat length in whole millimetres, as the final 1 selects: 96 dots at 600 dpi give 96 *
    // 254 / 600 / 10 = 4.
    WriteFormatted(&instance, "LT1,#d,1", pattern.total * 254 / instance.Resolution / 10);
    instance.Pen.LineType = 2;
}

void EmitRecord(DeviceInstance& instance, const VectorRecord& record) {
    if (record.Points.empty()) return;
    SelectPenSettings(instance, RecordColor(record));
    SelectLineType(instance, record.LineAttrs ? &*record.LineAttrs : nullptr);
    // The origin is in whole pixels and the points in 28.4, hence the factor 16. Rounding comes
    // after the sum: a point at 24 (1.5) with origin 10 gives 184, which rounds to 12.
    const POINTFIX origin{record.Origin.x * 16, record.Origin.y * 16};
    const POINTFIX& first = record.Points.front();
    const LONG startX = RoundFix(first.x + origin.x);
    const LONG startY = RoundFix(first.y + origin.y);
    WriteFormatted(&instance, "PU#d,#d;", startX, startY);
    WriteText(&instance, "PD");
    // Zero for a single point: unless the record is closed, a bare "PD;" then marks a dot where
    // the pen stands.
    const auto rest = static_cast<ULONG>(record.Points.size() - 1);
    WriteCoordinateList(&instance, record.Points.data() + 1, rest, origin);
    if ((record.Flags & PD_ENDSUBPATH) != 0 && record.Closed()) {
        // Back to the first point; a lone point has no list to continue.
        if (rest > 0) WriteText(&instance, ",");
        WriteFormatted(&instance, "#d,#d", startX, startY);
    }
    WriteText(&instance, ";");
}

void EmitBuckets(DeviceInstance& instance) {
    VectorStore* store = instance.Buckets.pStore;
    // The first stroke of a page makes the store, so without one there is nothing to write.
    if (store == nullptr) return;
    const JobRecord& r = instance.Record;
    const bool byColour = ColorMappingActive(r) && r.RasterStamp == 0 && r.Raster3D == 0;
    const bool optimize = OptimizeOrder(r);
    auto emit = [&](std::size_t bucket) {
        if (optimize) EmitTree(instance, store->Trees[bucket]); else EmitList(instance, store->Lists[bucket]);
    };
    // Mapped colours go out in map order, with the unmapped bucket last. When colours are not
    // separated, that bucket is the only one written.
    if (byColour) {
        for (LONG i = 0; i < r.ColorCount && i < kMaxColorCount; ++i) emit(static_cast<std::size_t>(i));
    }
    emit(kUnmappedBucket);
}

}  // namespace orvale::render
