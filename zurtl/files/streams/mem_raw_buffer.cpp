/*
 * Manages the block behind memory archives: `Reserve` enlarges it, and `Assign` replaces the
 * content and turns to reading.
 */
#include <zurtl/files/streams/mem_raw_buffer.h>

#include <algorithm>
#include <limits>

namespace io {

MemRawBuffer::~MemRawBuffer() { Deallocate(m_data); }

unsigned char* MemRawBuffer::Allocate(unsigned size) { return new unsigned char[size]; }

void MemRawBuffer::Deallocate(unsigned char* block) { delete[] block; }

bool MemRawBuffer::Reserve(unsigned long long need) {
    constexpr unsigned long long kMost = std::numeric_limits<unsigned>::max();
    if (need > kMost) return false;
    if (m_capacity == 0) {
        Deallocate(m_data); // an empty block from reserving nothing
        m_capacity = static_cast<unsigned>(need);
        m_data = Allocate(m_capacity);
        return true;
    }
    if (m_capacity >= need) return true;
    // Twice the need, not twice the old capacity: 100 bytes asked to hold 101 become 202.
    const unsigned capacity = static_cast<unsigned>(std::min(2 * need, kMost));
    // Allocated before the old block is freed, so a failing allocation loses nothing.
    unsigned char* block = Allocate(capacity);
    if (m_size) std::memcpy(block, m_data, m_size);
    Deallocate(m_data);
    m_data = block;
    m_capacity = capacity;
    return true;
}

void MemRawBuffer::Assign(const void* data, unsigned size) {
    // `data` must not point into this block, which is freed first. The zero capacity then makes
    // `Reserve` allocate exactly `size` bytes.
    Deallocate(m_data);
    m_data = nullptr;
    m_size = m_capacity = m_readPosition = 0;
    if (size) {
        Reserve(size);
        std::memcpy(m_data, data, size);
    }
    m_size = size;
    m_reading = true;
}

} // namespace io
