// The node of the bucket tree and the chain helpers that the tree's
// insertion and joining (vector_tree.cpp) and its walk (vector_walk.cpp)
// share. Private to those two files.
#pragma once

#include "render/vector/vector_tree.h"

#include <cstddef>
#include <vector>

namespace orvale::render {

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
// from the root part.
template <typename N>
inline bool DepthFirstBefore(const N* a, const N* b) {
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

}  // namespace vector_tree_detail

}  // namespace orvale::render
