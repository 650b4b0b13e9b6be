// The node of the bucket tree and the chain helpers that the tree's
// insertion and joining (vector_tree.cpp) and its walk (vector_walk.cpp)
// share. Private to those two files.
#pragma once

#include "render/vector/vector_tree.h"


namespace orvale::render {

// What insertion, joining and the walk read of a node sits in the node
// itself (links, box, end points), and the nodes lie side by side in the
// tree's pool; the record, with its points, is elsewhere, read only to
// join, to emit and to free.
struct VectorTree::Node {
    // First cache line: what a chain scan, the walk's collection of the
    // childless nodes and the containment tests read.
    Node* parent = nullptr;
    Node* first = nullptr;  // first child
    Node* next = nullptr;   // next sibling
    POINTL start{-1, -1};   // the record's end points (pixels) and box (28.4)
    POINTL end{-1, -1};
    LONG minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool closed = false;
    bool large = false;
    Node* last = nullptr;
    Node* prev = nullptr;
    long long key = 0;       // order in the parent's chain
    long long headKey = -1;  // next key for the head of this node's chain
    long long tailKey = 0;   // next key for its end
    long long leaves = 0;    // walk: childless nodes below this one
    ULONG number = 0;
    ULONG childCount = 0;
    VectorRecord* record = nullptr;

    bool IsClosed() const { return closed; }
};

namespace vector_tree_detail {

inline bool SamePoint(POINTL a, POINTL b) { return a.x == b.x && a.y == b.y; }

template <typename N>
inline void Unlink(N* node) {
    N* parent = node->parent;
    if (node->prev) node->prev->next = node->next; else parent->first = node->next;
    if (node->next) node->next->prev = node->prev; else parent->last = node->prev;
    node->prev = node->next = nullptr;
    --parent->childCount;
}

// Depth-first chain order: compare the chain keys where the two paths
// from the root part; an ancestor comes before its descendants.
template <typename N>
inline bool DepthFirstBefore(const N* a, const N* b) {
    if (a == b) return false;
    int da = 0, db = 0;
    for (const N* n = a; n->parent != nullptr; n = n->parent) ++da;
    for (const N* n = b; n->parent != nullptr; n = n->parent) ++db;
    const N* x = a;
    const N* y = b;
    for (int d = da; d > db; --d) x = x->parent;
    for (int d = db; d > da; --d) y = y->parent;
    if (x == y) return da < db;
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    return x->key < y->key;
}

}  // namespace vector_tree_detail

}  // namespace orvale::render
