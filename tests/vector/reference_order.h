// The ordering rules of the bucket tree written the plain way: every
// insertion, join and walk step scans the sibling chains. The driver's
// indexed tree must give exactly this structure and this order.
#pragma once

#include "render/output_stream.h"
#include "render/vector/vector_record.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

using namespace orvale::render;

namespace orvale::test::reference {

// Records are nested by bounding box: a closed record holds the records that lie inside it, and
// siblings sit in chain order. Add first lets Join absorb open records that touch the new one's
// start, then Insert places the result. Layout reads the structure and leaves it alone, while Walk
// takes the tree apart as it picks records, so a test that wants both must ask for the layout
// first.
struct Node {
    VectorRecord record;
    Node* parent = nullptr;
    Node* child = nullptr;  // first child
    Node* next = nullptr;
};

// Edges may touch, so two equal boxes are each inside the other, and the order of the two tests in
// Insert decides the nesting.
inline bool Inside(const VectorRecord& a, const VectorRecord& b) {
    return a.MinX >= b.MinX && a.MinY >= b.MinY && a.MaxX <= b.MaxX && a.MaxY <= b.MaxY;
}

inline long long Dist(POINTL a, POINTL b) {
    const long long dx = static_cast<long long>(a.x) - b.x, dy = static_cast<long long>(a.y) - b.y;
    const auto sq = static_cast<unsigned long long>(dx * dx + dy * dy);
    // A double cannot hold every 64-bit square exactly, so the root is corrected to the floor:
    // offsets 1 and 1 give 2, distance 1. A distance of 0 therefore means the same point.
    auto r = static_cast<unsigned long long>(std::sqrt(static_cast<double>(sq)));
    while (r * r > sq) --r;
    while ((r + 1) * (r + 1) <= sq) ++r;
    return static_cast<long long>(r);
}

inline bool Same(POINTL a, POINTL b) { return a.x == b.x && a.y == b.y; }

class Tree {
public:
    void Insert(VectorRecord record) {
        Node* node = &pool_.emplace_back();
        node->record = std::move(record);
        const VectorRecord& r = node->record;
        Node* parent = &root_;
        Node* s = root_.child;
        while (s != nullptr) {
            // Asked first, so of two closed records with equal boxes the later goes under the
            // earlier. An open record holds nothing and is passed by.
            if (Inside(r, s->record)) {
                if (s->record.Closed()) {
                    parent = s;
                    s = s->child;
                } else {
                    s = s->next;
                }
                continue;
            }
            if (Inside(s->record, r) && r.Closed()) {
                node->parent = parent;
                // The new node takes the head of the chain, wherever s stood; the whole old chain
                // is then scanned and what lies inside moves over in its old order.
                node->next = parent->child;
                parent->child = node;
                Node** link = &node->next;
                Node** tail = &node->child;
                while (*link != nullptr) {
                    Node* c = *link;
                    if (Inside(c->record, r)) {
                        *link = c->next;
                        c->next = nullptr;
                        // Unlink searches the chain of the parent, so an adopted node must name
                        // its new one.
                        c->parent = node;
                        *tail = c;
                        tail = &c->next;
                    } else {
                        link = &c->next;
                    }
                }
                return;
            }
            s = s->next;
        }
        node->parent = parent;
        Node** end = &parent->child;
        while (*end != nullptr) end = &(*end)->next;
        *end = node;
    }

    bool Join(VectorRecord& record) {
        if (record.Closed()) return false;
        // The end of the record is not tried. After a join the far end of the found line becomes
        // the new start, from which Add can join again.
        Node* match = FindOpen(&root_, record.Start);
        if (match == nullptr) return false;
        const VectorRecord& o = match->record;
        std::vector<POINTFIX> pts;
        // Points are 28.4 fixed point relative to their own record's origin: moving from origin
        // row 100 to 200 changes y by -1600.
        for (const POINTFIX& p : o.Points)
            pts.push_back({p.x + (o.Origin.x - record.Origin.x) * 16, p.y + (o.Origin.y - record.Origin.y) * 16});
        // The shared point must come last here; it then stands twice in the list, once from each
        // record.
        if (!Same(o.End, record.Start)) std::reverse(pts.begin(), pts.end());
        pts.insert(pts.end(), record.Points.begin(), record.Points.end());
        record.Points = pts;
        record.MinX = std::min(record.MinX, o.MinX);
        record.MinY = std::min(record.MinY, o.MinY);
        record.MaxX = std::max(record.MaxX, o.MaxX);
        record.MaxY = std::max(record.MaxY, o.MaxY);
        if (pts.front().x == pts.back().x && pts.front().y == pts.back().y) record.Flags |= PD_CLOSEFIGURE;
        record.Start = {RoundFix(pts.front().x) + record.Origin.x, RoundFix(pts.front().y) + record.Origin.y};
        record.End = record.Closed()
                         ? record.Start
                         : POINTL{RoundFix(pts.back().x) + record.Origin.x, RoundFix(pts.back().y) + record.Origin.y};
        Unlink(match);
        return true;
    }

    void Add(VectorRecord record) {
        // Each join unlinks one node, so the loop ends; a record that has become closed is refused
        // at once.
        while (Join(record)) {
        }
        Insert(std::move(record));
    }

    // Each node as (depth, first point x, y, point count) in depth-first
    // chain order.
    std::vector<std::vector<LONG>> Layout() const {
        std::vector<std::vector<LONG>> out;
        Visit(&root_, 0, out);
        return out;
    }

    std::vector<VectorRecord> Walk(LONG threshold) {
        std::vector<VectorRecord> out;
        POINTL pos{0, 0};
        Node* search = &root_;
        for (;;) {
            Node* best = nullptr;
            bool reverse = false;
            if (search->child == nullptr) {
                // A parent emptied of its children is taken next, with no distance test, so inner
                // records precede the outer one. An empty root ends the walk.
                best = search;
            } else {
                long long bestDistance = threshold;
                Scan(search, pos, best, bestDistance, reverse);
            }
            if (best == nullptr || best == &root_) break;
            VectorRecord& r = best->record;
            if (reverse && r.Points.size() > 1) std::reverse(r.Points.begin(), r.Points.end());
            out.push_back(r);
            // A line drawn backwards stops at its Start.
            pos = r.Closed() || reverse ? r.Start : r.End;
            Node* parent = best->parent;
            Unlink(best);
            search = parent;
        }
        return out;
    }

private:
    static void Visit(const Node* p, LONG depth, std::vector<std::vector<LONG>>& out) {
        for (const Node* c = p->child; c; c = c->next) {
            out.push_back({depth, c->record.Points.front().x, c->record.Points.front().y,
                           static_cast<LONG>(c->record.Points.size())});
            Visit(c, depth + 1, out);
        }
    }

    static Node* FindOpen(Node* p, POINTL start) {
        for (Node* c = p->child; c; c = c->next) {
            // Insert gives children to closed records alone, so a node that has some cannot itself
            // be the match.
            if (c->child != nullptr) {
                if (Node* f = FindOpen(c, start)) return f;
            } else if (!c->record.Closed() && (Same(c->record.Start, start) || Same(c->record.End, start))) {
                return c;
            }
        }
        return nullptr;
    }

    static void Scan(Node* p, POINTL pos, Node*& best, long long& bestDistance, bool& reverse) {
        for (Node* c = p->child; c; c = c->next) {
            if (c->child != nullptr) {
                Scan(c, pos, best, bestDistance, reverse);
                continue;
            }
            const long long dS = Dist(pos, c->record.Start);
            const long long dE = Same(c->record.Start, c->record.End) ? dS : Dist(pos, c->record.End);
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

    static void Unlink(Node* n) {
        Node** link = &n->parent->child;
        while (*link != n) link = &(*link)->next;
        *link = n->next;
    }

    Node root_;
    // A deque keeps its elements' addresses when it grows at the end, which the links rely on.
    // Unlinked nodes stay here as long as the tree.
    std::deque<Node> pool_;
};

}  // namespace orvale::test::reference
