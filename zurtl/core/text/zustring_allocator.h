#pragma once

#include <zurtl/core/export.h>

#include <cstddef>

namespace com {

/// Hands out the blocks of `com::zustring`: requests of up to 35 bytes come from a process-wide pool of slots,
/// larger ones from the heap. The pool keeps its slots in chunks of a thousand and gives every chunk back to the heap
/// when the last slot returns, so that the next small request starts a fresh pool. Safe to call from any thread.
///
///     void* block = allocator.allocate(24);
///     allocator.deallocate(block, 24);
class ZURTL_API zustring_allocator {
public:
    /// The largest request that a pool slot serves.
    static constexpr std::size_t kSlotLimit = 35;
    static constexpr std::size_t kSlotsPerChunk = 1000;

    /// Memory for `size` bytes; throws `std::bad_alloc` when the heap is exhausted.
    [[nodiscard]] void* allocate(std::size_t size);
    /// Returns a block; `size` falls on the same side of the slot limit as the size it was allocated with.
    void deallocate(void* block, std::size_t size) noexcept;

    /// Slots handed out and chunks held by the pool right now.
    [[nodiscard]] std::size_t pooled_blocks() const noexcept;
    [[nodiscard]] std::size_t pool_chunks() const noexcept;

private:
    struct Pool;
    Pool* pool_ = nullptr;
};

} // namespace com
