#include <zurtl/data/chunk/internal/object_pool.h>

#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/extras.h>

#include <algorithm>
#include <new>

namespace rtl::chunk_detail {
namespace {

// Slots no wider than the objects need, so that more of a big tree fits in the processor's cache.
constinit ObjectPool g_nodePool{sizeof(ZuChunkNode), alignof(ZuChunkNode)};
constinit ObjectPool g_itemPool{sizeof(ZuChunkItem), alignof(ZuChunkItem)};

} // namespace

ObjectPool& NodePool() { return g_nodePool; }
ObjectPool& ItemPool() { return g_itemPool; }

void ObjectPool::Grow() {
    // The block's header takes the room of the alignment, so that the slots keep theirs.
    const std::size_t header = std::max(alignment_, sizeof(Block));
    auto* memory = static_cast<unsigned char*>(::operator new(header + size_ * kSlotsPerBlock));
    auto* block = reinterpret_cast<Block*>(memory);
    block->previous = blocks_;
    blocks_ = block;
    // Linked so that the slots are taken in address order.
    for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
        auto* slot = reinterpret_cast<Slot*>(memory + header + i * size_);
        slot->next = free_;
        free_ = slot;
    }
}

void* ObjectPool::Allocate() {
    if (!free_) Grow();
    Slot* slot = free_;
    free_ = slot->next;
    ++live_;
    return slot;
}

void ObjectPool::Release(void* memory) noexcept {
    auto* slot = static_cast<Slot*>(memory);
    slot->next = free_;
    free_ = slot;
    if (--live_ != 0) return;
    while (blocks_) {
        Block* previous = blocks_->previous;
        ::operator delete(blocks_);
        blocks_ = previous;
    }
    free_ = nullptr;
}

const ZuBrowsComment& NoComment() {
    static const ZuBrowsComment none;
    return none;
}

} // namespace rtl::chunk_detail

void* ZuChunkNode::operator new(std::size_t) { return rtl::chunk_detail::NodePool().Allocate(); }
void ZuChunkNode::operator delete(void* memory) noexcept { rtl::chunk_detail::NodePool().Release(memory); }
void* ZuChunkItem::operator new(std::size_t) { return rtl::chunk_detail::ItemPool().Allocate(); }
void ZuChunkItem::operator delete(void* memory) noexcept { rtl::chunk_detail::ItemPool().Release(memory); }
