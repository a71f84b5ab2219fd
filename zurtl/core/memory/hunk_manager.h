#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/memory/mem_manager.h>

#include <cstdint>

/// The hunk manager: one 8 MB block taken from the heap at start, zero-filled, serving two stacks of frames (a low
/// stack growing up from its start, a high stack growing down from its end) and a 512 KB first-fit sub-heap made as
/// the first low block. Only the top frame of each stack allocates; popping a frame returns, zeroed, everything
/// allocated since it was pushed, so frame memory always arrives zero-filled. At most 32 frames a side.
///
/// Every failure (no room, a frame used out of order, a foreign or freed pointer) writes one line to
/// `rtl::g_pError` and raises `ZuMemoryException`, leaving the manager as it was. `Release` destroys the manager
/// and gives the hunk back. One manager at a time; one thread at a time.
///
///     ZuMemManager* manager = ZuHunkMemManager::Create();
///     ZuFrameAllocator* frame = manager->PushHighFrame("decode");
///     void* scratch = frame->Alloc(64 * 1024);
///     frame->Pop();
///     manager->Release();
class ZURTL_API ZuHunkMemManager final : public ZuMemManager {
public:
    static constexpr std::uint32_t kHunkSize = 0x800000;
    static constexpr std::uint32_t kDynamicSize = 0x80000;
    static constexpr std::uint32_t kMaxFrames = 32;

    /// A new manager with its hunk; null when the heap has no room for the hunk.
    static ZuHunkMemManager* Create();

    ZuHunkMemManager(const ZuHunkMemManager&) = delete;
    ZuHunkMemManager& operator=(const ZuHunkMemManager&) = delete;

    void Release() override;
    ZuDynamicAllocator* GetDynamicAllocator() override;
    ZuFrameAllocator* PushLowFrame(const char* name) override;
    ZuFrameAllocator* PushHighFrame(const char* name) override;
    /// The hunk (with its blocks when detailed), the unused cache and the sub-heap, in kilobytes.
    void PrintStats(ZuOutput* output, bool detailed) override;

private:
    struct State;

    explicit ZuHunkMemManager(State* state);
    ~ZuHunkMemManager() override;

    State* state_;
};
