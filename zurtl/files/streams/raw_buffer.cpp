#include <zurtl/files/streams/raw_buffer.h>

#include <zurtl/files/file_manager.h>
#include <zurtl/files/streams/base_file.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace io {
namespace {

// The file's own seek takes a signed offset, so a position beyond its range is reached in two steps.
unsigned SeekFileTo(BaseFile& file, std::uint64_t target) {
    if (target <= INT_MAX) return file.Seek(static_cast<int>(target), 0);
    if (file.Seek(INT_MAX, 0) == BaseFile::kSeekFailed) return BaseFile::kSeekFailed;
    return file.Seek(static_cast<int>(target - INT_MAX), 1);
}

} // namespace

RawBuffer::RawBuffer(const FileOpenStruct* request) {
    m_file = request->manager->CreateBaseFile(request);
    try {
        m_file->Seek(0, 0);
    } catch (...) {
        delete m_file;
        throw;
    }
    *m_limit = '\0';
}

RawBuffer::~RawBuffer() {
    Sync();
    delete m_file;
}

bool RawBuffer::Sync() {
    if (!m_dirty) return !m_failed;
    m_dirty = false;
    const unsigned length = static_cast<unsigned>(m_end - m_start);
    if (SeekFileTo(*m_file, m_windowPosition) != m_windowPosition || m_file->Write(m_start, length) != length)
        m_failed = true;
    return !m_failed;
}

bool RawBuffer::RestartWindow() {
    const bool written = Sync();
    m_windowPosition += static_cast<unsigned>(m_end - m_start);
    m_cursor = m_end = m_start;
    return written;
}

void RawBuffer::Update() {
    if (m_dirty) Sync();
    if (m_atEnd) return;
    if (m_cursor == m_limit) {
        m_windowPosition += kWindow;
        m_cursor = m_end = m_start;
    }
    // The file stands at the cursor's offset: every step that moves it leaves it at the end of the window's data.
    const unsigned got = m_file->Read(m_cursor, static_cast<unsigned>(m_limit - m_cursor));
    m_atEnd = got == 0;
    m_end = m_cursor + got;
    *m_end = '\0';
}

unsigned RawBuffer::ReadSlow(char* destination, unsigned size) {
    if (m_dirty) Sync();
    if (m_atEnd) return 0;
    if (static_cast<unsigned>(m_end - m_cursor) > size) {
        std::memcpy(destination, m_cursor, size);
        m_cursor += size;
        return size;
    }
    return ReadBulk(destination, size);
}

unsigned RawBuffer::ReadBulk(char* destination, unsigned size) {
    unsigned done = 0;
    if (size >= kDirectRead) {
        // Large reads skip the window: what it still holds, then the rest straight from the file.
        done = static_cast<unsigned>(m_end - m_cursor);
        std::memcpy(destination, m_cursor, done);
        m_windowPosition += static_cast<unsigned>(m_end - m_start);
        m_cursor = m_end = m_start;
        const unsigned got = m_file->Read(destination + done, size - done);
        m_windowPosition += got;
        if (got < size - done) m_atEnd = true;
        return done + got;
    }
    while (done < size) {
        if (m_cursor == m_end) Update();
        if (m_atEnd) break;
        const unsigned take = std::min(static_cast<unsigned>(m_end - m_cursor), size - done);
        std::memcpy(destination + done, m_cursor, take);
        m_cursor += take;
        done += take;
    }
    return done;
}

unsigned RawBuffer::WriteSlow(const char* source, unsigned size) {
    unsigned done = 0;
    while (done < size && !m_failed) {
        if (m_cursor == m_limit && !RestartWindow()) break;
        const unsigned take = std::min(static_cast<unsigned>(m_limit - m_cursor), size - done);
        std::memcpy(m_cursor, source + done, take);
        m_cursor += take;
        if (m_cursor > m_end) m_end = m_cursor;
        m_dirty = true;
        done += take;
    }
    return done;
}

int RawBuffer::Put(int c) {
    const char byte = static_cast<char>(c);
    return Write(&byte, 1) == 1 ? c : -1;
}

bool RawBuffer::StepBackIntoFile() {
    // The byte before the window joins it at the front, so that what the window holds, bytes put back included,
    // stays; a full window gives up its last byte, which a later refill reads again.
    Sync();
    const unsigned before = m_windowPosition - 1;
    char byte = 0;
    const bool got = SeekFileTo(*m_file, before) == before && m_file->Read(&byte, 1) == 1;
    if (got) {
        if (m_end == m_limit) --m_end;
        std::memmove(m_start + 1, m_start, static_cast<std::size_t>(m_end - m_start));
        ++m_end;
        *m_start = byte;
        m_windowPosition = before;
        m_cursor = m_start;
    }
    // Whatever happened, the file goes back to the end of the window's data.
    SeekFileTo(*m_file, m_windowPosition + static_cast<unsigned>(m_end - m_start));
    return got;
}

int RawBuffer::PutBack(int c) {
    if (Position() == 0) return -1;
    if (m_cursor > m_start)
        --m_cursor;
    else if (!StepBackIntoFile())
        return -1;
    m_atEnd = false;
    // Only the window changes: a file being read is never written by putting a byte back.
    if (c == -1) return static_cast<unsigned char>(*m_cursor);
    *m_cursor = static_cast<char>(c);
    return c;
}

unsigned RawBuffer::Seek(int offset, int origin) {
    const unsigned size = m_file->GetSize();
    std::int64_t target = offset;
    switch (origin) {
        case 0:
            break;
        case 1:
            target += Position();
            break;
        case 2:
            target += size;
            break;
        default:
            return kFailed;
    }
    if (target < 0 || target >= kFailed) return kFailed;
    Sync();
    m_cursor = m_end = m_start;
    const unsigned reached = SeekFileTo(*m_file, static_cast<std::uint64_t>(target));
    if (reached == BaseFile::kSeekFailed) {
        m_windowPosition = m_file->Tell();
        return kFailed;
    }
    m_windowPosition = reached;
    m_atEnd = static_cast<unsigned>(target) >= size;
    return static_cast<unsigned>(target);
}

} // namespace io
