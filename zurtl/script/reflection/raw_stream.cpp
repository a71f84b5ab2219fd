/*
 * Collects bytes in one heap block that is enlarged on demand, and computes a checksum over the
 * part in use.
 */
#include <zurtl/script/reflection/raw_stream.h>

#include <zurtl/core/checksum.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/memory/heap.h>

#include <cstring>

namespace meta {

RawStream::~RawStream() { rtl::Free(m_data); }

void RawStream::Add(const void* data, unsigned size) {
    if (size == 0) return;
    // Four bytes added to an empty stream call Grow(4), which sets the capacity to 8.
    if (m_capacity < m_size + size) Grow(m_size + size);
    std::memcpy(m_data + m_size, data, size);
    m_size += size;
}

void RawStream::AddWord(std::uint32_t value) {
    // Shifting makes the bytes independent of the host's byte order: 0x01020304 is stored as 04 03
    // 02 01.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    Add(bytes, sizeof bytes);
}

void RawStream::Grow(unsigned size) {
    // Held apart from m_data, so that a failed request does not overwrite the pointer the
    // destructor frees.
    void* grown = rtl::Realloc(m_data, 2 * size);
    if (!grown) throw ZuMemoryException();
    m_data = static_cast<unsigned char*>(grown);
    m_capacity = 2 * size;
}

std::uint32_t RawStream::GetCRC32() const { return rtl::CalculateCRC(1, m_data, m_size); }

} // namespace meta
