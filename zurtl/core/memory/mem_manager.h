#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/memory/allocator.h>

class ZuOutput;

/// The memory manager that serves the host: `rtl::Init` chooses one and `rtl::GetMemManager` returns it. It hands
/// out one dynamic allocator and stacked frames at the low and the high end; memory taken in a frame returns at once
/// when the frame is popped. The library's own code never allocates through a manager. One thread at a time.
///
///     ZuMemManager* manager = rtl::GetMemManager();
///     ZuFrameAllocator* frame = manager->PushLowFrame("level");
///     auto* vertices = static_cast<float*>(frame->Alloc(count * sizeof(float)));
///     frame->Pop();
class ZURTL_API ZuMemManager {
public:
    virtual ~ZuMemManager();
    /// Gives the manager up; `rtl::Release` calls it.
    virtual void Release() = 0;
    /// The manager's one dynamic allocator; it belongs to the manager.
    virtual ZuDynamicAllocator* GetDynamicAllocator() = 0;
    /// A new frame on top of the low or the high stack; `name` may be null. The frame belongs to the manager and
    /// is given back by its `Pop`.
    virtual ZuFrameAllocator* PushLowFrame(const char* name) = 0;
    virtual ZuFrameAllocator* PushHighFrame(const char* name) = 0;
    /// Writes the manager's figures; `detailed` adds one line per block where the manager has blocks to list.
    virtual void PrintStats(ZuOutput* output, bool detailed) = 0;

protected:
    ZuMemManager() = default;
    ZuMemManager(const ZuMemManager&) = default;
    ZuMemManager& operator=(const ZuMemManager&) = default;
};

/// The heap-backed manager: every block comes from `rtl::Alloc`, so its allocations fail as the heap fails (with
/// null). Frames are separate heap objects with no stacking order and no limit; a frame's `Pop` frees its blocks and
/// the frame. The one instance lives from load to unload; its `Release` destroys nothing.
class ZURTL_API ZuDefaultMemManager final : public ZuMemManager {
public:
    /// The static instance.
    static ZuDefaultMemManager& Instance();

    ~ZuDefaultMemManager() override;
    void Release() override;
    ZuDynamicAllocator* GetDynamicAllocator() override;
    ZuFrameAllocator* PushLowFrame(const char* name) override;
    ZuFrameAllocator* PushHighFrame(const char* name) override;
    /// Writes "Not implemented" and a line end.
    void PrintStats(ZuOutput* output, bool detailed) override;

private:
    constexpr ZuDefaultMemManager() = default;
};
