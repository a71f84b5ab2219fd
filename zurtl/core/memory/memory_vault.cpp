/*
 * Stores copies of caller data behind numeric handles, either in heap blocks or in a scratch file.
 * ZuMemoryVault turns away null data and zero sizes when storing, then passes the call to the back
 * end picked by its constructor. Both back ends keep 0 for no handle: the vault returns it for a
 * refused request, and releasing it succeeds without effect. Restore wants the exact stored size,
 * or 0 to test only that the handle is live.
 */
#include <zurtl/core/memory/memory_vault.h>

#include <zurtl/platform/scratch_file.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// True when [offset, offset + size) lies inside [0, limit); computed wide, so that no sum wraps.
bool InsideOf(std::uint32_t offset, std::uint32_t size, std::uint32_t limit) {
    // With offset 0xFFFFFFFF, size 2 and limit 16, a 32-bit sum would be 1 and pass; here it is
    // 0x100000001 and fails.
    return std::uint64_t{offset} + size <= limit;
}

// Keeps each copy in a heap block of its own. Handles count up from 1 and skip those in use.
class ZuDMemVaultImpl final : public ZuMemoryVault::VaultAbstr {
public:
    rtl::Status UpdateRange(std::uint32_t handle, std::uint32_t offset, const void* data, std::uint32_t size) override {
        const auto found = blocks_.find(handle);
        if (handle == 0 || found == blocks_.end()) return rtl::kFail;
        std::vector<unsigned char>& block = found->second;
        if (!InsideOf(offset, size, static_cast<std::uint32_t>(block.size()))) return rtl::kFail;
        std::memcpy(block.data() + offset, data, size);
        return rtl::kOk;
    }

    std::uint32_t BackUp(const void* data, std::uint32_t size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        return Store(std::vector<unsigned char>(bytes, bytes + size));
    }

    std::uint32_t Reserve(std::uint32_t size) override { return Store(std::vector<unsigned char>(size)); }

    rtl::Status Restore(std::uint32_t handle, void* buffer, std::uint32_t size) override {
        const auto found = blocks_.find(handle);
        if (handle == 0 || found == blocks_.end()) return rtl::kFail;
        if (size != 0 && size != found->second.size()) return rtl::kFail;
        if (size != 0) std::memcpy(buffer, found->second.data(), size);
        return rtl::kOk;
    }

    rtl::Status ReleaseHandle(std::uint32_t handle) override {
        if (handle == 0) return rtl::kOk;
        return blocks_.erase(handle) != 0 ? rtl::kOk : rtl::kFail;
    }

private:
    std::uint32_t Store(std::vector<unsigned char> block) {
        // The counter may wrap after 0xFFFFFFFF; the loop then steps over 0 and over handles still
        // in the map. If handles 1 and 2 are live at the wrap, the next one is 3.
        do { ++lastHandle_; } while (lastHandle_ == 0 || blocks_.count(lastHandle_) != 0);
        blocks_.emplace(lastHandle_, std::move(block));
        return lastHandle_;
    }

    std::map<std::uint32_t, std::vector<unsigned char>> blocks_;
    std::uint32_t lastHandle_ = 0;
};

// Keeps the copies in one scratch file, a plain concatenation of ranges. A released range is kept for reuse by a
// later copy that fits in it; it then gets the released handle and records its new size. The file never shrinks.
class ZuDiscVaultImpl final : public ZuMemoryVault::VaultAbstr {
public:
    // Take places a new range after the last entry, and entry 0 has offset and capacity 0, so the
    // first real range gets handle 1 and starts at byte 0.
    ZuDiscVaultImpl() : file_("vandor") { entries_.push_back({}); } // entry 0 stands for "no handle"

    rtl::Status UpdateRange(std::uint32_t handle, std::uint32_t offset, const void* data, std::uint32_t size) override {
        const Entry* entry = Live(handle);
        // The limit is the entry's size, not its capacity: a 60-byte copy in a reused 100-byte
        // range accepts writes to its first 60 bytes only.
        if (!entry || !data || size == 0 || !InsideOf(offset, size, entry->size)) return rtl::kFail;
        return file_.WriteAt(entry->offset + offset, data, size) ? rtl::kOk : rtl::kFail;
    }

    std::uint32_t BackUp(const void* data, std::uint32_t size) override {
        if (!file_.IsOpen() || !data || size == 0) return 0;
        const std::uint32_t handle = Take(size);
        if (file_.WriteAt(entries_[handle].offset, data, size)) return handle;
        Release(handle);
        return 0;
    }

    std::uint32_t Reserve(std::uint32_t size) override {
        if (!file_.IsOpen() || size == 0) return 0;
        // Asked before Take, because Take removes the range it reuses. A reused range is not
        // written here and keeps its earlier bytes until UpdateRange.
        const bool appended = freeRanges_.lower_bound(size) == freeRanges_.end();
        const std::uint32_t handle = Take(size);
        if (!appended) return handle;
        // One byte at the range's end extends the file over the whole range.
        const unsigned char zero = 0;
        if (file_.WriteAt(entries_[handle].offset + size - 1, &zero, 1)) return handle;
        Release(handle);
        return 0;
    }

    rtl::Status Restore(std::uint32_t handle, void* buffer, std::uint32_t size) override {
        const Entry* entry = Live(handle);
        if (!entry || (size != 0 && size != entry->size)) return rtl::kFail;
        if (size == 0) return rtl::kOk;
        return file_.ReadAt(entry->offset, buffer, size) ? rtl::kOk : rtl::kFail;
    }

    rtl::Status ReleaseHandle(std::uint32_t handle) override {
        if (handle == 0) return rtl::kOk;
        if (!Live(handle)) return rtl::kFail;
        Release(handle);
        return rtl::kOk;
    }

private:
    // One range of the file; its handle is its index in entries_. The offset and capacity stay
    // fixed once made, while size follows the copy now held. Entries are never removed, so the
    // last one marks the end of the ranges.
    struct Entry {
        std::uint64_t offset = 0;
        std::uint32_t capacity = 0;
        std::uint32_t size = 0;
        bool released = false;
    };

    const Entry* Live(std::uint32_t handle) const {
        if (!file_.IsOpen() || handle == 0 || handle >= entries_.size() || entries_[handle].released) return nullptr;
        return &entries_[handle];
    }

    // The smallest released range that holds `size`, else a new one after the last.
    std::uint32_t Take(std::uint32_t size) {
        // With released ranges of 40 and 100 bytes, a request for 60 gets the 100, whose full
        // capacity stays with the handle.
        const auto fit = freeRanges_.lower_bound(size);
        if (fit != freeRanges_.end()) {
            const std::uint32_t handle = fit->second;
            freeRanges_.erase(fit);
            entries_[handle].size = size;
            entries_[handle].released = false;
            return handle;
        }
        const Entry& last = entries_.back();
        // The new entry is built before push_back can move the vector, so last is still valid when
        // it is read.
        entries_.push_back({last.offset + last.capacity, size, size, false});
        return static_cast<std::uint32_t>(entries_.size() - 1);
    }

    void Release(std::uint32_t handle) {
        entries_[handle].released = true;
        freeRanges_.emplace(entries_[handle].capacity, handle);
    }

    platform::ScratchFile file_;
    std::vector<Entry> entries_;
    std::multimap<std::uint32_t, std::uint32_t> freeRanges_; // capacity to handle
};

} // namespace

ZuMemoryVault::VaultAbstr::~VaultAbstr() = default;

// The argument's type alone picks the back end; the pointer itself is not kept.
ZuMemoryVault::ZuMemoryVault(ZuMemManager*) : backEnd_(new ZuDMemVaultImpl) {}
ZuMemoryVault::ZuMemoryVault(ZuFileManager*) : backEnd_(new ZuDiscVaultImpl) {}
ZuMemoryVault::~ZuMemoryVault() { delete backEnd_; }

std::uint32_t ZuMemoryVault::AddRef() { return ++refCount_; }

std::uint32_t ZuMemoryVault::Release() {
    if (--refCount_ != 0) return refCount_;
    // The vault must have been made with new, and the caller must not touch it after a return of
    // 0.
    delete this;
    return 0;
}

std::uint32_t ZuMemoryVault::BackUp(const void* data, unsigned int size) {
    return backEnd_ && data && size != 0 ? backEnd_->BackUp(data, size) : 0;
}

std::uint32_t ZuMemoryVault::Reserve(unsigned int size) { return backEnd_ && size != 0 ? backEnd_->Reserve(size) : 0; }

rtl::Status ZuMemoryVault::UpdateRange(unsigned int handle, unsigned int offset, const void* data, unsigned int size) {
    return backEnd_ && data && size != 0 ? backEnd_->UpdateRange(handle, offset, data, size) : rtl::kFail;
}

rtl::Status ZuMemoryVault::Restore(unsigned int handle, void* buffer, unsigned int size) {
    // A zero size passes through here, unlike in the calls above, because the back ends take it as
    // a check of the handle.
    return backEnd_ ? backEnd_->Restore(handle, buffer, size) : rtl::kFail;
}

rtl::Status ZuMemoryVault::ReleaseHandle(unsigned int handle) {
    return backEnd_ ? backEnd_->ReleaseHandle(handle) : rtl::kFail;
}
