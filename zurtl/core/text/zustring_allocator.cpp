/*
 * Serves small requests from slots linked into a free list and passes larger ones straight to the
 * heap. The first small request creates the pool, an empty free list makes it grow by one chunk,
 * and the return of the last outstanding slot deletes the pool with its chunks. One spin lock
 * guards this state, while heap-sized requests never touch it.
 */
#include <zurtl/core/text/zustring_allocator.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

namespace com {
namespace {

// A slot holds a string block while in use and the link to the next free slot while free, so it is aligned for both.
constexpr std::size_t kSlotAlignment = alignof(std::max_align_t) < 8 ? alignof(std::max_align_t) : 8;
// Rounds the limit up to a multiple of the alignment: with alignment 8, (35 + 7) / 8 * 8 gives 40
// bytes.
constexpr std::size_t kSlotSize =
    (zustring_allocator::kSlotLimit + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;

struct FreeSlot {
    FreeSlot* next;
};

struct Chunk {
    unsigned char slots[zustring_allocator::kSlotsPerChunk][kSlotSize];
    Chunk* previous;
};

// Strings cross threads (resources load on a worker), so the pool is guarded; the lock is held for a few instructions.
std::atomic_flag g_poolLock = ATOMIC_FLAG_INIT;

class PoolLock {
public:
    PoolLock() {
        while (g_poolLock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~PoolLock() { g_poolLock.clear(std::memory_order_release); }
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;
};

} // namespace

struct zustring_allocator::Pool {
    Chunk* chunks = nullptr;
    FreeSlot* freeList = nullptr;
    std::size_t handedOut = 0;
    std::size_t chunkCount = 0;

    // Runs only when the free list is empty, because it overwrites the head. The chunk is
    // allocated before any member changes, so a throwing `new` leaves the pool as it was.
    void Grow() {
        auto* chunk = new Chunk;
        for (std::size_t i = 0; i + 1 < kSlotsPerChunk; ++i)
            reinterpret_cast<FreeSlot*>(chunk->slots[i])->next = reinterpret_cast<FreeSlot*>(chunk->slots[i + 1]);
        reinterpret_cast<FreeSlot*>(chunk->slots[kSlotsPerChunk - 1])->next = nullptr;
        chunk->previous = chunks;
        chunks = chunk;
        freeList = reinterpret_cast<FreeSlot*>(chunk->slots[0]);
        ++chunkCount;
    }

    ~Pool() {
        while (chunks) delete std::exchange(chunks, chunks->previous);
    }
};

void* zustring_allocator::allocate(std::size_t size) {
    if (size > kSlotLimit) return ::operator new(size);
    PoolLock lock;
    if (!pool_) pool_ = new Pool;
    if (!pool_->freeList) pool_->Grow();
    FreeSlot* slot = pool_->freeList;
    pool_->freeList = slot->next;
    ++pool_->handedOut;
    return slot;
}

void zustring_allocator::deallocate(void* block, std::size_t size) noexcept {
    if (size > kSlotLimit) {
        ::operator delete(block);
        return;
    }
    PoolLock lock;
    auto* slot = static_cast<FreeSlot*>(block);
    slot->next = pool_->freeList;
    pool_->freeList = slot;
    // The count covers slots from all chunks, so at zero no caller still holds memory inside the
    // chunks being freed.
    if (--pool_->handedOut == 0) delete std::exchange(pool_, nullptr);
}

std::size_t zustring_allocator::pooled_blocks() const noexcept {
    PoolLock lock;
    return pool_ ? pool_->handedOut : 0;
}

std::size_t zustring_allocator::pool_chunks() const noexcept {
    PoolLock lock;
    return pool_ ? pool_->chunkCount : 0;
}

} // namespace com
