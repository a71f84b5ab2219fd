#pragma once

#include <cstddef>

namespace rtl::chunk_detail {

/// Memory for the nodes and items of every chunk: objects of one size carved from large blocks, so that building a
/// big tree makes a heap call per block rather than per object, and its objects lie side by side. A block is not
/// given back on its own; all of them go back to the heap when the last object does. Constant-initialised and
/// trivially destroyed, so it serves objects that outlive any other static. Not thread-safe, like the chunks.
class ObjectPool {
public:
    /// Slots of `size` bytes, rounded up to the `alignment` that their objects need.
    constexpr ObjectPool(std::size_t size, std::size_t alignment)
        : size_(Rounded(size, SlotAlignment(alignment))), alignment_(SlotAlignment(alignment)) {}

    void* Allocate();
    void Release(void* memory) noexcept;

private:
    struct Slot {
        Slot* next;
    };
    struct Block {
        Block* previous;
    };

    static constexpr std::size_t kSlotsPerBlock = 512;

    /// A free slot holds a link, so it is aligned for one too.
    static constexpr std::size_t SlotAlignment(std::size_t alignment) {
        return alignment < alignof(Slot) ? alignof(Slot) : alignment;
    }
    static constexpr std::size_t Rounded(std::size_t size, std::size_t alignment) {
        const std::size_t least = size < sizeof(Slot) ? sizeof(Slot) : size;
        return (least + alignment - 1) / alignment * alignment;
    }
    void Grow();

    std::size_t size_;
    std::size_t alignment_;
    Slot* free_ = nullptr;
    Block* blocks_ = nullptr;
    std::size_t live_ = 0;
};

ObjectPool& NodePool();
ObjectPool& ItemPool();

/// While one lives, the node and item caches take every object given back, however many: a load gives the old
/// tree back and takes as many objects again at once. At its end the caches are cut back to their most.
class UnboundedCaches {
public:
    UnboundedCaches();
    ~UnboundedCaches();
    UnboundedCaches(const UnboundedCaches&) = delete;
    UnboundedCaches& operator=(const UnboundedCaches&) = delete;
};

} // namespace rtl::chunk_detail
