#include <zurtl/core/memory/hunk_manager.h>

#include <zurtl/core/exception.h>
#include <zurtl/core/memory/heap.h>
#include <zurtl/core/text/global_outputs.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr double kBytesPerKilobyte = 1024.0;

[[noreturn]] void Fail(const char* message) {
    rtl::g_pError->Printf("%s", message);
    throw ZuMemoryException();
}

// Copies at most `capacity - 1` characters of a name and terminates it.
void CopyName(char* target, std::size_t capacity, const char* name) {
    std::size_t length = 0;
    while (length + 1 < capacity && name[length] != '\0') {
        target[length] = name[length];
        ++length;
    }
    std::memset(target + length, 0, capacity - length);
}

// The hunk: blocks are laid out back to back from both ends, each with this header in front of its data.
struct HunkBlock {
    static constexpr std::uint32_t kGuard = 0xCB0801FE;
    static constexpr std::uint32_t kNameSize = 8;
    std::uint32_t guard;
    std::uint32_t size; // the whole block, header included; a multiple of 16
    char name[kNameSize];
};
static_assert(sizeof(HunkBlock) == 16);

class MemorySystem {
public:
    static constexpr std::uint32_t kTotal = ZuHunkMemManager::kHunkSize;

    using Memory = std::unique_ptr<unsigned char, decltype(&rtl::Free)>;

    /// Takes over the hunk's memory, which it frees.
    explicit MemorySystem(Memory memory) : start_(memory.release()) { std::memset(start_, 0, kTotal); }
    ~MemorySystem() { rtl::Free(start_); }
    MemorySystem(const MemorySystem&) = delete;
    MemorySystem& operator=(const MemorySystem&) = delete;

    // `name` is the block's name already cut and padded to the header's eight bytes.
    void* AllocLow(std::uint32_t size, const char (&name)[HunkBlock::kNameSize]) {
        const std::uint64_t need = Need(size);
        if (!Fits(need)) [[unlikely]]
            FailNeed("ZuMemorySystemImpl::AllocLow(): failed on %" PRIu64 " bytes\n", need);
        auto* block = reinterpret_cast<HunkBlock*>(start_ + lowUsed_);
        lowUsed_ += static_cast<std::uint32_t>(need);
        return Label(block, need, name);
    }

    void* AllocHigh(std::uint32_t size, const char (&name)[HunkBlock::kNameSize]) {
        const std::uint64_t need = Need(size);
        if (!Fits(need)) [[unlikely]]
            FailNeed("ZuMemorySystemImpl::AllocHigh(): failed on %" PRIu64 " bytes\n", need);
        highUsed_ += static_cast<std::uint32_t>(need);
        return Label(reinterpret_cast<HunkBlock*>(start_ + kTotal - highUsed_), need, name);
    }

    // Everything above the mark returns zeroed, so that later blocks start zero-filled as the fresh hunk did.
    void FreeToLowMark(std::uint32_t mark) {
        if (mark > lowUsed_) Fail(MarkText("ZuMemorySystemImpl::FreeToLowMark(): bad mark %i\n", mark));
        std::memset(start_ + mark, 0, lowUsed_ - mark);
        lowUsed_ = mark;
    }

    void FreeToHighMark(std::uint32_t mark) {
        if (mark > highUsed_) Fail(MarkText("ZuMemorySystemImpl::FreeToHighMark(): bad mark %i\n", mark));
        std::memset(start_ + kTotal - highUsed_, 0, highUsed_ - mark);
        highUsed_ = mark;
    }

    [[nodiscard]] std::uint32_t LowUsed() const { return lowUsed_; }
    [[nodiscard]] std::uint32_t HighUsed() const { return highUsed_; }
    [[nodiscard]] std::uint32_t Gap() const { return kTotal - lowUsed_ - highUsed_; }

    void PrintBlocks(ZuOutput& out, std::uint32_t from, std::uint32_t to) const {
        for (std::uint32_t offset = from; offset < to;) {
            const auto* block = reinterpret_cast<const HunkBlock*>(start_ + offset);
            out.Printf("      %8s - %u bytes\n", block->name, block->size);
            offset += block->size;
        }
    }

private:
    static constexpr std::uint32_t kGranule = 16;

    // Computed wide, so that a size near 2^32 cannot wrap into a small block. The header is a whole granule, so
    // adding it before the rounding gives the same.
    static std::uint64_t Need(std::uint32_t size) {
        static_assert(sizeof(HunkBlock) % kGranule == 0);
        return (std::uint64_t{size} + sizeof(HunkBlock) + kGranule - 1) / kGranule * kGranule;
    }
    [[nodiscard]] bool Fits(std::uint64_t need) const { return need + lowUsed_ + highUsed_ <= kTotal; }

    static void* Label(HunkBlock* block, std::uint64_t need, const char (&name)[HunkBlock::kNameSize]) {
        HunkBlock header;
        header.guard = HunkBlock::kGuard;
        header.size = static_cast<std::uint32_t>(need);
        std::memcpy(header.name, name, HunkBlock::kNameSize);
        std::memcpy(block, &header, sizeof header);
        return block + 1;
    }

    // Kept out of the allocation path, which then holds no call but the header's stores.
    [[noreturn, gnu::cold, gnu::noinline]] static void FailNeed(const char* format, std::uint64_t need) {
        std::snprintf(text_, sizeof text_, format, need);
        Fail(text_);
    }
    static const char* MarkText(const char* format, std::uint32_t mark) {
        std::snprintf(text_, sizeof text_, format, static_cast<int>(mark));
        return text_;
    }

    static inline char text_[96];
    unsigned char* start_;
    std::uint32_t lowUsed_ = 0;
    std::uint32_t highUsed_ = 0;
};

// The sub-heap: a ring of blocks in address order, linked by offsets from its start and closed by a sentinel that
// lives outside it (size 0, so it is never chosen or merged).
struct HeapBlock {
    static constexpr std::uint32_t kGuard = 0xCE0A64FB;
    std::uint32_t guard;
    std::uint32_t size; // the whole block, header included; a multiple of 8
    std::uint32_t tag;  // kFreeTag for a free block
    std::uint32_t next;
    std::uint32_t previous;
    std::uint32_t spare;
};
static_assert(sizeof(HeapBlock) == 24);

class DynamicMemorySystem {
public:
    static constexpr std::uint32_t kFreeTag = 0x7FFFFFFF;

    explicit DynamicMemorySystem(MemorySystem& hunk)
        : base_(static_cast<unsigned char*>(hunk.AllocLow(kSize, kBlockName))) {
        HeapBlock& whole = At(0);
        whole = {HeapBlock::kGuard, kSize, kFreeTag, kSentinel, kSentinel, 0};
        sentinel_ = {HeapBlock::kGuard, 0, 0, 0, 0, 0};
        rover_ = 0;
    }

    void* Alloc(std::uint32_t size, std::uint32_t tag) {
        if (tag == kFreeTag) Fail("ZuDynamicMemorySystem::Alloc() - tried to use reserved tag\n");
        const std::uint64_t need = (std::uint64_t{size} + sizeof(HeapBlock) + kGranule - 1) / kGranule * kGranule;
        const std::uint32_t found = need <= kSize ? FindFree(static_cast<std::uint32_t>(need)) : kSentinel;
        if (found == kSentinel) {
            std::snprintf(text_, sizeof text_, "ZuDynamicMemorySystem::Alloc() - failed on %" PRIu64 " bytes\n", need);
            Fail(text_);
        }
        HeapBlock& block = At(found);
        if (block.size - need > kSplitSlack) {
            const auto rest = static_cast<std::uint32_t>(found + need);
            At(rest) = {
                HeapBlock::kGuard, static_cast<std::uint32_t>(block.size - need), kFreeTag, block.next, found, 0};
            At(block.next).previous = rest;
            block.next = rest;
            block.size = static_cast<std::uint32_t>(need);
        }
        block.tag = tag;
        rover_ = block.next;
        return &block + 1;
    }

    void Free(void* data) {
        if (!data) return;
        const std::uint32_t offset = OffsetOf(data, "ZuDynamicMemorySystem::Free() freed a pointer with bad GUARD\n");
        if (At(offset).tag != kFreeTag) Release(offset);
    }

    void FreeTag(std::uint32_t tag) {
        if (tag == kFreeTag) return;
        for (std::uint32_t offset = sentinel_.next; offset != kSentinel; offset = At(offset).next)
            if (At(offset).tag == tag) offset = Release(offset);
    }

    void* Realloc(void* data, std::uint32_t size) {
        if (!data) Fail("ZuDynamicMemorySystem::Realloc() - NULL pointer\n");
        const std::uint32_t offset =
            OffsetOf(data, "ZuDynamicMemorySystem::Realloc() - freed a pointer with bad GUARD\n");
        HeapBlock& block = At(offset);
        if (block.tag == kFreeTag) Fail("ZuDynamicMemorySystem::Realloc() - block is freed\n");
        const std::uint32_t capacity = block.size - sizeof(HeapBlock);
        if (size <= capacity) return data;
        void* moved = Alloc(size, block.tag);
        std::memcpy(moved, data, capacity);
        Release(offset);
        return moved;
    }

    // The summed sizes, headers included, and the count of the blocks in use.
    void Allocated(std::uint64_t& bytes, std::uint32_t& blocks) const {
        bytes = 0;
        blocks = 0;
        for (std::uint32_t offset = sentinel_.next; offset != kSentinel; offset = At(offset).next) {
            if (At(offset).tag == kFreeTag) continue;
            bytes += At(offset).size;
            ++blocks;
        }
    }

private:
    static constexpr std::uint32_t kSize = ZuHunkMemManager::kDynamicSize;
    static constexpr char kBlockName[HunkBlock::kNameSize] = "dynamic";
    static constexpr std::uint32_t kSentinel = 0xFFFFFFFF;
    static constexpr std::uint32_t kGranule = 8;
    // A block is split only when what is left over is worth a block of its own.
    static constexpr std::uint32_t kSplitSlack = 64;

    HeapBlock& At(std::uint32_t offset) {
        return offset == kSentinel ? sentinel_ : *reinterpret_cast<HeapBlock*>(base_ + offset);
    }
    const HeapBlock& At(std::uint32_t offset) const {
        return offset == kSentinel ? sentinel_ : *reinterpret_cast<const HeapBlock*>(base_ + offset);
    }

    // The offset of the block whose data this is; a pointer from elsewhere fails as a bad guard would.
    std::uint32_t OffsetOf(void* data, const char* badGuard) const {
        const auto address = reinterpret_cast<std::uintptr_t>(data);
        const auto base = reinterpret_cast<std::uintptr_t>(base_);
        if (address < base + sizeof(HeapBlock) || address >= base + kSize ||
            (address - base - sizeof(HeapBlock)) % kGranule != 0)
            Fail(badGuard);
        const auto offset = static_cast<std::uint32_t>(address - base - sizeof(HeapBlock));
        if (At(offset).guard != HeapBlock::kGuard) Fail(badGuard);
        return offset;
    }

    // The first free block of at least `need` bytes, once around the ring from the roving position.
    std::uint32_t FindFree(std::uint32_t need) const {
        std::uint32_t offset = rover_;
        do {
            const HeapBlock& block = At(offset);
            if (block.tag == kFreeTag && block.size >= need) return offset;
            offset = block.next;
        } while (offset != rover_);
        return kSentinel;
    }

    // Frees a block and merges it with free neighbours; returns the offset of the block that results.
    std::uint32_t Release(std::uint32_t offset) {
        At(offset).tag = kFreeTag;
        const std::uint32_t previous = At(offset).previous;
        if (previous != kSentinel && At(previous).tag == kFreeTag) {
            Absorb(previous, offset);
            offset = previous;
        }
        const std::uint32_t next = At(offset).next;
        if (next != kSentinel && At(next).tag == kFreeTag) Absorb(offset, next);
        return offset;
    }

    // Merges `later`, the block right after `keeper`, into it.
    void Absorb(std::uint32_t keeper, std::uint32_t later) {
        HeapBlock& kept = At(keeper);
        kept.size += At(later).size;
        kept.next = At(later).next;
        At(kept.next).previous = keeper;
        if (rover_ == later) rover_ = keeper;
    }

    static inline char text_[96];
    unsigned char* base_;
    HeapBlock sentinel_;
    std::uint32_t rover_;
};

} // namespace

// The embedded allocators and frames work on the manager's state; they are defined here so that they can.
struct ZuHunkMemManager::State {
    class ZuDynamicAllocatorImpl final : public ZuDynamicAllocator {
    public:
        explicit ZuDynamicAllocatorImpl(DynamicMemorySystem& heap) : heap_(heap) {}
        void* Alloc(std::uint32_t size) override { return heap_.Alloc(size, 0); }
        void Free(void* block) override { heap_.Free(block); }
        void* Alloc(std::uint32_t size, std::uint32_t tag) override { return heap_.Alloc(size, tag); }
        void FreeTag(std::uint32_t tag) override { heap_.FreeTag(tag); }
        void* Realloc(void* block, std::uint32_t size) override { return heap_.Realloc(block, size); }

    private:
        DynamicMemorySystem& heap_;
    };

    // One slot of a frame stack. Each side has a class of its own, so that allocating takes no turn on the side.
    template <bool kHigh>
    class SideFrame final : public ZuFrameAllocator {
    public:
        static constexpr std::size_t kNameSize = 16;

        void Set(State& owner, std::uint32_t index) {
            hunk_ = &owner.hunk;
            count_ = kHigh ? &owner.highCount : &owner.lowCount;
            depth_ = index + 1;
        }
        void Open(const char* name) {
            CopyName(name_, kNameSize, name ? name : "unnamed");
            CopyName(blockName_, HunkBlock::kNameSize, name_);
            mark_ = kHigh ? hunk_->HighUsed() : hunk_->LowUsed();
        }

        void* Alloc(std::uint32_t size) override { return Take(size, blockName_); }
        void Free(void*) override {}
        void* Alloc(std::uint32_t size, const char* name) override {
            char blockName[HunkBlock::kNameSize];
            CopyName(blockName, HunkBlock::kNameSize, name ? name : "");
            return Take(size, blockName);
        }
        // Checked before anything is released: a frame below the top would free memory that frames above it use.
        void Pop() override {
            if (!IsOnTop()) Desync();
            if constexpr (kHigh)
                hunk_->FreeToHighMark(mark_);
            else
                hunk_->FreeToLowMark(mark_);
            --*count_;
        }

    private:
        void* Take(std::uint32_t size, const char (&blockName)[HunkBlock::kNameSize]) {
            if (!IsOnTop()) [[unlikely]]
                Desync();
            if constexpr (kHigh)
                return hunk_->AllocHigh(size, blockName);
            else
                return hunk_->AllocLow(size, blockName);
        }
        // The frame is on top while its side holds exactly as many frames as its depth.
        [[nodiscard]] bool IsOnTop() const { return *count_ == depth_; }
        [[noreturn, gnu::cold, gnu::noinline]] static void Desync() { Fail("Stacked memory allocator desync.\n"); }

        std::uint32_t mark_ = 0;
        MemorySystem* hunk_ = nullptr;
        std::uint32_t* count_ = nullptr; // the frame count of this frame's side
        char name_[kNameSize] = {};
        char blockName_[HunkBlock::kNameSize] = {}; // the name cut for the blocks' headers
        std::uint32_t depth_ = 0;                   // this frame's place in its stack, counted from one
    };
    using ZuLowFrameAllocator = SideFrame<false>;
    using ZuHighFrameAllocator = SideFrame<true>;

    explicit State(MemorySystem::Memory memory) : hunk(std::move(memory)), heap(hunk), dynamic(heap) {
        for (std::uint32_t i = 0; i < kMaxFrames; ++i) {
            lowFrames[i].Set(*this, i);
            highFrames[i].Set(*this, i);
        }
    }

    template <typename Frame>
    ZuFrameAllocator* Push(std::array<Frame, kMaxFrames>& frames, std::uint32_t& count, const char* full,
                           const char* name) {
        if (count == kMaxFrames) Fail(full);
        Frame& frame = frames[count];
        frame.Open(name);
        ++count;
        return &frame;
    }

    MemorySystem hunk;
    DynamicMemorySystem heap;
    ZuDynamicAllocatorImpl dynamic;
    std::uint32_t lowCount = 0;
    std::uint32_t highCount = 0;
    std::array<ZuLowFrameAllocator, kMaxFrames> lowFrames;
    std::array<ZuHighFrameAllocator, kMaxFrames> highFrames;
};

ZuHunkMemManager* ZuHunkMemManager::Create() {
    MemorySystem::Memory memory(static_cast<unsigned char*>(rtl::Alloc(kHunkSize)), &rtl::Free);
    if (!memory) return nullptr;
    auto state = std::make_unique<State>(std::move(memory));
    return new ZuHunkMemManager(state.release());
}

ZuHunkMemManager::ZuHunkMemManager(State* state) : state_(state) {}
ZuHunkMemManager::~ZuHunkMemManager() { delete state_; }

void ZuHunkMemManager::Release() { delete this; }

ZuDynamicAllocator* ZuHunkMemManager::GetDynamicAllocator() { return &state_->dynamic; }

ZuFrameAllocator* ZuHunkMemManager::PushLowFrame(const char* name) {
    return state_->Push(state_->lowFrames, state_->lowCount, "MAX_LOW_ALLOCATOR_FRAMES reached\n", name);
}

ZuFrameAllocator* ZuHunkMemManager::PushHighFrame(const char* name) {
    return state_->Push(state_->highFrames, state_->highCount, "MAX_HIGH_ALLOCATOR_FRAMES reached\n", name);
}

void ZuHunkMemManager::PrintStats(ZuOutput* output, bool detailed) {
    ZuOutput& out = *output;
    const MemorySystem& hunk = state_->hunk;
    const auto kilobytes = [](std::uint64_t bytes) { return static_cast<double>(bytes) / kBytesPerKilobyte; };
    out.Printf("Hunk:\n");
    if (detailed) {
        if (hunk.LowUsed() != 0) {
            out.Printf("    Low hunks:\n");
            hunk.PrintBlocks(out, 0, hunk.LowUsed());
        }
        if (hunk.HighUsed() != 0) {
            out.Printf("    High hunks:\n");
            hunk.PrintBlocks(out, kHunkSize - hunk.HighUsed(), kHunkSize);
        }
    }
    out.Printf("    Total size  - %1.2f Kb\n", kilobytes(kHunkSize));
    out.Printf("    Low memory  - %1.2f Kb\n", kilobytes(hunk.LowUsed()));
    out.Printf("    High memory - %1.2f Kb\n", kilobytes(hunk.HighUsed()));
    out.Printf("    Free(Cache) - %1.2f Kb\n", kilobytes(hunk.Gap()));
    // The cache is never filled; its section stays for readers that expect it.
    out.Printf("Cache memory:\n");
    out.Printf("    %u entrys\n", 0u);
    out.Printf("    %1.2f Kb\n", 0.0);
    std::uint64_t allocated = 0;
    std::uint32_t blocks = 0;
    state_->heap.Allocated(allocated, blocks);
    out.Printf("Dynamic memory:\n");
    out.Printf("    Total size - %1.2f Kb\n", kilobytes(kDynamicSize));
    out.Printf("    Allocated  - %1.2f Kb in %u blocks\n", kilobytes(allocated), blocks);
}
