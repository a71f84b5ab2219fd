#include <zurtl/files/zip/zip_file.h>

#include <zurtl/console/diagnostics/io_statistics.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/zip/zip_entry_reader.h>
#include <zurtl/files/zip/zip_packs.h>

namespace {

constexpr unsigned kSeekFailed = 0xFFFFFFFFu;

// The request bits that would change the entry.
constexpr io::StreamModes::OpenMode_t kChangingModes =
    io::StreamModes::kWrite | io::StreamModes::kAtEnd | io::StreamModes::kTruncate;

} // namespace

ZuZipFile::ZuZipFile(const ZuFileName& name, unsigned mode, ZuZipPacks* packs) : m_packs(packs) { Open(name, mode); }

ZuZipFile::~ZuZipFile() { Close(); }

void ZuZipFile::Open(const ZuFileName& name, unsigned mode) {
    Close();
    ZuFile::Open(name, mode);
    if ((mode & ZuFileManager::kAccessBits) != ZuFileManager::kRead) throw wrongAccessType();
    m_reader = m_packs->OpenEntry(name.GetFullName().c_str());
    if (!m_reader) {
        IOStatistics::CollectObjectFailedAccess(GetFileName());
        throw fileNotFound();
    }
    IOStatistics::CollectObjectOpened(GetFileName(), m_reader->Size());
}

void ZuZipFile::Close() {
    if (!m_reader) return;
    m_reader.reset();
    IOStatistics::CollectObjectClose(GetFileName());
}

unsigned ZuZipFile::Write(const void*, unsigned, unsigned) { throw writeError(); }

unsigned ZuZipFile::Read(void* buffer, unsigned size, unsigned count) {
    unsigned bytes = 0;
    if (!IsOpen() || !ByteCount(size, count, bytes)) throw readError();
    if (bytes == 0) return 0;
    if (TakeLookAhead(buffer, bytes)) return 1;
    const unsigned got = m_reader->Read(buffer, bytes);
    if (m_reader->IsDamaged()) throw readError(GetFileName());
    IOStatistics::CollectIO(GetFileName(), IOStatistics::kRead, got);
    if (got < bytes) throw endOfFile();
    return bytes;
}

bool ZuZipFile::IsEof() const { return IsOpen() && m_reader->AtEnd(); }

unsigned ZuZipFile::FileSize() const { return IsOpen() ? m_reader->Size() : 0; }

unsigned ZuZipFile::Tell() const { return IsOpen() ? m_reader->Position() : 0; }

unsigned ZuZipFile::Seek(int offset, OriginTypes origin) {
    if (!IsOpen()) return 0;
    if (origin != kFromBegin && origin != kFromCurrent && origin != kFromEnd) throw badSeek();
    return m_reader->Seek(offset, origin) ? 0 : kSeekFailed;
}

ZipFile2::ZipFile2(const io::FileOpenStruct* request, ZuZipPacks* packs) {
    if (request->mode & kChangingModes) throw wrongAccessType();
    m_reader = packs->OpenEntry(request->name.c_str());
    if (!m_reader) {
        IOStatistics::CollectObjectFailedAccess(request->name.c_str());
        throw fileNotFound();
    }
    m_name = request->name.c_str();
    IOStatistics::CollectObjectOpened(m_name, m_reader->Size());
}

ZipFile2::~ZipFile2() { IOStatistics::CollectObjectClose(m_name); }

unsigned ZipFile2::Read(void* buffer, unsigned size) {
    if (size == 0) return 0;
    const unsigned got = m_reader->Read(buffer, size);
    if (m_reader->IsDamaged()) return 0;
    IOStatistics::CollectIO(m_name, IOStatistics::kRead, got);
    return got;
}

unsigned ZipFile2::Write(const void*, unsigned) { return 0; }

unsigned ZipFile2::Seek(int offset, int origin) {
    if (origin < 0 || origin > 2) return kSeekFailed;
    m_reader->Seek(offset, origin);
    return m_reader->Position();
}

unsigned ZipFile2::Tell() { return m_reader->Position(); }

unsigned ZipFile2::GetSize() { return m_reader->Size(); }
