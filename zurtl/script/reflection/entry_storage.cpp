// Storage for the items of class tables: items are made while modules load and live until the library unloads, so
// they are carved from a chain of blocks instead of taking one heap allocation each.

#include <zurtl/script/reflection/class_table.h>

#include <cstddef>
#include <new>

namespace meta {
namespace {

struct StorageBlock {
    StorageBlock* previous = nullptr;
    unsigned used = 0;
    alignas(std::max_align_t) unsigned char data[Entry::kBlockSize] = {};
};

// Made by the first request, so that it outlives every item carved before a table that destroys them.
class StorageChain {
public:
    StorageChain() = default;
    StorageChain(const StorageChain&) = delete;
    StorageChain& operator=(const StorageChain&) = delete;
    ~StorageChain() {
        while (newest_) {
            StorageBlock* previous = newest_->previous;
            delete newest_;
            newest_ = previous;
        }
    }

    void* Carve(unsigned size) {
        if (size >= Entry::kBlockSize) return nullptr;
        // Every piece starts aligned for any member an item may hold.
        const unsigned rounded = (size + alignof(std::max_align_t) - 1) & ~unsigned{alignof(std::max_align_t) - 1};
        if (!newest_ || newest_->used + rounded >= Entry::kBlockSize) {
            auto* block = new (std::nothrow) StorageBlock;
            if (!block) return nullptr;
            block->previous = newest_;
            newest_ = block;
        }
        void* piece = newest_->data + newest_->used;
        newest_->used += rounded;
        return piece;
    }

private:
    StorageBlock* newest_ = nullptr;
};

} // namespace

void* Entry::Allocate(unsigned size) {
    static StorageChain chain;
    return chain.Carve(size);
}

} // namespace meta
