// The bucket tree: containment insertion, open-end joining and the walk.
//
// The rules are those of plain chain scans: insertion walks one sibling
// chain for the first sibling that contains the record (closed) or that the
// record contains; joining takes the first open node depth first; the walk
// takes the nearest end, first in chain order on ties. Scanning every chain
// at every step is quadratic on a page of text outlines, so each question
// is put to an index that yields the same candidates, and chain order
// decides between them through per-chain order keys.
#include "render/vector/vector_tree.h"

#include "render/output_stream.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>

struct VectorTree::Node {
    VectorRecord record;
    Node* parent = nullptr;
    Node* first = nullptr;  // first child
    Node* last = nullptr;
    Node* prev = nullptr;
    Node* next = nullptr;   // next sibling
    ULONG number = 0;
    ULONG childCount = 0;
    long long key = 0;       // order in the parent's chain
    long long headKey = -1;  // next key for the head of this node's chain
    long long tailKey = 0;   // next key for its end
    long long leaves = 0;    // walk: childless nodes below this one
    bool large = false;
};

namespace {

// Index cells of 64 pixels (28.4 units).
constexpr int kCellShift = 10;
constexpr long long kMaxCellsPerBox = 16;
constexpr long long kMaxQueryCells = 256;
// Chains and subtrees this small are scanned as they are.
constexpr ULONG kLinearChain = 24;
constexpr long long kLinearSubtree = 48;

unsigned long long CellKey(LONG cx, LONG cy) {
    return (static_cast<unsigned long long>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
}

LONG Cell(LONG v) { return v >> kCellShift; }

unsigned long long PointKey(POINTL p) { return CellKey(p.x, p.y); }

long long CellCount(const VectorRecord& r) {
    return (static_cast<long long>(Cell(r.MaxX)) - Cell(r.MinX) + 1) *
           (static_cast<long long>(Cell(r.MaxY)) - Cell(r.MinY) + 1);
}

long long IntegerSqrt(unsigned long long v) {
    auto r = static_cast<unsigned long long>(std::sqrt(static_cast<double>(v)));
    while (r > 0 && r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return static_cast<long long>(r);
}

long long Distance(POINTL a, POINTL b) {
    const long long dx = static_cast<long long>(a.x) - b.x;
    const long long dy = static_cast<long long>(a.y) - b.y;
    return IntegerSqrt(static_cast<unsigned long long>(dx * dx + dy * dy));
}

bool SamePoint(POINTL a, POINTL b) { return a.x == b.x && a.y == b.y; }

// Whether the record would stop the scan of a chain at sibling s: descend
// into s (closed, holding the record) or gather s's chain under the record.
bool Decides(const VectorRecord& record, const VectorRecord& s) {
    if (BoxInside(record, s)) return s.Closed();
    return record.Closed() && BoxInside(s, record);
}


}  // namespace

LONG WalkThreshold(LONG resolution) {
    switch (resolution) {
    case 75: case 150: case 200: case 300: case 400: case 1200: return 100 * resolution;
    default: return 100 * 600;
    }
}

void SetEndpoints(VectorRecord& record) {
    if (record.Points.empty()) return;
    const POINTFIX& first = record.Points.front();
    const POINTFIX& last = record.Points.back();
    record.Start = {RoundFix(first.x) + record.Origin.x, RoundFix(first.y) + record.Origin.y};
    record.End = record.Closed() ? record.Start
                                 : POINTL{RoundFix(last.x) + record.Origin.x, RoundFix(last.y) + record.Origin.y};
}

VectorTree::VectorTree() : root_(std::make_unique<Node>()) {}
VectorTree::~VectorTree() = default;

void VectorTree::Clear() {
    pool_.clear();
    cells_.clear();
    large_.clear();
    ends_.clear();
    *root_ = Node{};
    count_ = 0;
    lastNumber_ = 0;
}

VectorTree::Node* VectorTree::NewNode(VectorRecord record) {
    Node& node = pool_.emplace_back();
    node.record = std::move(record);
    node.number = ++lastNumber_;
    ++count_;
    return &node;
}

namespace {

template <typename N>
void Append(N* parent, N* node) {
    node->parent = parent;
    node->key = parent->tailKey++;
    node->prev = parent->last;
    node->next = nullptr;
    if (parent->last) parent->last->next = node; else parent->first = node;
    parent->last = node;
    ++parent->childCount;
}

template <typename N>
void PushHead(N* parent, N* node) {
    node->parent = parent;
    node->key = parent->headKey--;
    node->prev = nullptr;
    node->next = parent->first;
    if (parent->first) parent->first->prev = node; else parent->last = node;
    parent->first = node;
    ++parent->childCount;
}

template <typename N>
void Unlink(N* node) {
    N* parent = node->parent;
    if (node->prev) node->prev->next = node->next; else parent->first = node->next;
    if (node->next) node->next->prev = node->prev; else parent->last = node->prev;
    node->prev = node->next = nullptr;
    --parent->childCount;
}

// Depth-first chain order: compare the chain keys where the two paths
// from the root part.
template <typename N>
bool DepthFirstBefore(const N* a, const N* b) {
    if (a == b) return false;
    std::vector<const N*> ra, rb;
    for (const N* n = a; n->parent != nullptr; n = n->parent) ra.push_back(n);
    for (const N* n = b; n->parent != nullptr; n = n->parent) rb.push_back(n);
    std::size_t i = ra.size(), j = rb.size();
    while (i > 0 && j > 0) {
        const N* x = ra[--i];
        const N* y = rb[--j];
        if (x != y) return x->key < y->key;
    }
    return i < j;  // an ancestor comes before its descendants
}

template <typename N>
bool InSubtree(const N* node, const N* top) {
    for (const N* n = node->parent; n != nullptr; n = n->parent) {
        if (n == top) return true;
    }
    return false;
}

}  // namespace

void VectorTree::Register(Node* node) {
    const VectorRecord& r = node->record;
    if (CellCount(r) > kMaxCellsPerBox) {
        node->large = true;
        large_.push_back(node);
    } else {
        for (LONG cx = Cell(r.MinX); cx <= Cell(r.MaxX); ++cx) {
            for (LONG cy = Cell(r.MinY); cy <= Cell(r.MaxY); ++cy) cells_[CellKey(cx, cy)].push_back(node);
        }
    }
    if (!r.Closed()) {
        ends_[PointKey(r.Start)].push_back(node);
        if (!SamePoint(r.End, r.Start)) ends_[PointKey(r.End)].push_back(node);
    }
}

namespace {

template <typename T>
void Erase(std::vector<T>& v, T value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

}  // namespace

void VectorTree::Unregister(Node* node) {
    const VectorRecord& r = node->record;
    if (node->large) {
        Erase(large_, node);
    } else {
        for (LONG cx = Cell(r.MinX); cx <= Cell(r.MaxX); ++cx) {
            for (LONG cy = Cell(r.MinY); cy <= Cell(r.MaxY); ++cy) {
                auto it = cells_.find(CellKey(cx, cy));
                if (it != cells_.end()) Erase(it->second, node);
            }
        }
    }
    if (!r.Closed()) {
        for (POINTL p : {r.Start, r.End}) {
            auto it = ends_.find(PointKey(p));
            if (it != ends_.end()) Erase(it->second, node);
        }
    }
}

void VectorTree::Remove(Node* node) {
    Unregister(node);
    Unlink(node);
    node->record = VectorRecord{};
    --count_;
}

VectorTree::Node* VectorTree::FirstMatch(Node* parent, const VectorRecord& record) {
    if (parent->childCount <= kLinearChain) {
        for (Node* s = parent->first; s; s = s->next) {
            if (Decides(record, s->record)) return s;
        }
        return nullptr;
    }
    Node* best = nullptr;
    auto consider = [&](Node* s) {
        if (s->parent == parent && (best == nullptr || s->key < best->key) && Decides(record, s->record)) best = s;
    };
    // A sibling holding the record covers the record's first corner.
    if (auto it = cells_.find(CellKey(Cell(record.MinX), Cell(record.MinY))); it != cells_.end()) {
        for (Node* s : it->second) consider(s);
    }
    for (Node* s : large_) consider(s);
    if (record.Closed()) {
        // A sibling inside the record has its first corner inside it.
        if (CellCount(record) > kMaxQueryCells) {
            for (Node* s = parent->first; s; s = s->next) {
                if (Decides(record, s->record)) return s;
            }
            return nullptr;
        }
        for (LONG cx = Cell(record.MinX); cx <= Cell(record.MaxX); ++cx) {
            for (LONG cy = Cell(record.MinY); cy <= Cell(record.MaxY); ++cy) {
                auto it = cells_.find(CellKey(cx, cy));
                if (it == cells_.end()) continue;
                for (Node* s : it->second) {
                    if (Cell(s->record.MinX) == cx && Cell(s->record.MinY) == cy) consider(s);
                }
            }
        }
    }
    return best;
}

std::vector<VectorTree::Node*> VectorTree::ChildrenInside(Node* parent, const Node* except,
                                                          const VectorRecord& record) {
    std::vector<Node*> inside;
    if (parent->childCount <= kLinearChain || CellCount(record) > kMaxQueryCells) {
        for (Node* s = parent->first; s; s = s->next) {
            if (s != except && BoxInside(s->record, record)) inside.push_back(s);
        }
        return inside;
    }
    auto take = [&](Node* s) {
        if (s->parent == parent && s != except && BoxInside(s->record, record)) inside.push_back(s);
    };
    for (LONG cx = Cell(record.MinX); cx <= Cell(record.MaxX); ++cx) {
        for (LONG cy = Cell(record.MinY); cy <= Cell(record.MaxY); ++cy) {
            auto it = cells_.find(CellKey(cx, cy));
            if (it == cells_.end()) continue;
            for (Node* s : it->second) {
                if (Cell(s->record.MinX) == cx && Cell(s->record.MinY) == cy) take(s);
            }
        }
    }
    for (Node* s : large_) take(s);
    std::sort(inside.begin(), inside.end(), [](const Node* a, const Node* b) { return a->key < b->key; });
    return inside;
}

void VectorTree::Insert(VectorRecord record) {
    Node* node = NewNode(std::move(record));
    const VectorRecord& r = node->record;
    Node* parent = root_.get();
    for (;;) {
        Node* s = FirstMatch(parent, r);
        if (s == nullptr) {
            Append(parent, node);
            break;
        }
        if (BoxInside(r, s->record) && s->record.Closed()) {
            parent = s;
            continue;
        }
        PushHead(parent, node);
        for (Node* inner : ChildrenInside(parent, node, r)) {
            Unlink(inner);
            Append(node, inner);
        }
        break;
    }
    Register(node);
}

bool VectorTree::JoinOpenEnds(VectorRecord& record) {
    if (record.Closed()) return false;
    auto it = ends_.find(PointKey(record.Start));
    if (it == ends_.end() || it->second.empty()) return false;
    Node* match = nullptr;
    for (Node* n : it->second) {
        if (match == nullptr || DepthFirstBefore(n, match)) match = n;
    }
    VectorRecord& other = match->record;
    const LONG dx = (other.Origin.x - record.Origin.x) * 16;
    const LONG dy = (other.Origin.y - record.Origin.y) * 16;
    std::vector<POINTFIX> points;
    points.reserve(other.Points.size() + record.Points.size());
    for (const POINTFIX& p : other.Points) points.push_back({p.x + dx, p.y + dy});
    if (!SamePoint(other.End, record.Start)) std::reverse(points.begin(), points.end());
    points.insert(points.end(), record.Points.begin(), record.Points.end());
    record.Points = std::move(points);
    record.MinX = std::min(record.MinX, other.MinX);
    record.MinY = std::min(record.MinY, other.MinY);
    record.MaxX = std::max(record.MaxX, other.MaxX);
    record.MaxY = std::max(record.MaxY, other.MaxY);
    const POINTFIX& first = record.Points.front();
    const POINTFIX& last = record.Points.back();
    if (first.x == last.x && first.y == last.y) record.Flags |= kClosedFlag;
    SetEndpoints(record);
    Remove(match);
    return true;
}

void AddToTree(VectorTree& tree, VectorRecord record) {
    while (tree.JoinOpenEnds(record)) {
    }
    tree.Insert(std::move(record));
}

std::vector<VectorTree::NodeView> VectorTree::Layout() const {
    std::vector<NodeView> out;
    std::function<void(const Node*, int)> visit = [&](const Node* parent, int depth) {
        for (const Node* n = parent->first; n; n = n->next) {
            out.push_back({&n->record, n->number, n->childCount, depth});
            visit(n, depth + 1);
        }
    };
    visit(root_.get(), 0);
    return out;
}

// --- The walk ---------------------------------------------------------------------

// The end points of the childless nodes in a grid of square cells sized to
// the page's density.
struct VectorTree::WalkIndex {
    struct Entry {
        Node* node;
        POINTL at;
    };
    LONG x0 = 0, y0 = 0, cell = 1;
    LONG gx = 0, gy = 0;
    std::vector<std::vector<Entry>> cells;

    static LONG FloorDiv(long long v, LONG d) { return static_cast<LONG>(v >= 0 ? v / d : -((-v + d - 1) / d)); }
    LONG Cx(LONG x) const { return FloorDiv(static_cast<long long>(x) - x0, cell); }
    LONG Cy(LONG y) const { return FloorDiv(static_cast<long long>(y) - y0, cell); }
    std::vector<Entry>* At(LONG cx, LONG cy) {
        if (cx < 0 || cy < 0 || cx >= gx || cy >= gy) return nullptr;
        return &cells[static_cast<std::size_t>(cy) * gx + cx];
    }
    void Add(Node* n, POINTL p) {
        if (auto* c = At(Cx(p.x), Cy(p.y))) c->push_back({n, p});
    }
    void Drop(Node* n, POINTL p) {
        auto* c = At(Cx(p.x), Cy(p.y));
        if (c == nullptr) return;
        for (std::size_t i = 0; i < c->size(); ++i) {
            if ((*c)[i].node == n) {
                (*c)[i] = c->back();
                c->pop_back();
                return;
            }
        }
    }
};

void VectorTree::ScanChain(Node* parent, POINTL position, Node*& best, long long& bestDistance,
                           bool& reverse) const {
    for (Node* c = parent->first; c; c = c->next) {
        if (c->first != nullptr) {
            ScanChain(c, position, best, bestDistance, reverse);
            continue;
        }
        const long long dS = Distance(position, c->record.Start);
        const bool single = SamePoint(c->record.End, c->record.Start);
        const long long dE = single ? dS : Distance(position, c->record.End);
        const long long d = std::min(dS, dE);
        if (d == 0) {
            best = c;
            reverse = dE < dS;
            return;
        }
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
            reverse = dE < dS;
        }
    }
}

void VectorTree::Search(Node* parent, POINTL position, long long threshold, WalkIndex& index, Node*& best,
                        bool& reverse) const {
    auto distances = [&](const Node* c, long long& dS, long long& dE) {
        dS = Distance(position, c->record.Start);
        dE = SamePoint(c->record.End, c->record.Start) ? dS : Distance(position, c->record.End);
    };
    auto below = [&](const Node* c) { return parent == root_.get() || InSubtree(c, static_cast<const Node*>(parent)); };

    // A path starting or ending at the pen is taken at once and ends the
    // scan of its chain; what that leaves of the scan decides the rest.
    std::vector<Node*> zeros;
    if (auto* cell = index.At(index.Cx(position.x), index.Cy(position.y))) {
        for (const auto& e : *cell) {
            if (SamePoint(e.at, position) && below(e.node) &&
                std::find(zeros.begin(), zeros.end(), e.node) == zeros.end())
                zeros.push_back(e.node);
        }
    }
    std::vector<Node*> active;
    Node* lastZero = nullptr;
    if (!zeros.empty()) {
        std::sort(zeros.begin(), zeros.end(), [](const Node* a, const Node* b) { return DepthFirstBefore(a, b); });
        for (Node* z : zeros) {
            bool skipped = false;
            for (Node* a : active) {
                if (InSubtree(z, static_cast<const Node*>(a->parent))) skipped = true;
            }
            if (skipped) continue;
            active.push_back(z);
            if (z->parent == parent) break;
        }
        lastZero = active.back();
        if (lastZero->parent == parent) {
            long long dS, dE;
            distances(lastZero, dS, dE);
            best = lastZero;
            reverse = dE < dS;
            return;
        }
    }
    // Past the last zero-distance path the scan goes on after its chain's
    // parent, taking a path only when nearer than every path scanned before
    // it; paths after the other zero-distance paths in their chains are not
    // scanned at all.
    auto skipped = [&](const Node* c) {
        for (const Node* a : active) {
            if (InSubtree(c, static_cast<const Node*>(a->parent)) && DepthFirstBefore(a, c)) return true;
        }
        return false;
    };
    long long nearestBefore = threshold;  // over the paths scanned before the last zero

    // Nearest end, rings of cells outward until nothing unvisited can be as
    // near as the best found.
    long long bestDistance = threshold;
    const LONG cx = index.Cx(position.x);
    const LONG cy = index.Cy(position.y);
    auto visit = [&](std::vector<WalkIndex::Entry>* cell) {
        if (cell == nullptr) return;
        for (const auto& e : *cell) {
            Node* c = e.node;
            if (!below(c)) continue;
            long long dS, dE;
            distances(c, dS, dE);
            const long long d = std::min(dS, dE);
            if (d == 0) continue;  // settled above
            if (lastZero != nullptr) {
                if (skipped(c)) continue;
                if (DepthFirstBefore(c, lastZero)) {
                    nearestBefore = std::min(nearestBefore, d);
                    continue;
                }
            }
            const bool better = best == nullptr ? d < bestDistance
                                                : (d < bestDistance || (d == bestDistance && c != best && DepthFirstBefore(c, best)));
            if (better) {
                best = c;
                bestDistance = d;
                reverse = dE < dS;
            }
        }
    };
    for (long long k = 0;; ++k) {
        const long long left = cx - k, right = cx + k, top = cy - k, bottom = cy + k;
        const bool covers = left <= 0 && top <= 0 && right >= index.gx - 1 && bottom >= index.gy - 1;
        const bool outside = right < 0 || bottom < 0 || left > index.gx - 1 || top > index.gy - 1;
        if (!outside) {
            const LONG x1 = static_cast<LONG>(std::max<long long>(left, 0));
            const LONG x2 = static_cast<LONG>(std::min<long long>(right, index.gx - 1));
            const LONG y1 = static_cast<LONG>(std::max<long long>(top, 0));
            const LONG y2 = static_cast<LONG>(std::min<long long>(bottom, index.gy - 1));
            if (k == 0) {
                visit(index.At(cx, cy));
            } else {
                if (top >= 0) for (LONG x = x1; x <= x2; ++x) visit(index.At(x, static_cast<LONG>(top)));
                if (bottom < index.gy) for (LONG x = x1; x <= x2; ++x) visit(index.At(x, static_cast<LONG>(bottom)));
                for (LONG y = y1; y <= y2; ++y) {
                    if (y == top || y == bottom) continue;
                    if (left >= 0) visit(index.At(static_cast<LONG>(left), y));
                    if (right < index.gx) visit(index.At(static_cast<LONG>(right), y));
                }
            }
        }
        const long long reach = k * index.cell;
        if (covers) break;
        if (reach >= threshold) break;
        if (best != nullptr && reach >= bestDistance + 1) break;
    }
    if (lastZero != nullptr && (best == nullptr || bestDistance >= nearestBefore)) {
        long long dS, dE;
        distances(lastZero, dS, dE);
        best = lastZero;
        reverse = dE < dS;
    }
}

void VectorTree::RemoveWalked(Node* node, WalkIndex& index) {
    index.Drop(node, node->record.Start);
    index.Drop(node, node->record.End);
    Unregister(node);
    Node* parent = node->parent;
    for (Node* a = parent; a != nullptr; a = a->parent) --a->leaves;
    Unlink(node);
    node->record = VectorRecord{};
    --count_;
    // An enclosing path whose last child is gone is a childless node now;
    // the walk takes it next.
    if (parent != root_.get() && parent->first == nullptr) {
        for (Node* a = parent->parent; a != nullptr; a = a->parent) ++a->leaves;
    }
}

void VectorTree::Walk(LONG resolution, const std::function<void(VectorRecord&)>& emit) {
    const long long threshold = WalkThreshold(resolution);
    WalkIndex index;
    // Leaf counts and the extent of the childless nodes' end points.
    std::vector<Node*> leaves;
    std::function<long long(Node*)> count = [&](Node* n) -> long long {
        long long total = 0;
        for (Node* c = n->first; c; c = c->next) {
            if (c->first == nullptr) {
                c->leaves = 0;
                leaves.push_back(c);
                ++total;
            } else {
                total += count(c);
            }
        }
        n->leaves = total;
        return total;
    };
    count(root_.get());
    // The index is rebuilt for the remaining paths whenever they thin out to
    // a quarter, so that the cells stay about as dense as at the start.
    std::size_t indexed = 0, live = leaves.size();
    auto build = [&]() {
        index = WalkIndex{};
        indexed = leaves.size();
        if (leaves.empty()) return;
        long long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
        for (Node* n : leaves) {
            for (POINTL p : {n->record.Start, n->record.End}) {
                minX = std::min<long long>(minX, p.x);
                minY = std::min<long long>(minY, p.y);
                maxX = std::max<long long>(maxX, p.x);
                maxY = std::max<long long>(maxY, p.y);
            }
        }
        const long long w = maxX - minX + 1, h = maxY - minY + 1;
        const long long points = static_cast<long long>(leaves.size()) * 2;
        long long cell = std::max<long long>(1, IntegerSqrt(static_cast<unsigned long long>(w * h / points)));
        while ((w / cell + 1) * (h / cell + 1) > 4 * points + 16) cell *= 2;
        index.x0 = static_cast<LONG>(minX);
        index.y0 = static_cast<LONG>(minY);
        index.cell = static_cast<LONG>(cell);
        index.gx = static_cast<LONG>(w / cell + 1);
        index.gy = static_cast<LONG>(h / cell + 1);
        index.cells.assign(static_cast<std::size_t>(index.gx) * index.gy, {});
        for (Node* n : leaves) {
            index.Add(n, n->record.Start);
            if (!SamePoint(n->record.End, n->record.Start)) index.Add(n, n->record.End);
        }
    };
    build();

    POINTL position{0, 0};
    Node* searchNode = root_.get();
    for (;;) {
        Node* best = nullptr;
        bool reverse = false;
        if (searchNode->first == nullptr) {
            best = searchNode;
        } else if (searchNode->leaves <= kLinearSubtree) {
            long long bestDistance = threshold;
            ScanChain(searchNode, position, best, bestDistance, reverse);
        } else {
            Search(searchNode, position, threshold, index, best, reverse);
        }
        if (best == nullptr || best == root_.get()) break;
        VectorRecord& record = best->record;
        if (reverse && record.Points.size() > 1) std::reverse(record.Points.begin(), record.Points.end());
        emit(record);
        // The pen stops where the path, as cut, ends.
        position = record.Closed() || reverse ? record.Start : record.End;
        Node* parent = best->parent;
        RemoveWalked(best, index);
        searchNode = parent;
        if (live > 0) --live;
        if (live > static_cast<std::size_t>(kLinearSubtree) && live * 4 < indexed) {
            leaves.clear();
            std::function<void(Node*)> collect = [&](Node* n) {
                for (Node* c = n->first; c; c = c->next) {
                    if (c->first == nullptr) leaves.push_back(c); else collect(c);
                }
            };
            collect(root_.get());
            live = leaves.size();
            build();
        }
    }
}
