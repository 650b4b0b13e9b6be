// The bucket tree: containment insertion and open-end joining.
//
// The rules are those of plain chain scans: insertion walks one sibling
// chain for the first sibling that contains the record (closed) or that the
// record contains; joining takes the first open node depth first. Scanning
// every chain at every step is quadratic on a page of text outlines, so each
// question is put to an index that yields the same candidates, and chain
// order decides between them through per-chain order keys.
#include "render/vector/vector_tree.h"

#include "render/vector/vector_tree_node.h"

#include <algorithm>
#include <cstdint>

namespace orvale::render {

using vector_tree_detail::DepthFirstBefore;
using vector_tree_detail::SamePoint;
using vector_tree_detail::Unlink;

namespace {

// Index cells of 64 pixels (28.4 units).
constexpr int kCellShift = 10;
constexpr long long kMaxCellsPerBox = 16;
constexpr long long kMaxQueryCells = 256;
// Queries of up to this many cells fetch them all before reading any.
constexpr long long kFetchedCells = 16;
// Chains of this length are scanned as they are.
constexpr ULONG kLinearChain = 24;

unsigned long long CellKey(LONG cx, LONG cy) {
    return (static_cast<unsigned long long>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
}

LONG Cell(LONG v) { return v >> kCellShift; }

unsigned long long PointKey(POINTL p) { return CellKey(p.x, p.y); }

long long CellCount(const VectorRecord& r) {
    return (static_cast<long long>(Cell(r.MaxX)) - Cell(r.MinX) + 1) *
           (static_cast<long long>(Cell(r.MaxY)) - Cell(r.MinY) + 1);
}

// Whether the record would stop the scan of a chain at sibling s (a node
// or a cell entry, by its box and closedness): descend into s (closed,
// holding the record) or gather s's chain under the record.
template <typename E>
bool DecidesEntry(const VectorRecord& record, const E& s) {
    if (record.MinX >= s.minX && record.MinY >= s.minY && record.MaxX <= s.maxX && record.MaxY <= s.maxY) return s.IsClosed();
    return record.Closed() && s.minX >= record.MinX && s.minY >= record.MinY && s.maxX <= record.MaxX &&
           s.maxY <= record.MaxY;
}

template <typename E>
bool EntryInside(const E& s, const VectorRecord& record) {
    return s.minX >= record.MinX && s.minY >= record.MinY && s.maxX <= record.MaxX && s.maxY <= record.MaxY;
}

template <typename E>
bool InsideEntry(const VectorRecord& record, const E& s) {
    return record.MinX >= s.minX && record.MinY >= s.minY && record.MaxX <= s.maxX && record.MaxY <= s.maxY;
}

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

}  // namespace

VectorTree::VectorTree() : root_(std::make_unique<Node>()) { root_->record = &rootRecord_; }
VectorTree::~VectorTree() = default;

void VectorTree::Clear() {
    nodes_.clear();
    records_.clear();
    DropIndexes();
    indexed_ = true;
    *root_ = Node{};
    root_->record = &rootRecord_;
    count_ = 0;
    lastNumber_ = 0;
}

// Both slots are had before the record moves in, so that a record that
// finds no room is left with the caller.
VectorTree::Node* VectorTree::NewNode(VectorRecord record) {
    VectorRecord* stored = records_.New();
    Node* node = nodes_.New();
    *stored = std::move(record);
    const VectorRecord& r = *stored;
    node->record = stored;
    node->minX = r.MinX;
    node->minY = r.MinY;
    node->maxX = r.MaxX;
    node->maxY = r.MaxY;
    node->start = r.Start;
    node->end = r.End;
    node->closed = r.Closed();
    node->number = ++lastNumber_;
    ++count_;
    return node;
}

void VectorTree::Register(Node* node) {
    const VectorRecord& r = *node->record;
    if (CellCount(r) > kMaxCellsPerBox) {
        node->large = true;
        large_.push_back(node);
    } else {
        node->large = false;
        const CellEntry entry{r.MinX, r.MinY, r.MaxX, r.MaxY,
                              reinterpret_cast<std::uintptr_t>(node) | (r.Closed() ? 1u : 0u)};
        for (LONG cx = Cell(r.MinX); cx <= Cell(r.MaxX); ++cx) {
            for (LONG cy = Cell(r.MinY); cy <= Cell(r.MaxY); ++cy) cells_.Push(CellKey(cx, cy), entry);
        }
        corners_.Push(CellKey(Cell(r.MinX), Cell(r.MinY)), entry);
    }
    if (!r.Closed()) {
        ends_.Push(PointKey(r.Start), node);
        if (!SamePoint(r.End, r.Start)) ends_.Push(PointKey(r.End), node);
    }
}

void VectorTree::Unregister(Node* node) {
    const VectorRecord& r = *node->record;
    if (node->large) {
        const auto it = std::find(large_.begin(), large_.end(), node);
        if (it != large_.end()) {
            *it = large_.back();
            large_.pop_back();
        }
    } else {
        for (LONG cx = Cell(r.MinX); cx <= Cell(r.MaxX); ++cx) {
            for (LONG cy = Cell(r.MinY); cy <= Cell(r.MaxY); ++cy)
                cells_.EraseIf(CellKey(cx, cy), [node](const CellEntry& e) { return e.node() == node; });
        }
        corners_.EraseIf(CellKey(Cell(r.MinX), Cell(r.MinY)), [node](const CellEntry& e) { return e.node() == node; });
    }
    if (!r.Closed()) {
        for (POINTL p : {r.Start, r.End}) ends_.EraseIf(PointKey(p), [node](const Node* n) { return n == node; });
    }
}

void VectorTree::DropIndexes() {
    cells_.clear();
    corners_.clear();
    large_.clear();
    large_.shrink_to_fit();
    ends_.clear();
    indexed_ = false;
}

// Every node still in the tree, registered as insertion registers it; on
// failure the indexes are left dropped, for the next call to try again.
void VectorTree::Reindex() {
    if (indexed_) return;
    try {
        std::vector<Node*> stack{root_.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            for (Node* c = n->first; c; c = c->next) {
                Register(c);
                stack.push_back(c);
            }
        }
    } catch (...) {
        DropIndexes();
        throw;
    }
    indexed_ = true;
}

void VectorTree::Remove(Node* node) {
    Unregister(node);
    Unlink(node);
    *node->record = VectorRecord{};
    --count_;
}

VectorTree::Node* VectorTree::FirstMatch(Node* parent, const VectorRecord& record) {
    if (parent->childCount <= kLinearChain) {
        for (Node* s = parent->first; s; s = s->next) {
            if (DecidesEntry(record, *s)) return s;
        }
        return nullptr;
    }
    Node* best = nullptr;
    auto consider = [&](Node* s) {
        if (s->parent == parent && (best == nullptr || s->key < best->key) && DecidesEntry(record, *s)) best = s;
    };
    auto considerEntry = [&](const CellEntry& e) {
        if (!DecidesEntry(record, e)) return;
        Node* s = e.node();
        if (s->parent == parent && (best == nullptr || s->key < best->key)) best = s;
    };
    // A sibling holding the record covers the record's first corner.
    const unsigned long long first = CellKey(Cell(record.MinX), Cell(record.MinY));
    if (record.Closed() && CellCount(record) <= kFetchedCells) {
        // On a large page each cell is a cache miss: all the cells are
        // fetched first, then their entries, then read.
        unsigned long long keys[kFetchedCells];
        int n = 0;
        cells_.Touch(first);
        for (LONG cx = Cell(record.MinX); cx <= Cell(record.MaxX); ++cx) {
            for (LONG cy = Cell(record.MinY); cy <= Cell(record.MaxY); ++cy) {
                keys[n] = CellKey(cx, cy);
                corners_.Touch(keys[n++]);
            }
        }
        const auto covering = cells_.Open(first);
        CellLists<CellEntry, 7>::Cell open[kFetchedCells];
        for (int i = 0; i < n; ++i) open[i] = corners_.Open(keys[i]);
        cells_.ForEachIn(covering, considerEntry);
        for (Node* s : large_) consider(s);
        // A sibling inside the record has its first corner inside it.
        for (int i = 0; i < n; ++i) corners_.ForEachIn(open[i], considerEntry);
        return best;
    }
    cells_.ForEach(first, considerEntry);
    for (Node* s : large_) consider(s);
    if (record.Closed()) {
        // A sibling inside the record has its first corner inside it.
        if (CellCount(record) > kMaxQueryCells) {
            for (Node* s = parent->first; s; s = s->next) {
                if (DecidesEntry(record, *s)) return s;
            }
            return nullptr;
        }
        for (LONG cx = Cell(record.MinX); cx <= Cell(record.MaxX); ++cx) {
            for (LONG cy = Cell(record.MinY); cy <= Cell(record.MaxY); ++cy) {
                corners_.ForEach(CellKey(cx, cy), considerEntry);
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
            if (s != except && EntryInside(*s, record)) inside.push_back(s);
        }
        return inside;
    }
    for (LONG cx = Cell(record.MinX); cx <= Cell(record.MaxX); ++cx) {
        for (LONG cy = Cell(record.MinY); cy <= Cell(record.MaxY); ++cy) {
            corners_.ForEach(CellKey(cx, cy), [&](const CellEntry& e) {
                if (e.node() != except && EntryInside(e, record) && e.node()->parent == parent)
                    inside.push_back(e.node());
            });
        }
    }
    for (Node* s : large_) {
        if (s->parent == parent && s != except && EntryInside(*s, record)) inside.push_back(s);
    }
    std::sort(inside.begin(), inside.end(), [](const Node* a, const Node* b) { return a->key < b->key; });
    return inside;
}

// Where the record goes and what it gathers are found first, and the node
// registered, before anything is linked: a record that finds no room
// leaves the tree as it was.
void VectorTree::Insert(VectorRecord record) {
    Reindex();
    Node* node = NewNode(std::move(record));
    const VectorRecord& r = *node->record;
    Node* parent = root_.get();
    Node* s = FirstMatch(parent, r);
    while (s != nullptr && s->closed && InsideEntry(r, *s)) {
        parent = s;
        s = FirstMatch(parent, r);
    }
    std::vector<Node*> inner;
    try {
        if (s != nullptr) inner = ChildrenInside(parent, node, r);
        Register(node);
    } catch (...) {
        Unregister(node);
        *node->record = VectorRecord{};
        --count_;
        throw;
    }
    if (s == nullptr) {
        Append(parent, node);
        return;
    }
    PushHead(parent, node);
    for (Node* n : inner) {
        Unlink(n);
        Append(node, n);
    }
}

bool VectorTree::JoinOpenEnds(VectorRecord& record) {
    if (record.Closed()) return false;
    Reindex();
    Node* match = nullptr;
    ends_.ForEach(PointKey(record.Start), [&](Node* n) {
        if (match == nullptr || DepthFirstBefore(n, match)) match = n;
    });
    if (match == nullptr) return false;
    const VectorRecord& other = *match->record;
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
            out.push_back({n->record, n->number, n->childCount, depth});
            visit(n, depth + 1);
        }
    };
    visit(root_.get(), 0);
    return out;
}

}  // namespace orvale::render
