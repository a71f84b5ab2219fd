#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

namespace meta {

/// A growable byte buffer in which class layouts are written out; its Adler-32 checksum tells packs whether the
/// classes they were built from have changed.
///
///     meta::RawStream layout;
///     table.GetTableRawData(layout);
///     std::uint32_t checksum = layout.GetCRC32();
///
/// Owns its bytes. Not thread-safe.
class ZURTL_API RawStream {
public:
    RawStream() = default;
    ~RawStream();
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;

    /// Appends `size` bytes, growing to twice what is then needed when full.
    void Add(const void* data, unsigned size);
    /// Appends the characters of `text`, without terminator.
    void Add(const com::zustring& text) { Add(text.data(), static_cast<unsigned>(text.length())); }
    /// Appends a 32-bit value, little-endian.
    void AddWord(std::uint32_t value);
    /// Makes room for twice `size` bytes.
    void Grow(unsigned size);

    /// The Adler-32 checksum of the bytes; 1 for an empty stream.
    [[nodiscard]] std::uint32_t GetCRC32() const;
    [[nodiscard]] const unsigned char* GetData() const { return m_data; }
    [[nodiscard]] unsigned GetSize() const { return m_size; }

private:
    unsigned char* m_data = nullptr;
    unsigned m_size = 0;
    unsigned m_capacity = 0;
};

} // namespace meta
