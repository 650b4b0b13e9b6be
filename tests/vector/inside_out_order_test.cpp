// Inside-Out lists against the plain rule: each record goes before the
// first record in chain order whose box contains its box, else at the end.
// The list's index must give exactly that chain on pages of every shape:
// nested outlines, equal boxes, points and lines, paths spanning the page,
// boxes on cell edges, far and negative coordinates, and pages that drive
// many insertions into one place.
#include "platform/engine_paths.h"
#include "platform_test/engine_control.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"
#include "render/vector/vector_output.h"
#include "tests/vector/vector_pages.h"

#include <wingdi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace orvale::render;

namespace orvale::test {
namespace {

// The rule written the plain way, on a flat array of boxes.
class PlainInsideOut {
public:
    void Insert(const VectorRecord& r) {
        auto at = std::find_if(chain_.begin(), chain_.end(), [&](const Item& b) {
            return r.MinX >= b.minX && r.MinY >= b.minY && r.MaxX <= b.maxX && r.MaxY <= b.maxY;
        });
        chain_.insert(at, Item{r.MinX, r.MinY, r.MaxX, r.MaxY, r.BrushOrigin.x});
    }
    std::vector<LONG> Ids() const {
        std::vector<LONG> ids;
        for (const Item& i : chain_) ids.push_back(i.id);
        return ids;
    }

private:
    struct Item {
        LONG minX, minY, maxX, maxY, id;
    };
    std::vector<Item> chain_;
};

// Records carry their capture number in the brush origin, which ordering
// never looks at.
std::vector<LONG> Ids(const VectorList& list) {
    std::vector<LONG> ids;
    for (const VectorRecord& r : list) ids.push_back(r.BrushOrigin.x);
    return ids;
}

void Number(std::vector<VectorRecord>& records) {
    for (std::size_t i = 0; i < records.size(); ++i) records[i].BrushOrigin = {static_cast<LONG>(i), 0};
}

VectorRecord Box(LONG minX, LONG minY, LONG maxX, LONG maxY, bool closed = true) {
    VectorRecord r;
    r.Flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
    r.Points = {{minX, minY}, {maxX, maxY}};
    r.MinX = minX;
    r.MinY = minY;
    r.MaxX = maxX;
    r.MaxY = maxY;
    return r;
}

using Rng = std::mt19937;

LONG Uniform(Rng& rng, LONG lo, LONG hi) { return std::uniform_int_distribution<LONG>(lo, hi)(rng); }

// Pages of boxes in 28.4 units (16 per pixel).
using PageMaker = std::function<std::vector<VectorRecord>(Rng&, std::size_t)>;

std::vector<VectorRecord> GlyphPage(Rng& rng, std::size_t count) {
    return MakePage(rng(), count, PageShape{});
}

std::vector<VectorRecord> BandedPage(Rng& rng, std::size_t count) {
    PageShape s;
    s.width = 2000;
    s.height = 2000;
    s.lattice = 10;
    s.bandHeight = 230;
    s.fractions = true;
    return MakePage(rng(), count, s);
}

// Groups of concentric boxes up to ten deep, each group captured in a
// random order, the groups overlapping one another.
std::vector<VectorRecord> NestedPage(Rng& rng, std::size_t count) {
    std::vector<VectorRecord> out;
    while (out.size() < count) {
        const LONG cx = Uniform(rng, 0, 40000), cy = Uniform(rng, 0, 40000);
        const int depth = Uniform(rng, 1, 10);
        std::vector<VectorRecord> group;
        LONG half = Uniform(rng, 8, 4000);
        for (int d = 0; d < depth && half > 0; ++d) {
            const LONG dx = Uniform(rng, -half / 8, half / 8), dy = Uniform(rng, -half / 8, half / 8);
            group.push_back(Box(cx + dx - half, cy + dy - half, cx + dx + half, cy + dy + half));
            half = half * Uniform(rng, 3, 9) / 10;
        }
        std::shuffle(group.begin(), group.end(), rng);
        out.insert(out.end(), group.begin(), group.end());
    }
    out.resize(count);
    return out;
}

// Boxes drawn from a small nested pool: many equal boxes, so the first of
// the equal boxes in chain order has to win.
std::vector<VectorRecord> EqualBoxesPage(Rng& rng, std::size_t count) {
    std::vector<VectorRecord> pool;
    for (int i = 0; i < 40; ++i) {
        const LONG x = Uniform(rng, 0, 3000), y = Uniform(rng, 0, 3000);
        pool.push_back(Box(x, y, x + Uniform(rng, 0, 3000), y + Uniform(rng, 0, 3000)));
    }
    std::vector<VectorRecord> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(pool[static_cast<std::size_t>(Uniform(rng, 0, 39))]);
    return out;
}

// Points and level or upright lines on a coarse lattice, so that they sit
// on one another and on the edges of the rectangles among them.
std::vector<VectorRecord> DegeneratePage(Rng& rng, std::size_t count) {
    std::vector<VectorRecord> out;
    auto at = [&] { return Uniform(rng, 0, 60) * 256; };
    while (out.size() < count) {
        const LONG x = at(), y = at();
        switch (Uniform(rng, 0, 3)) {
        case 0: out.push_back(Box(x, y, x, y, false)); break;
        case 1: out.push_back(Box(x, y, x + Uniform(rng, 0, 20) * 256, y, false)); break;
        case 2: out.push_back(Box(x, y, x, y + Uniform(rng, 0, 20) * 256, false)); break;
        default: out.push_back(Box(x, y, x + Uniform(rng, 0, 20) * 256, y + Uniform(rng, 0, 20) * 256)); break;
        }
    }
    return out;
}

// Small outlines with now and then a path across the whole page or a
// large part of it.
std::vector<VectorRecord> SpanningPage(Rng& rng, std::size_t count) {
    const LONG w = 5100 * 16, h = 6600 * 16;
    std::vector<VectorRecord> out;
    while (out.size() < count) {
        const int kind = Uniform(rng, 0, 99);
        if (kind < 3) {
            out.push_back(Box(0, 0, w, h));
        } else if (kind < 8) {
            const LONG x = Uniform(rng, 0, w / 2), y = Uniform(rng, 0, h / 2);
            out.push_back(Box(x, y, x + Uniform(rng, w / 4, w / 2), y + Uniform(rng, h / 4, h / 2)));
        } else if (kind < 10) {
            const LONG y = Uniform(rng, 0, h);
            out.push_back(Box(0, y, w, y, false));  // a rule across the page
        } else {
            const LONG x = Uniform(rng, 0, w - 1000), y = Uniform(rng, 0, h - 1000);
            out.push_back(Box(x, y, x + Uniform(rng, 0, 999), y + Uniform(rng, 0, 999)));
        }
    }
    return out;
}

// Corners and sizes on and next to powers of two, where cells and grid
// levels change.
std::vector<VectorRecord> CellEdgePage(Rng& rng, std::size_t count) {
    auto edge = [&] { return Uniform(rng, -4, 40) * 1024 + Uniform(rng, -1, 1); };
    auto size = [&] { return (LONG{1} << Uniform(rng, 0, 16)) + Uniform(rng, -1, 1); };
    std::vector<VectorRecord> out;
    while (out.size() < count) {
        const LONG x = edge(), y = edge();
        out.push_back(Box(x, y, x + std::max<LONG>(0, size()), y + std::max<LONG>(0, size())));
    }
    return out;
}

// Coordinates over the whole 32-bit range, the extremes included.
std::vector<VectorRecord> FarPage(Rng& rng, std::size_t count) {
    auto coordinate = [&]() -> LONG {
        switch (Uniform(rng, 0, 5)) {
        case 0: return INT_MIN;
        case 1: return INT_MAX;
        case 2: return Uniform(rng, -2000, 2000);
        default: return Uniform(rng, INT_MIN, INT_MAX);
        }
    };
    std::vector<VectorRecord> out;
    while (out.size() < count) {
        LONG x0 = coordinate(), x1 = coordinate(), y0 = coordinate(), y1 = coordinate();
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        out.push_back(Box(x0, y0, x1, y1));
    }
    return out;
}

// Boxes whose minimum lies beyond their maximum, among ordinary ones.
std::vector<VectorRecord> InvertedPage(Rng& rng, std::size_t count) {
    std::vector<VectorRecord> out;
    while (out.size() < count) {
        const LONG x = Uniform(rng, 0, 4000), y = Uniform(rng, 0, 4000);
        const LONG w = Uniform(rng, -300, 1500), h = Uniform(rng, -300, 1500);
        out.push_back(Box(x, y, x + w, y + h));
    }
    return out;
}

// A frame first, then thousands of paths inside it that enclose nothing:
// every one goes just before the frame.
std::vector<VectorRecord> OneFramePage(Rng& rng, std::size_t count) {
    std::vector<VectorRecord> out{Box(0, 0, 100000, 100000)};
    while (out.size() < count) {
        const LONG x = Uniform(rng, 0, 99000), y = Uniform(rng, 0, 99000);
        out.push_back(Box(x, y, x + Uniform(rng, 0, 200), y + Uniform(rng, 0, 200)));
    }
    return out;
}

// Concentric boxes captured outermost first: every one goes to the head.
std::vector<VectorRecord> OuterFirstPage(Rng&, std::size_t count) {
    std::vector<VectorRecord> out;
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = static_cast<LONG>(i);
        out.push_back(Box(d, d, 2 * static_cast<LONG>(count) - d, 2 * static_cast<LONG>(count) - d));
    }
    return out;
}

// Pairs of an outline and a hole: the hole, captured second, goes just
// before its outline, again and again into the same stretch of the chain.
std::vector<VectorRecord> HolesPage(Rng& rng, std::size_t count) {
    std::vector<VectorRecord> out{Box(-10, -10, 60000, 60000)};
    LONG x = 0;
    while (out.size() < count) {
        out.push_back(Box(x, 0, x + 40, 40));
        for (int h = Uniform(rng, 1, 3); h > 0 && out.size() < count; --h) out.push_back(Box(x + h, h, x + h + 5, h + 5));
        x = (x + 50) % 59000;
    }
    return out;
}

struct PageCase {
    const char* name;
    PageMaker make;
    std::size_t count;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name << ", " << c.count << " paths"; }

class InsideOutList : public ::testing::TestWithParam<PageCase> {};

TEST_P(InsideOutList, SameChainAsThePlainRule) {
    const PageCase& c = GetParam();
    for (unsigned round = 0; round < 3; ++round) {
        Rng rng(1000 * round + 17);
        std::vector<VectorRecord> page = c.make(rng, c.count);
        Number(page);
        VectorList list;
        PlainInsideOut plain;
        for (const VectorRecord& r : page) {
            InsertInList(list, r, true);
            plain.Insert(r);
        }
        ASSERT_EQ(list.size(), page.size()) << c.name << " round " << round;
        ASSERT_EQ(Ids(list), plain.Ids()) << c.name << " round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RandomPages, InsideOutList,
    ::testing::Values(PageCase{"glyph outlines, segments, polylines", GlyphPage, 12000},
                      PageCase{"band origins and fractions", BandedPage, 6000},
                      PageCase{"nested groups", NestedPage, 6000},
                      PageCase{"equal boxes", EqualBoxesPage, 4000},
                      PageCase{"points and lines", DegeneratePage, 6000},
                      PageCase{"paths spanning the page", SpanningPage, 8000},
                      PageCase{"cell and level edges", CellEdgePage, 6000},
                      PageCase{"whole 32-bit range", FarPage, 3000},
                      PageCase{"inverted boxes", InvertedPage, 3000},
                      PageCase{"one frame around thousands", OneFramePage, 8000},
                      PageCase{"outermost first", OuterFirstPage, 5000},
                      PageCase{"holes before their outlines", HolesPage, 8000},
                      PageCase{"short chains", GlyphPage, 31},
                      PageCase{"just past the shortest indexed chain", NestedPage, 40}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The stamp outline takes a record out at page end; insertions after that
// still follow the rule, and capture-order appends mixed in keep their place.
TEST(InsideOutList, TakingRecordsOutAndAppendingKeepsTheRule) {
    Rng rng(5);
    std::vector<VectorRecord> page = NestedPage(rng, 3000);
    Number(page);
    VectorList fast;
    std::vector<VectorRecord> model;  // the chain by the plain rule
    auto plainInsert = [&](const VectorRecord& r) {
        auto at = std::find_if(model.begin(), model.end(), [&](const VectorRecord& b) { return BoxInside(r, b); });
        model.insert(at, r);
    };
    for (std::size_t i = 0; i < page.size(); ++i) {
        const VectorRecord& r = page[i];
        if (i % 7 == 3) {
            fast.push_back(r);
            model.push_back(r);
        } else {
            InsertInList(fast, r, true);
            plainInsert(r);
        }
        if (i % 500 == 499) {
            // Take out the record 40 from the end, as the stamp takes the
            // last closed record.
            auto it = std::prev(fast.end(), 40);
            fast.erase(it);
            model.erase(model.end() - 40);
        }
    }
    std::vector<LONG> expected;
    for (const VectorRecord& r : model) expected.push_back(r.BrushOrigin.x);
    EXPECT_EQ(Ids(fast), expected);
    fast.clear();
    EXPECT_TRUE(fast.empty());
    InsertInList(fast, page[0], true);
    EXPECT_EQ(Ids(fast), std::vector<LONG>{page[0].BrushOrigin.x});
}

// Through the driver: strokes captured by DrvStrokePath in Inside-Out order
// are written exactly as the same strokes captured in capture order in the
// order the plain rule gives.
class DriverPage {
public:
    explicit DriverPage(LONG sortingOff) : instance_(std::make_unique<DeviceInstance>()) {
        DeviceInstance& d = *instance_;
        d.StartTag = kInstanceStartTag;
        d.Size = sizeof(DeviceInstance);
        d.EndTag = kInstanceEndTag;
        d.Record = DefaultJobRecord();
        d.Record.JobType = kJobVector;
        d.Record.VectorSortingOff = sortingOff;
        d.Record.VectorSortMode = kSortInsideOut;
        d.Record.SendToLaser = 0;
        d.Record.SendToManager = 0;
        d.Queue.File = INVALID_HANDLE_VALUE;
        d.Resolution = 600;
        d.PageHeightDots = 6600;
        d.PageWidthDots = 5100;
        d.Band = {0, 0, 6600, 6600, 0, 0};
        d.Pen = {-1, 0};
        ObtainOutputBuffer(&d);
        surface_.dhpdev = reinterpret_cast<DHPDEV>(&d);
    }
    ~DriverPage() {
        FreeBuckets(*instance_);
        ReleaseOutputBuffer(instance_.get());
    }

    void Stroke(const VectorRecord& r) {
        platform::PathFigure f;
        f.points = r.Points;
        const bool repeated = r.Points.front().x == r.Points.back().x && r.Points.front().y == r.Points.back().y;
        f.closed = r.Closed() && !repeated;
        auto path = platform::MakePath({f});
        BRUSHOBJ brush{0, nullptr, 0};
        LINEATTRS solid{};
        POINTL brushOrigin = r.BrushOrigin;
        DrvStrokePath(&surface_, path.get(), nullptr, nullptr, &brush, &brushOrigin, &solid,
                      R2_COPYPEN | (R2_COPYPEN << 8));
    }

    const VectorList& List() { return BucketStore(*instance_)->Lists[kUnmappedBucket]; }

    std::string Emit() {
        EmitBuckets(*instance_);
        return {reinterpret_cast<const char*>(instance_->pOutputBuffer), instance_->OutputCount};
    }

private:
    std::unique_ptr<DeviceInstance> instance_;
    SURFOBJ surface_{};
};

TEST(InsideOutList, DriverWritesThePlainRuleOrder) {
    platform::ResetEngineControls();
    PageShape shape;
    shape.width = 1200;
    shape.height = 1200;
    std::vector<VectorRecord> page = MakePage(23, 1000, shape);
    Number(page);
    DriverPage insideOut(0);
    for (const VectorRecord& r : page) insideOut.Stroke(r);
    // The plain rule on the records as the driver captured them.
    std::vector<VectorRecord> captured(insideOut.List().begin(), insideOut.List().end());
    ASSERT_EQ(captured.size(), page.size());
    std::sort(captured.begin(), captured.end(),
              [](const VectorRecord& a, const VectorRecord& b) { return a.BrushOrigin.x < b.BrushOrigin.x; });
    PlainInsideOut plain;
    for (const VectorRecord& r : captured) plain.Insert(r);
    ASSERT_EQ(Ids(insideOut.List()), plain.Ids());

    DriverPage captureOrder(1);
    for (LONG id : plain.Ids()) captureOrder.Stroke(page[static_cast<std::size_t>(id)]);
    const std::string expected = captureOrder.Emit();
    ASSERT_LT(expected.size(), kOutputBufferSize);  // all of it still in the buffer
    EXPECT_EQ(insideOut.Emit(), expected);
}

}  // namespace
}  // namespace orvale::test
