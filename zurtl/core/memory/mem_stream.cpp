/*
 * Gives file-style reading and writing over one char array. m_open also marks ownership: while it
 * is set, Close frees m_data, and DetachData clears both so that the block passes to the caller.
 * Read, Write and Seek share m_position, and m_size marks the end of valid data within m_capacity.
 */
#include <zurtl/core/memory/mem_stream.h>

#include <zurtl/files/file_exceptions.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A stream opened without room still gets a block of this size.
constexpr unsigned kSmallestBlock = 2;
constexpr std::uint64_t kLargestBlock = std::numeric_limits<unsigned>::max();

} // namespace

ZuMemStream::ZuMemStream() = default;

ZuMemStream::ZuMemStream(unsigned mode, void* data, unsigned capacity, bool copy, unsigned size) {
    Open(mode, data, capacity, copy, size);
}

ZuMemStream::~ZuMemStream() { Close(); }

void ZuMemStream::Open(unsigned mode, void* data, unsigned capacity, bool copy, unsigned size) {
    if (m_open) Close();
    ZuFile::Open(ZuFileName(), mode);
    if (data && !copy) {
        m_data = static_cast<char*>(data);
        // An adopted block has no known room beyond size, so the capacity argument is ignored; the
        // first write that reaches the end moves the data to a larger block and frees the adopted
        // one.
        m_capacity = size;
    } else {
        m_capacity = std::max(capacity, size);
        if (m_capacity == 0) m_capacity = kSmallestBlock;
        m_data = new char[m_capacity];
        if (data) std::memcpy(m_data, data, size);
    }
    m_size = size;
    m_position = 0;
    // Set last: if new throws above, the stream stays closed and Close has nothing to free.
    m_open = true;
}

void ZuMemStream::ReOpen(unsigned mode) {
    m_position = 0;
    ZuFile::Open(ZuFileName(), mode);
    m_open = true;
}

void* ZuMemStream::DetachData(unsigned* size) {
    if (!m_open) return nullptr;
    void* block = m_data;
    if (size) *size = m_size;
    m_data = nullptr;
    m_capacity = m_size = m_position = 0;
    m_open = false;
    return block;
}

void ZuMemStream::Close() {
    if (m_open) delete[] m_data;
    m_data = nullptr;
    m_capacity = m_size = 0;
    m_open = false;
}

unsigned ZuMemStream::Read(void* buffer, unsigned size, unsigned count) {
    if (!m_open) throw readError();
    return ReadFromMemory(buffer, size, count, m_data, m_size, m_position);
}

void ZuMemStream::Grow(std::uint64_t needed) {
    // Twice what is needed, so that a run of small writes copies the block only now and then.
    const std::uint64_t capacity = std::min(needed * 2, kLargestBlock);
    char* block = new char[capacity];
    if (m_size) std::memcpy(block, m_data, m_size);
    delete[] m_data;
    m_data = block;
    m_capacity = static_cast<unsigned>(capacity);
}

unsigned ZuMemStream::Write(const void* buffer, unsigned size, unsigned count) {
    if (!IsOpen()) throw writeError();
    unsigned bytes = 0;
    // The sum is taken in 64 bits, because position plus bytes could wrap as unsigned and pass the
    // check.
    if (!ByteCount(size, count, bytes) || m_position + std::uint64_t{bytes} > kLargestBlock) throw writeError();
    if (bytes == 0) return 0;
    // Reaching the capacity exactly also grows the block. With capacity 10, size 5 and position 5,
    // writing 5 bytes calls Grow(10), which makes the capacity 20.
    if (m_position + std::uint64_t{bytes} >= m_capacity) Grow(std::uint64_t{m_size} + bytes);
    std::memcpy(m_data + m_position, buffer, bytes);
    m_position += bytes;
    m_size = std::max(m_size, m_position);
    return bytes;
}

unsigned ZuMemStream::Seek(int offset, OriginTypes origin) {
    if (!m_open) return 0;
    m_position = SeekWithin(offset, origin, m_position, m_size);
    return m_position;
}
