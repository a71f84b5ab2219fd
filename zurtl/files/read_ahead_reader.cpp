/*
 * Serves small reads of a file from a window in memory. Start sizes the window and FillBuffer
 * loads it from wherever the file stands; Read copies from the cursor and refills when the cursor
 * meets the end. Between calls the file stands just after the window's data, and Tell and relative
 * seeks count on that.
 */
#include <zurtl/files/read_ahead_reader.h>

#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace rtl {

FileBufferizator::FileBufferizator(const com::zustring& name, ZuFileManager* manager, int size)
    : m_file(manager->FileOpen(ZuFileName(name), ZuFileManager::kRead, nullptr)), m_ownsFile(true) {
    try {
        Start(size);
    } catch (...) {
        ZuReferenced::Release(m_file); // the reader never came to be, so nothing else will close the file
        throw;
    }
}

// The caller must not move the file while the reader is in use. Afterwards it stands at the
// window's end, which may lie beyond the last byte taken.
FileBufferizator::FileBufferizator(ZuFile* file, int size) : m_file(file) { Start(size); }

FileBufferizator::~FileBufferizator() {
    if (m_ownsFile) ZuReferenced::Release(m_file);
}

void FileBufferizator::Start(int size) {
    const unsigned fileSize = m_file->FileSize();
    // Positions and counts here are signed 32-bit: a larger file cannot be read through them.
    if (fileSize > INT_MAX) throw generic(m_file->GetFileName());
    m_size = static_cast<int>(fileSize);
    m_left = m_size;
    // No larger than the file and at least one byte: a size of 100000 for a file of 300 bytes
    // gives 300, and an empty file gives 1.
    m_capacity = std::max(1, std::min(size, m_size));
    m_window = std::make_unique<char[]>(static_cast<std::size_t>(m_capacity));
    m_cursor = m_end = m_window.get();
    FillBuffer();
}

void FileBufferizator::FillBuffer() {
    char* const window = m_window.get();
    // Emptied first, so that after an endOfFile below the next Read tries a refill instead of
    // delivering old bytes.
    m_cursor = m_end = window;
    const int at = static_cast<int>(m_file->Tell());
    m_left = m_size - at;
    m_position = at;
    const int count = std::min(m_left, m_capacity);
    if (count <= 0) {
        m_filled = 0;
        throw endOfFile();
    }
    try {
        m_file->Read(window, 1, static_cast<unsigned>(count));
    } catch (const endOfFile&) {
        m_filled = 0;
        throw endOfFile();
    }
    m_end = window + count;
    m_filled = count;
    m_position = static_cast<int>(m_file->Tell());
    m_left = m_size - m_position;
}

int FileBufferizator::Read(void* destination, int size, int count) {
    // Multiplied in 64 bits: 70000 × 70000 would overflow an int, but here gives 4900000000 and
    // raises readError.
    const long long total = static_cast<long long>(size) * count;
    if (total < 1) return 0;
    if (total > INT_MAX) throw readError(GetName());
    char* out = static_cast<char*>(destination);
    long long done = 0;
    while (done < total) {
        // When this raises midway, the bytes copied so far stay in the destination and have been
        // consumed.
        if (m_cursor >= m_end) FillBuffer();
        const long long take = std::min<long long>(total - done, m_end - m_cursor);
        std::memcpy(out + done, m_cursor, static_cast<std::size_t>(take));
        m_cursor += take;
        done += take;
    }
    return static_cast<int>(total);
}

std::uint16_t FileBufferizator::GetWord() {
    unsigned char bytes[2];
    Read(bytes, 1, 2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

int FileBufferizator::Seek(int offset, ZuFile::OriginTypes origin) {
    if (origin == ZuFile::kFromCurrent) {
        if (offset == 0) return 0;
        const long long within = (m_cursor - m_window.get()) + static_cast<long long>(offset);
        // A target at the window's first byte or just past its data takes the slower way through
        // the file.
        if (within >= 1 && within < m_filled) {
            m_cursor = m_window.get() + within;
            return offset;
        }
        // The file stands at the window's end; the cursor lies end - cursor bytes before it.
        const long long fromFile = offset - static_cast<long long>(m_end - m_cursor);
        if (fromFile < INT_MIN || fromFile > INT_MAX) throw badSeek(GetName());
        const int reached = static_cast<int>(m_file->Seek(static_cast<int>(fromFile), ZuFile::kFromCurrent));
        FillBuffer();
        return reached;
    }
    if (origin == ZuFile::kFromBegin || origin == ZuFile::kFromEnd) {
        // Without an offset too: from the beginning rewinds, from the end reaches the end.
        const int reached = static_cast<int>(m_file->Seek(offset, origin));
        // A seek to the very end succeeds in the file, and then this refill raises endOfFile.
        FillBuffer();
        return reached;
    }
    FillBuffer();
    return 0;
}

} // namespace rtl
