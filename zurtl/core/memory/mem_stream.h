#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/file.h>

/// A `ZuFile` over one growable block of memory that the stream owns: write into it as into any file and take the
/// block out afterwards, or wrap an existing block to read it through the file interface. Its name is empty.
///
///     ZuMemStream stream(ZuFile::kTextMode, nullptr, 1024, false, 0);
///     stream.Write("hello");
///     unsigned size = 0;
///     char* block = static_cast<char*>(stream.DetachData(&size));   // the caller's now: delete[] block
///
/// The block comes from and goes back to the array form of new and delete, also when the stream adopts one. Raises
/// `readError` or `writeError` when closed, `endOfFile` for a read past the end (nothing is read), `badSeek` for a
/// seek outside the data. One thread at a time.
class ZURTL_API ZuMemStream : public ZuFile {
public:
    ZuMemStream();
    ZuMemStream(unsigned mode, void* data, unsigned capacity, bool copy, unsigned size);
    ~ZuMemStream() override;

    using ZuFile::Read;
    using ZuFile::Write;

    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return m_open; }
    unsigned Write(const void* buffer, unsigned size, unsigned count) override;
    unsigned Read(void* buffer, unsigned size, unsigned count) override;
    [[nodiscard]] bool IsEof() const override { return m_open && m_position >= m_size; }
    [[nodiscard]] unsigned FileSize() const override { return m_size; }
    [[nodiscard]] unsigned Tell() const override { return m_open ? m_position : 0; }
    unsigned Seek(int offset, OriginTypes origin) override;
    /// Closes, then opens over `data`: adopted when `copy` is false (the block must hold `size` bytes), otherwise
    /// copied into a new block of max(capacity, size) bytes, at least 2. A null `data` gives an empty stream of
    /// `size` bytes of room for `capacity`.
    virtual void Open(unsigned mode, void* data, unsigned capacity, bool copy, unsigned size);

    /// Opens again over the same block and size, at position 0.
    void ReOpen(unsigned mode);
    /// Hands the block (and its size, when `size` is not null) to the caller and leaves the stream closed and empty;
    /// null when closed.
    void* DetachData(unsigned* size);

protected:
    // The file's own opening stays beside this one, for kinds built on it.
    using ZuFile::Open;

private:
    void Grow(std::uint64_t needed);

    bool m_open = false;
    char* m_data = nullptr;
    unsigned m_position = 0;
    unsigned m_capacity = 0;
    unsigned m_size = 0;
};
