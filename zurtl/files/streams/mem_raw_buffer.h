#pragma once

#include <zurtl/core/export.h>

#include <cstring>

namespace io {

/// A growable block of memory, the buffer of memory archives: writes append at the end, reads take bytes from a read
/// position. It owns its block (from `Allocate`, freed with `Deallocate`). One thread at a time.
///
///     io::MemRawBuffer block;
///     block.Write(&value, sizeof value);
///     block.SetReading(true);                  // reads start at the read position, 0 here
///     block.Read(&copy, sizeof copy);
class ZURTL_API MemRawBuffer {
public:
    MemRawBuffer() = default;
    ~MemRawBuffer();
    MemRawBuffer(const MemRawBuffer&) = delete;
    MemRawBuffer& operator=(const MemRawBuffer&) = delete;

    /// Makes room for `need` bytes: the first block gets exactly that, a later one twice the need, keeping the bytes
    /// held. False when the need is beyond what 32 bits can count.
    bool Reserve(unsigned long long need);
    static unsigned char* Allocate(unsigned size);
    static void Deallocate(unsigned char* block);

    /// Appends `size` bytes; fewer (none) only when the block cannot grow that far.
    unsigned Write(const void* source, unsigned size) {
        if (m_size + static_cast<unsigned long long>(size) > m_capacity && !Reserve(m_size + 0ull + size)) return 0;
        if (size) std::memcpy(m_data + m_size, source, size);
        m_size += size;
        return size;
    }
    /// Copies up to `size` bytes from the read position and moves it on; fewer at the end of the data.
    unsigned Read(void* destination, unsigned size) {
        const unsigned left = m_size - m_readPosition;
        const unsigned take = size < left ? size : left;
        if (take) std::memcpy(destination, m_data + m_readPosition, take);
        m_readPosition += take;
        return take;
    }
    /// Replaces the content with a copy of `size` bytes and starts reading at 0.
    void Assign(const void* data, unsigned size);

    /// The read position while reading, else the size.
    [[nodiscard]] unsigned Position() const { return m_reading ? m_readPosition : m_size; }
    [[nodiscard]] unsigned BytesLeft() const { return m_size - m_readPosition; }
    [[nodiscard]] const unsigned char* Data() const { return m_data; }
    [[nodiscard]] unsigned Size() const { return m_size; }
    [[nodiscard]] unsigned Capacity() const { return m_capacity; }
    [[nodiscard]] unsigned ReadPosition() const { return m_readPosition; }
    void SetReadPosition(unsigned position) { m_readPosition = position < m_size ? position : m_size; }
    [[nodiscard]] bool IsReading() const { return m_reading; }
    void SetReading(bool reading) { m_reading = reading; }

private:
    unsigned char* m_data = nullptr;
    unsigned m_size = 0;
    unsigned m_capacity = 0;
    unsigned m_readPosition = 0;
    bool m_reading = false;
};

} // namespace io
