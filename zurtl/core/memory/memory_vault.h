#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>

#include <cstdint>

class ZuMemManager;
class ZuFileManager;

/// Keeps copies of memory blocks out of the host's way and gives them back on request. Storing a block returns a
/// handle, a number that is never 0 (0 means none); the stored copy may be partly overwritten, restored into the
/// host's buffer and released. A released handle no longer restores; its number may come back for a later copy. Two
/// back ends: one keeps each copy in a heap block, the other in one scratch file that nobody else can open and that
/// disappears when the vault goes. Nothing is printed or thrown: failures are a null handle or `rtl::kFail`.
///
/// The vault is reference counted, made with new and destroyed by the `Release` that brings its count to 0. One
/// thread at a time.
///
///     ZuMemoryVault* vault = new ZuMemoryVault(static_cast<ZuFileManager*>(nullptr));
///     std::uint32_t handle = vault->BackUp(pixels, size);
///     ...
///     vault->Restore(handle, pixels, size);
///     vault->ReleaseHandle(handle);
///     vault->Release();
class ZURTL_API ZuMemoryVault {
public:
    /// The interface of a back end; the vault owns its back end.
    class VaultAbstr {
    public:
        virtual ~VaultAbstr();
        virtual rtl::Status UpdateRange(std::uint32_t handle, std::uint32_t offset, const void* data,
                                        std::uint32_t size) = 0;
        virtual std::uint32_t BackUp(const void* data, std::uint32_t size) = 0;
        virtual std::uint32_t Reserve(std::uint32_t size) = 0;
        virtual rtl::Status Restore(std::uint32_t handle, void* buffer, std::uint32_t size) = 0;
        virtual rtl::Status ReleaseHandle(std::uint32_t handle) = 0;
    };

    /// Keeps copies in heap blocks; the manager is not used.
    explicit ZuMemoryVault(ZuMemManager* manager);
    /// Keeps copies in a scratch file in the temporary folder; the manager is not used. When the file cannot be
    /// made, every operation fails.
    explicit ZuMemoryVault(ZuFileManager* manager);
    ZuMemoryVault(const ZuMemoryVault&) = delete;
    ZuMemoryVault& operator=(const ZuMemoryVault&) = delete;

    /// The new count.
    std::uint32_t AddRef();
    /// The new count; at 0 the vault is destroyed.
    std::uint32_t Release();

    /// A handle to a copy of `size` bytes; 0 for null data, a size of 0 or a failure.
    std::uint32_t BackUp(const void* data, unsigned int size);
    /// A handle to room for `size` bytes, whose content is unspecified until written; 0 for a size of 0.
    std::uint32_t Reserve(unsigned int size);
    /// Overwrites `size` bytes of the copy at `offset`; fails when the range does not lie inside the copy.
    rtl::Status UpdateRange(unsigned int handle, unsigned int offset, const void* data, unsigned int size);
    /// Copies the stored bytes into `buffer`; `size` is the stored size, or 0 to copy nothing.
    rtl::Status Restore(unsigned int handle, void* buffer, unsigned int size);
    /// Forgets the copy; handle 0 succeeds and does nothing, an unknown or released handle fails.
    rtl::Status ReleaseHandle(unsigned int handle);

private:
    ~ZuMemoryVault();

    VaultAbstr* backEnd_;
    std::uint32_t refCount_ = 1;
};
