#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// The allocator interfaces of the memory managers. A host gets them from `ZuMemManager` and allocates the memory of
/// its own objects through them; the library's own code never does. Implementations decide the threading rules;
/// none of the library's own is thread-safe.
///
///     ZuDynamicAllocator* heap = manager->GetDynamicAllocator();
///     void* block = heap->Alloc(256, kLevelTag);
///     heap->FreeTag(kLevelTag);            // everything allocated under the tag
///
/// `ZuAllocator` is only the common base: `com::strdup` takes either kind through it.
class ZURTL_API ZuAllocator {
protected:
    ZuAllocator() = default;
    ZuAllocator(const ZuAllocator&) = default;
    ZuAllocator& operator=(const ZuAllocator&) = default;
    /// Allocators are owned by their memory manager and never deleted through this base.
    virtual ~ZuAllocator();
};

/// Blocks that live until they are freed, one by one or all those of one tag.
class ZURTL_API ZuDynamicAllocator : public ZuAllocator {
public:
    /// A block of at least `size` bytes under tag 0; the manager decides what failure does.
    virtual void* Alloc(std::uint32_t size) = 0;
    /// Null does nothing.
    virtual void Free(void* block) = 0;
    virtual void* Alloc(std::uint32_t size, std::uint32_t tag) = 0;
    /// Frees every block allocated under `tag`.
    virtual void FreeTag(std::uint32_t tag) = 0;
    /// Grows or shrinks a block, keeping its contents and its tag; the result may move.
    virtual void* Realloc(void* block, std::uint32_t size) = 0;

protected:
    ~ZuDynamicAllocator() override;
};

/// One frame of stacked memory: everything taken from it returns at once when it is popped.
class ZURTL_API ZuFrameAllocator : public ZuAllocator {
public:
    virtual void* Alloc(std::uint32_t size) = 0;
    /// Has no effect: the memory returns when the frame is popped.
    virtual void Free(void* block) = 0;
    /// The same as `Alloc(size)`, with a name that statistics may show.
    virtual void* Alloc(std::uint32_t size, const char* name) = 0;
    /// Returns every block of the frame; the frame itself may be gone afterwards.
    virtual void Pop() = 0;

protected:
    ~ZuFrameAllocator() override;
};
