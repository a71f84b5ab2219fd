/*
 * Serves reads and seeks from bytes already in memory, through two interfaces over the same shared
 * data. Each open file keeps its own position, so several can read one CachedFileData
 * independently. Both classes move the position through SeekTarget or by the count just copied,
 * which keeps it between 0 and the size; the reads subtract it from the size and rely on that.
 */
#include <zurtl/files/cache/cached_file.h>

#include <zurtl/files/file_exceptions.h>

#include <algorithm>
#include <cstring>

namespace rtl {
namespace {

// The position a seek of a preloaded file reaches: the offset is added as the 32-bit interface adds it, and
// anything beyond the end, a wrapped negative included, becomes the end.
bool SeekTarget(int offset, int origin, unsigned position, unsigned size, unsigned& target) {
    // With size 100 and position 10, an offset of -20 from the current position wraps to
    // 4294967286 and becomes 100, while -20 from the end wraps round to 80.
    const unsigned step = static_cast<unsigned>(offset);
    switch (origin) {
        case ZuFile::kFromBegin:
            target = step;
            break;
        case ZuFile::kFromCurrent:
            target = position + step;
            break;
        case ZuFile::kFromEnd:
            target = size + step;
            break;
        default:
            return false;
    }
    target = std::min(target, size);
    return true;
}

} // namespace

CachedFile::CachedFile(const fpp<CachedFileData>& data, unsigned mode) : m_data(data) {
    SetNameAndMode(ZuFileName(data->GetName()), mode);
}

CachedFile::~CachedFile() { Close(); }

void CachedFile::Open(const ZuFileName& name, unsigned mode) { SetNameAndMode(name, mode); }

void CachedFile::Close() {
    m_data = fpp<CachedFileData>();
    m_position = 0;
}

unsigned CachedFile::Write(const void*, unsigned, unsigned) { throw writeError(GetFileName()); }

unsigned CachedFile::Read(void* buffer, unsigned size, unsigned count) {
    unsigned bytes = 0;
    if (!IsOpen() || !ByteCount(size, count, bytes)) throw readError(GetFileName());
    if (bytes == 0) return 0;
    if (TakeLookAhead(buffer, bytes)) return 1;
    const unsigned copied = std::min(bytes, Size() - m_position);
    std::memcpy(buffer, m_data->GetData() + m_position, copied);
    // A short read still takes what is left: at 90 of 100, a request for 20 copies 10 and moves to
    // 100 before endOfFile is raised.
    m_position += copied;
    if (copied < bytes) throw endOfFile();
    return copied;
}

unsigned CachedFile::Seek(int offset, OriginTypes origin) {
    if (!SeekTarget(offset, origin, m_position, Size(), m_position)) throw badSeek(GetFileName());
    return m_position;
}

CachedFile2::CachedFile2(const fpp<CachedFileData>& data) : m_data(data) {}

CachedFile2::~CachedFile2() = default;

unsigned CachedFile2::Read(void* buffer, unsigned size) {
    const unsigned copied = std::min(size, GetSize() - m_position);
    // An empty file has no buffer, so nothing may be copied from its null pointer.
    if (copied != 0) std::memcpy(buffer, m_data->GetData() + m_position, copied);
    m_position += copied;
    return copied;
}

unsigned CachedFile2::Write(const void*, unsigned) { throw writeError(m_data.empty() ? "" : m_data->GetName()); }

unsigned CachedFile2::Seek(int offset, int origin) {
    if (m_data.empty()) return 0;
    if (!SeekTarget(offset, origin, m_position, GetSize(), m_position)) throw badSeek(m_data->GetName());
    return m_position;
}

} // namespace rtl
