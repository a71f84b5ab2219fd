/*
 * Serves a host straight from the rtl heap. Both kinds of allocator pass requests to rtl::Alloc;
 * the dynamic one keeps no record, while a frame lists its blocks so that Pop can free them
 * together. The manager keeps no pointer to a pushed frame, so whoever pushes one must pop it.
 */
#include <zurtl/core/memory/mem_manager.h>

#include <zurtl/core/memory/heap.h>
#include <zurtl/core/text/output.h>

#include <cstdlib>
#include <vector>

namespace {

class ZuDefaultDynamicAllocator final : public ZuDynamicAllocator {
public:
    void* Alloc(std::uint32_t size) override { return rtl::Alloc(size); }
    void Free(void* block) override { rtl::Free(block); }
    void* Alloc(std::uint32_t size, std::uint32_t) override { return rtl::Alloc(size); }
    // The tagged Alloc above drops its tag, so there is no group to find here; tagged blocks go
    // back one by one through Free.
    void FreeTag(std::uint32_t) override {}
    void* Realloc(void* block, std::uint32_t size) override { return rtl::Realloc(block, size); }
};

// Records what it hands out and frees it all, and itself, when popped.
class ZuDefaultFrameAllocator final : public ZuFrameAllocator {
public:
    void* Alloc(std::uint32_t size) override {
        void* block = rtl::Alloc(size);
        if (block) blocks_.push_back(block);
        return block;
    }
    // The block stays listed in blocks_ until Pop, so freeing it here would make Pop free it
    // twice.
    void Free(void*) override {}
    void* Alloc(std::uint32_t size, const char*) override { return Alloc(size); }
    void Pop() override {
        for (void* block : blocks_) rtl::Free(block);
        // The frame must come from plain new, and pointers to it are dead once this returns.
        delete this;
    }

private:
    std::vector<void*> blocks_;
};

// Made on first use and kept until unload, so that hosts may allocate from load-time constructors.
ZuDefaultDynamicAllocator& DefaultDynamicAllocator() {
    static ZuDefaultDynamicAllocator allocator;
    return allocator;
}

} // namespace

ZuMemManager::~ZuMemManager() = default;

ZuDefaultMemManager& ZuDefaultMemManager::Instance() {
    static constinit ZuDefaultMemManager instance;
    return instance;
}

ZuDefaultMemManager::~ZuDefaultMemManager() = default;

void ZuDefaultMemManager::Release() {}

ZuDynamicAllocator* ZuDefaultMemManager::GetDynamicAllocator() { return &DefaultDynamicAllocator(); }

ZuFrameAllocator* ZuDefaultMemManager::PushLowFrame(const char*) { return new ZuDefaultFrameAllocator; }

ZuFrameAllocator* ZuDefaultMemManager::PushHighFrame(const char*) { return new ZuDefaultFrameAllocator; }

void ZuDefaultMemManager::PrintStats(ZuOutput* output, bool) { output->Printf("Not implemented\n"); }
