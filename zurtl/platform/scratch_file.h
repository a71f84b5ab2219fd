#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

/// A file for data that the process puts aside: created in the temporary folder ($TMPDIR, else /tmp) under a fresh
/// name that is opened exclusively, readable only by its owner, and removed at once, so nobody else can open it and
/// it disappears when closed, even after a crash. One thread at a time.
class ScratchFile {
public:
    /// Creates the file named with `prefix` and a random part; `IsOpen` tells whether that worked.
    explicit ScratchFile(const char* prefix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    [[nodiscard]] bool IsOpen() const { return descriptor_ >= 0; }
    /// The name it was created under (it no longer exists in the folder).
    [[nodiscard]] const std::string& Name() const { return name_; }

    /// Writes or reads exactly `size` bytes at `offset`; false when that could not be done.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    int descriptor_ = -1;
    std::string name_;
};

} // namespace platform
