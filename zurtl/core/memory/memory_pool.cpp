/*
 * Carves heap pages into equal slots and chains the free ones through their own first bytes. The
 * constructor makes the first page, and Alloc calls AddPage again only when the free list is
 * empty. Clear returns whole pages, so blocks still handed out die with them.
 */
#include <zurtl/core/memory/memory_pool.h>

#include <zurtl/core/memory/heap.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace rtl {

// The header is padded so that the blocks after it start 16-byte aligned, as the heap's blocks do.
struct alignas(16) MemoryPool::Page {
    Page* next;
    Page* previous;
    std::size_t dataSize;
};

namespace {

constexpr std::uint32_t kSlotAlignment = alignof(void*);

std::uint32_t SlotSize(int blockSize) {
    // Negative sizes count as 0, and the pointer width is the floor. With 8-byte pointers, 3
    // becomes 8 and 20 becomes (20 + 7) / 8 * 8 = 24.
    const std::uint32_t wanted =
        std::max<std::uint32_t>(static_cast<std::uint32_t>(std::max(blockSize, 0)), sizeof(void*));
    return (wanted + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
}

} // namespace

MemoryPool::MemoryPool(int blockSize, int blocksPerPage, int growthMode)
    : blockSize_(SlotSize(blockSize)), blocksPerPage_(static_cast<std::uint32_t>(std::max(blocksPerPage, 0))),
      growthMode_(growthMode) {
    AddPage();
}

MemoryPool::~MemoryPool() { Clear(); }

void MemoryPool::Clear() {
    while (pages_) {
        Page* next = pages_->next;
        rtl::Free(pages_);
        pages_ = next;
    }
    freeList_ = nullptr;
    live_ = 0;
    pageCount_ = 0;
}

bool MemoryPool::AddPage() {
    // The test on pageCount_ lets a fixed pool make its one page, and make it again after Clear.
    if (growthMode_ == kFixed && pageCount_ != 0) return false;
    if (pageCount_ == std::numeric_limits<std::uint16_t>::max()) return false;
    const std::size_t blocks = std::size_t{pageCount_ + 1u} * blocksPerPage_;
    const std::size_t dataSize = blocks * blockSize_;
    // Zero blocks must stop here, since blocks - 1 below would wrap; the upper bound keeps header
    // plus data within the unsigned int passed to rtl::Alloc.
    if (blocks == 0 || dataSize > std::numeric_limits<unsigned int>::max() - sizeof(Page)) return false;
    auto* page = static_cast<Page*>(rtl::Alloc(static_cast<unsigned int>(sizeof(Page) + dataSize)));
    if (!page) return false;
    page->next = pages_;
    page->previous = nullptr;
    page->dataSize = dataSize;
    if (pages_) pages_->previous = page;
    pages_ = page;

    // Chained in address order, so that the pool hands the page out front to back.
    auto* first = reinterpret_cast<unsigned char*>(page + 1);
    for (std::size_t i = 0; i + 1 < blocks; ++i)
        reinterpret_cast<FreeBlock*>(first + i * blockSize_)->next =
            reinterpret_cast<FreeBlock*>(first + (i + 1) * blockSize_);
    reinterpret_cast<FreeBlock*>(first + (blocks - 1) * blockSize_)->next = freeList_;
    freeList_ = reinterpret_cast<FreeBlock*>(first);
    ++pageCount_;
    return true;
}

} // namespace rtl
