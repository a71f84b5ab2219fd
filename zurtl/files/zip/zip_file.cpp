/*
 * Puts two file interfaces over a ZipEntryReader that the packs open by name. Each object owns its
 * reader, which keeps the position and the damage state, so the methods here mostly forward to it
 * and turn its results into what each interface promises. ZuZipFile can be closed and reopened and
 * raises endOfFile on a short read; ZipFile2 has its reader from construction on and returns the
 * short count.
 */
#include <zurtl/files/zip/zip_file.h>

#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/zip/zip_entry_reader.h>
#include <zurtl/files/zip/zip_packs.h>

namespace {

// The request bits that would change the entry.
constexpr io::StreamModes::OpenMode_t kChangingModes =
    io::StreamModes::kWrite | io::StreamModes::kAtEnd | io::StreamModes::kTruncate;

} // namespace

ZuZipFile::ZuZipFile(const ZuFileName& name, unsigned mode, ZuZipPacks* packs) : m_packs(packs) { Open(name, mode); }

ZuZipFile::ZuZipFile(const ZuFileName& name, unsigned mode, ZuZipPacks* packs, const ZuZipPacks::Held& held)
    : m_packs(packs) {
    OpenEntry(name, mode, &held);
}

ZuZipFile::~ZuZipFile() = default;

void ZuZipFile::Open(const ZuFileName& name, unsigned mode) { OpenEntry(name, mode, nullptr); }

// Closes first, so a refused mode or a missing entry leaves the file closed rather than on its
// earlier entry. With `held` the name is not looked up and serves only for messages and the file's
// own name.
void ZuZipFile::OpenEntry(const ZuFileName& name, unsigned mode, const ZuZipPacks::Held* held) {
    Close();
    SetNameAndMode(name, mode);
    if ((mode & ZuFileManager::kAccessBits) != ZuFileManager::kRead) throw wrongAccessType();
    m_reader = held ? m_packs->OpenEntry(*held, name) : m_packs->OpenEntry(name.GetFullName().c_str());
    if (!m_reader) throw fileNotFound();
}

void ZuZipFile::Close() { m_reader.reset(); }

unsigned ZuZipFile::Write(const void*, unsigned, unsigned) { throw writeError(); }

unsigned ZuZipFile::Read(void* buffer, unsigned size, unsigned count) {
    unsigned bytes = 0;
    if (!IsOpen() || !ByteCount(size, count, bytes)) throw readError();
    if (bytes == 0) return 0;
    if (TakeLookAhead(buffer, bytes)) return 1;
    const unsigned got = m_reader->Read(buffer, bytes);
    // Damage is tested before the count, since cut data also comes up short and would otherwise
    // pass for a plain end of file. With 10 good bytes left, a request for 16 leaves those 10 in
    // the buffer and raises endOfFile.
    if (m_reader->IsDamaged()) throw readError(GetFileName());
    if (got < bytes) throw endOfFile();
    return bytes;
}

bool ZuZipFile::IsEof() const { return IsOpen() && m_reader->AtEnd(); }

unsigned ZuZipFile::FileSize() const { return IsOpen() ? m_reader->Size() : 0; }

unsigned ZuZipFile::Tell() const { return IsOpen() ? m_reader->Position() : 0; }

unsigned ZuZipFile::Seek(int offset, OriginTypes origin) {
    if (!IsOpen()) return 0;
    if (origin != kFromBegin && origin != kFromCurrent && origin != kFromEnd) throw badSeek();
    // The origin goes on as a plain number, so the enumerators must stay 0, 1 and 2 as the reader
    // counts them.
    return m_reader->Seek(offset, origin) ? 0 : io::BaseFile::kSeekFailed;
}

ZipFile2::ZipFile2(const io::FileOpenStruct* request, ZuZipPacks* packs) : m_name(request->name) {
    if (request->mode & kChangingModes) throw wrongAccessType();
    m_reader = packs->OpenEntry(request->name.c_str());
    if (!m_reader) throw fileNotFound();
}

ZipFile2::~ZipFile2() = default;

unsigned ZipFile2::Read(void* buffer, unsigned size) {
    if (size == 0) return 0;
    const unsigned got = m_reader->Read(buffer, size);
    if (m_reader->IsDamaged()) throw readError(m_name);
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
