#pragma once

#include <zurtl/core/export.h>

namespace io {

/// The raw file that a `ZuFileManager` makes with `CreateBaseFile`: bytes at a position, nothing more. Buffers and
/// streams sit on top of it. Deleting it closes the file. One thread at a time.
class ZURTL_API BaseFile {
public:
    static constexpr unsigned kSeekFailed = 0xFFFFFFFFu;

    BaseFile() = default;
    BaseFile(const BaseFile&) = delete;
    BaseFile& operator=(const BaseFile&) = delete;
    virtual ~BaseFile();

    /// The bytes read at the current position: fewer at the end of the file, 0 there.
    virtual unsigned Read(void* buffer, unsigned size) = 0;
    /// The bytes written at the current position; fewer when the file takes no more (a full disk).
    virtual unsigned Write(const void* buffer, unsigned size) = 0;
    /// Moves from the beginning (0), the current position (1) or the end (2); the new position, or `kSeekFailed`.
    virtual unsigned Seek(int offset, int origin) = 0;
    [[nodiscard]] virtual unsigned Tell() = 0;
    [[nodiscard]] virtual unsigned GetSize() = 0;
};

} // namespace io
