#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

namespace rtl {

/// Hands out blocks of one size from pages that grow: the first page holds `blocksPerPage` blocks, the second twice
/// as many, the third three times, and so on. A free block keeps the link to the next free one in its first bytes,
/// so blocks are at least a pointer wide and their size is rounded up to a multiple of a pointer's alignment; a page
/// starts its blocks 16-byte aligned. The pool owns its pages. Not thread-safe.
///
///     rtl::MemoryPool pool(sizeof(Particle), 256, rtl::MemoryPool::kGrow);
///     void* block = pool.Alloc();
///     pool.Free(block);
class ZURTL_API MemoryPool {
public:
    /// Growth modes: one page only, or as many as needed.
    static constexpr int kFixed = 0;
    static constexpr int kGrow = 1;

    /// Makes the first page at once.
    MemoryPool(int blockSize, int blocksPerPage, int growthMode);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    /// A block, or null when a pool that may not grow is full (or the heap has no room for a page).
    [[nodiscard]] void* Alloc() {
        if (!freeList_ && !AddPage()) return nullptr;
        FreeBlock* block = freeList_;
        freeList_ = block->next;
        if (++live_ > peak_) peak_ = live_;
        return block;
    }
    /// Null when `size` exceeds the block size.
    [[nodiscard]] void* Alloc(unsigned int size) { return size > blockSize_ ? nullptr : Alloc(); }
    /// Null does nothing.
    void Free(void* block) {
        if (!block) return;
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = freeList_;
        freeList_ = freed;
        --live_;
    }
    /// Frees every page; the peak stays.
    void Clear();

    [[nodiscard]] unsigned int GetBlockSize() const { return blockSize_; }
    [[nodiscard]] int GetLiveCount() const { return live_; }
    [[nodiscard]] int GetPeakCount() const { return peak_; }
    [[nodiscard]] int GetPageCount() const { return pageCount_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Page;

    bool AddPage();

    std::uint32_t blockSize_;
    std::uint32_t blocksPerPage_;
    std::int32_t growthMode_;
    Page* pages_ = nullptr; // newest first
    FreeBlock* freeList_ = nullptr;
    std::int32_t live_ = 0;
    std::int32_t peak_ = 0;
    std::uint16_t pageCount_ = 0;
};

} // namespace rtl
