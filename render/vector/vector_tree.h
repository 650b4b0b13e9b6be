// The bucket tree of Optimize order: closed paths contain the paths inside
// their bounding box, open paths that meet are joined as they arrive, and
// the walk cuts inner paths first, nearest end first. Spatial indexes make
// each insertion, join and walk step cost about the same on a page of tens
// of thousands of paths as on a page of ten, with exactly the order of the
// plain chain-scanning rules. Insertion and joining are in vector_tree.cpp,
// the walk and its grid in vector_walk.cpp.
#pragma once

#include "render/vector/block_pool.h"
#include "render/vector/cell_lists.h"
#include "render/vector/vector_record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvale::render {

// Paths farther than this many pixels from the pen are never chosen: 100
// inches at the job resolution (600 DPI for resolutions the device lacks).
LONG WalkThreshold(LONG resolution);

class VectorTree {
public:
    VectorTree();
    ~VectorTree();
    VectorTree(const VectorTree&) = delete;
    VectorTree& operator=(const VectorTree&) = delete;

    // InsertInTree: the record becomes a node where containment puts it.
    void Insert(VectorRecord record);
    // JoinOpenEnds: merges into the open record the first open node (depth
    // first, chain order) whose start or end equals the record's start, and
    // removes that node. A closed record joins nothing.
    bool JoinOpenEnds(VectorRecord& record);
    // The walk: emits the nodes in cutting order (each reversed in place
    // when its end is the nearer) and frees them. Nodes never reached stay
    // until Clear.
    void Walk(LONG resolution, const std::function<void(VectorRecord&)>& emit);
    // FreeBuckets: every node freed, node numbers restart.
    void Clear();

    ULONG NodeCount() const { return count_; }
    ULONG LastNumber() const { return lastNumber_; }

    // The tree in depth-first chain order, for inspection.
    struct NodeView {
        const VectorRecord* record;
        ULONG number;
        ULONG childCount;
        int depth;
    };
    std::vector<NodeView> Layout() const;

private:
    struct Node;
    struct WalkIndex;
    // A node as the cells hold it: its box and whether it is closed sit
    // with the pointer (closed in its lowest bit), so that a look-up tests
    // the boxes in the cell without reaching into the nodes.
    struct CellEntry {
        LONG minX, minY, maxX, maxY;
        std::uintptr_t tagged;

        Node* node() const { return reinterpret_cast<Node*>(tagged & ~std::uintptr_t{1}); }
        bool IsClosed() const { return (tagged & 1) != 0; }
    };

    Node* NewNode(VectorRecord record);
    Node* FirstMatch(Node* parent, const VectorRecord& record);
    std::vector<Node*> ChildrenInside(Node* parent, const Node* except, const VectorRecord& record);
    void Register(Node* node);
    void Unregister(Node* node);
    void DropIndexes();
    void Remove(Node* node);

    void ScanChain(Node* parent, POINTL position, Node*& best, long long& bestDistance, bool& reverse) const;
    void Search(Node* parent, POINTL position, long long threshold, WalkIndex& index, Node*& best,
                bool& reverse) const;
    void RemoveWalked(Node* node, WalkIndex& index);

    std::unique_ptr<Node> root_;
    VectorRecord rootRecord_;  // the blank record of the root
    BlockPool<Node> nodes_;
    BlockPool<VectorRecord> records_;
    ULONG count_ = 0;
    ULONG lastNumber_ = 0;
    // The insertion and joining indexes. The walk needs none of them and
    // drops them; an insertion after a walk registers the nodes anew.
    void Reindex();
    bool indexed_ = true;
    CellLists<CellEntry, 15> cells_;   // nodes by the cells their box covers
    CellLists<CellEntry, 7> corners_;  // nodes by the cell of their box's first corner
    std::vector<Node*> large_;       // boxes too large for the cells
    CellLists<Node*, 2> ends_;       // open nodes by start and end
};

// Optimize storing: an open record is joined with open ends already in the
// tree as often as possible, then inserted.
void AddToTree(VectorTree& tree, VectorRecord record);

}  // namespace orvale::render
