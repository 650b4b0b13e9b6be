// The walk of the bucket tree: paths in cutting order, inner paths first,
// the nearest end first, first in chain order on ties. The end points of the
// paths still to cut are kept in a grid sized to the page's density, so that
// each step looks only at the cells near the pen.
#include "render/vector/vector_tree.h"

#include "render/vector/vector_tree_node.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

namespace orvale::render {

using vector_tree_detail::DepthFirstBefore;
using vector_tree_detail::SamePoint;
using vector_tree_detail::Unlink;

namespace {

// Subtrees with this few childless nodes are scanned as they are.
constexpr long long kLinearSubtree = 48;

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

template <typename N>
bool InSubtree(const N* node, const N* top) {
    for (const N* n = node->parent; n != nullptr; n = n->parent) {
        if (n == top) return true;
    }
    return false;
}

}  // namespace

LONG WalkThreshold(LONG resolution) {
    switch (resolution) {
    case 75: case 150: case 200: case 300: case 400: case 1200: return 100 * resolution;
    default: return 100 * 600;
    }
}

// The end points of the childless nodes in a grid of square cells sized to
// the page's density. The grid is filled once per build and only thinned
// afterwards, so each cell is a run of one flat array: the cell's first
// entry and how many of its entries are still live. An entry carries both
// end points of its node, so that distances are taken without reading the
// node.
struct VectorTree::WalkIndex {
    struct Entry {
        Node* node;
        POINTL start;
        POINTL end;
    };
    struct Run {
        Entry* begin;
        Entry* end;
    };
    LONG x0 = 0, y0 = 0, cell = 1;
    int shift = 0;  // cell == 1 << shift
    LONG gx = 0, gy = 0;
    std::vector<std::uint32_t> first;  // per cell, then one past the last
    std::vector<std::uint32_t> live;   // per cell
    std::vector<Entry> entries;

    // Cells are powers of two wide, so the cell of a point is a shift
    // (rounding down, also left of or above the grid).
    LONG Cx(LONG x) const { return static_cast<LONG>((static_cast<long long>(x) - x0) >> shift); }
    LONG Cy(LONG y) const { return static_cast<LONG>((static_cast<long long>(y) - y0) >> shift); }
    std::size_t Index(LONG cx, LONG cy) const { return static_cast<std::size_t>(cy) * gx + cx; }
    bool Inside(LONG cx, LONG cy) const { return cx >= 0 && cy >= 0 && cx < gx && cy < gy; }
    // The live entries of a cell; an empty run outside the grid.
    Run At(LONG cx, LONG cy) {
        if (!Inside(cx, cy)) return {nullptr, nullptr};
        const std::size_t i = Index(cx, cy);
        Entry* b = entries.data() + first[i];
        return {b, b + live[i]};
    }
    void Drop(Node* n, POINTL p) {
        const LONG cx = Cx(p.x), cy = Cy(p.y);
        if (!Inside(cx, cy)) return;
        const std::size_t i = Index(cx, cy);
        Entry* b = entries.data() + first[i];
        for (std::uint32_t k = 0; k < live[i]; ++k) {
            if (b[k].node == n) {
                b[k] = b[live[i] - 1];
                --live[i];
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
        const long long dS = Distance(position, c->start);
        const bool single = SamePoint(c->end, c->start);
        const long long dE = single ? dS : Distance(position, c->end);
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
    auto distancesTo = [&](POINTL start, POINTL end, long long& dS, long long& dE) {
        dS = Distance(position, start);
        dE = SamePoint(end, start) ? dS : Distance(position, end);
    };
    auto distances = [&](const Node* c, long long& dS, long long& dE) { distancesTo(c->start, c->end, dS, dE); };
    auto below = [&](const Node* c) { return parent == root_.get() || InSubtree(c, static_cast<const Node*>(parent)); };

    // A path starting or ending at the pen is taken at once and ends the
    // scan of its chain; what that leaves of the scan decides the rest.
    std::vector<Node*> zeros;
    {
        const WalkIndex::Run cell = index.At(index.Cx(position.x), index.Cy(position.y));
        for (const WalkIndex::Entry* e = cell.begin; e != cell.end; ++e) {
            if ((SamePoint(e->start, position) || SamePoint(e->end, position)) && below(e->node) &&
                std::find(zeros.begin(), zeros.end(), e->node) == zeros.end())
                zeros.push_back(e->node);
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
    auto square = [&](POINTL p) {
        const long long dx = static_cast<long long>(position.x) - p.x;
        const long long dy = static_cast<long long>(position.y) - p.y;
        return static_cast<unsigned long long>(dx * dx + dy * dy);
    };
    auto visit = [&](WalkIndex::Run cell) {
        for (const WalkIndex::Entry* e = cell.begin; e != cell.end; ++e) {
            if (lastZero == nullptr) {
                // Squares first: a path whose distance cannot win is passed
                // over without its square roots.
                unsigned long long near = square(e->start);
                if (!SamePoint(e->end, e->start)) near = std::min(near, square(e->end));
                const auto bound = static_cast<unsigned long long>(best == nullptr ? bestDistance : bestDistance + 1);
                if (near >= bound * bound) continue;
            }
            Node* c = e->node;
            if (!below(c)) continue;
            long long dS, dE;
            distancesTo(e->start, e->end, dS, dE);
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
    index.Drop(node, node->start);
    if (!SamePoint(node->end, node->start)) index.Drop(node, node->end);
    Node* parent = node->parent;
    for (Node* a = parent; a != nullptr; a = a->parent) --a->leaves;
    Unlink(node);
    *node->record = VectorRecord{};
    --count_;
    // An enclosing path whose last child is gone is a childless node now;
    // the walk takes it next.
    if (parent != root_.get() && parent->first == nullptr) {
        for (Node* a = parent->parent; a != nullptr; a = a->parent) ++a->leaves;
    }
}

void VectorTree::Walk(LONG resolution, const std::function<void(VectorRecord&)>& emit) {
    const long long threshold = WalkThreshold(resolution);
    DropIndexes();
    WalkIndex index;
    // Leaf counts, and the childless nodes with their end points side by
    // side (the nodes themselves are read once, in chain order).
    struct Leaf {
        Node* node;
        POINTL start, end;
    };
    std::vector<Leaf> leaves;
    std::function<long long(Node*)> count = [&](Node* n) -> long long {
        long long total = 0;
        for (Node* c = n->first; c; c = c->next) {
            if (c->first == nullptr) {
                leaves.push_back({c, c->start, c->end});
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
        for (const Leaf& n : leaves) {
            for (POINTL p : {n.start, n.end}) {
                minX = std::min<long long>(minX, p.x);
                minY = std::min<long long>(minY, p.y);
                maxX = std::max<long long>(maxX, p.x);
                maxY = std::max<long long>(maxY, p.y);
            }
        }
        const long long w = maxX - minX + 1, h = maxY - minY + 1;
        const long long points = static_cast<long long>(leaves.size()) * 2;
        // About one end point a cell (the power of two nearest that size),
        // and no more cells than the grid can afford.
        int shift = 0;
        const double area = static_cast<double>(w) * static_cast<double>(h) / static_cast<double>(points);
        while (2.0 * static_cast<double>(1LL << shift) * static_cast<double>(1LL << shift) < area && shift < 30) ++shift;
        while (((w >> shift) + 1) * ((h >> shift) + 1) > 4 * points + 16 && shift < 30) ++shift;
        const long long cell = 1LL << shift;
        index.x0 = static_cast<LONG>(minX);
        index.y0 = static_cast<LONG>(minY);
        index.shift = shift;
        index.cell = static_cast<LONG>(cell);
        index.gx = static_cast<LONG>(w / cell + 1);
        index.gy = static_cast<LONG>(h / cell + 1);
        // Counted, then placed: each cell's entries side by side.
        const std::size_t cells = static_cast<std::size_t>(index.gx) * index.gy;
        index.first.assign(cells + 1, 0);
        index.live.assign(cells, 0);
        auto cellOf = [&](POINTL p) { return index.Index(index.Cx(p.x), index.Cy(p.y)); };
        std::size_t total = 0;
        for (const Leaf& n : leaves) {
            ++index.live[cellOf(n.start)];
            ++total;
            if (!SamePoint(n.end, n.start)) {
                ++index.live[cellOf(n.end)];
                ++total;
            }
        }
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < cells; ++i) {
            index.first[i] = at;
            at += index.live[i];
            index.live[i] = 0;
        }
        index.first[cells] = at;
        index.entries.resize(total);
        auto place = [&](const Leaf& n, POINTL p) {
            const std::size_t i = cellOf(p);
            index.entries[index.first[i] + index.live[i]++] = {n.node, n.start, n.end};
        };
        for (const Leaf& n : leaves) {
            place(n, n.start);
            if (!SamePoint(n.end, n.start)) place(n, n.end);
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
        VectorRecord& record = *best->record;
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
                    if (c->first == nullptr) leaves.push_back({c, c->start, c->end}); else collect(c);
                }
            };
            collect(root_.get());
            live = leaves.size();
            build();
        }
    }
}

}  // namespace orvale::render
