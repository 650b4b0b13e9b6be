// A pool of objects in blocks of a fixed number, for the nodes of the vector
// ordering: objects made one after the other lie side by side, a new one
// costs no allocation of its own, and the whole pool is given back at once.
// An object taken out of use stays in its block until the pool is emptied.
// Blocks come from operator new: a failed allocation throws std::bad_alloc
// with the pool as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace orvale::render {

template <class T, std::size_t PerBlock = 1024>
class BlockPool {
public:
    // A default-made object that keeps its address until clear().
    T* New() {
        if (blocks_.empty() || used_ == PerBlock) {
            if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
            blocks_.push_back(std::make_unique<T[]>(PerBlock));
            used_ = 0;
        }
        return &blocks_.back()[used_++];
    }

    // The objects in the order they were made.
    template <class F>
    void ForEach(F&& f) {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t n = b + 1 == blocks_.size() ? used_ : PerBlock;
            for (std::size_t i = 0; i < n; ++i) f(blocks_[b][i]);
        }
    }

    void clear() {
        blocks_.clear();
        blocks_.shrink_to_fit();
        used_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t used_ = 0;  // objects handed out from the last block
};

}  // namespace orvale::render
