/*
 * Opens a disk file from a stream request and passes reads, writes and seeks to the platform's
 * descriptor calls. m_position and m_length start from Follow and move with the results of later
 * calls; Read and Seek set both to -1 when the system fails, and Seek answers from memory when it
 * can. Both must be non-negative to count as known.
 */
#include <zurtl/files/disk_base_file.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/platform/disk_file.h>

#include <algorithm>
#include <cerrno>

namespace {

platform::FileDisposition Disposition(const io::FileOpenStruct& request) {
    using platform::FileDisposition;
    switch (request.disposition) {
        case io::kCreateNew:
            return FileDisposition::kCreateNew;
        case io::kCreateAlways:
            return FileDisposition::kCreateAlways;
        case io::kOpenExisting:
            return FileDisposition::kOpenExisting;
        case io::kOpenAlways:
            return FileDisposition::kOpenAlways;
        case io::kTruncateExisting:
            return FileDisposition::kTruncateExisting;
        default:
            break;
    }
    // Truncation is tested before writing because a request can carry both bits: mode 0x12 must
    // empty the file, not fall to kOpenAlways, which keeps its content.
    if (request.mode & io::StreamModes::kTruncate) return FileDisposition::kTruncateExisting;
    if (request.mode & io::StreamModes::kWrite) return FileDisposition::kOpenAlways;
    return FileDisposition::kOpenExisting;
}

int OpenRequest(const io::FileOpenStruct& request) {
    if (rtl::HasDrive(request.name)) throw badPath(request.name);
    platform::FileOpenOptions options;
    options.read = (request.mode & io::StreamModes::kRead) != 0;
    options.write = (request.mode & io::StreamModes::kWrite) != 0;
    options.disposition = Disposition(request);
    errno = 0;
    return platform::OpenFile(request.name.c_str(), options);
}

} // namespace

// The request is opened before any member exists, so a badPath raised there leaves nothing to
// close.
PlaneFile2::PlaneFile2(const io::FileOpenStruct* request) : PlaneFile2(OpenRequest(*request), request) {}

PlaneFile2::PlaneFile2(int handle, const io::FileOpenStruct* request) : m_handle(handle), m_name(request->name) {
    if (m_handle == -1) {
        ThrowWin32FileException(m_name);
        throw generic(m_name);
    }
    const platform::FollowedFile followed = platform::Follow(m_handle);
    m_position = followed.position;
    m_length = followed.length;
}

PlaneFile2::~PlaneFile2() {
    if (m_handle != -1) platform::CloseFile(m_handle);
}

unsigned PlaneFile2::Read(void* buffer, unsigned size) {
    const std::int64_t got = platform::ReadFile(m_handle, buffer, size);
    if (got < 0) {
        // The caller gets 0 here as at the end of the file. The followed values are dropped
        // because the descriptor's place is no longer certain.
        m_position = m_length = -1;
        return 0;
    }
    if (m_position >= 0) {
        m_position += got;
        m_length = std::max(m_length, m_position); // someone else may have written more
    }
    return static_cast<unsigned>(got);
}

unsigned PlaneFile2::Write(const void* buffer, unsigned size) {
    platform::FollowedFile followed{m_position, m_length};
    // The count is of the bytes that the system took, also when it took fewer.
    const std::size_t written = platform::WriteFileFollowed(m_handle, followed, buffer, size, false);
    m_position = followed.position;
    m_length = followed.length;
    return static_cast<unsigned>(written);
}

unsigned PlaneFile2::Seek(int offset, int origin) {
    if (origin < 0 || origin > 2) return kSeekFailed;
    const bool known = m_position >= 0 && m_length >= 0;
    // A seek to where the descriptor stands, or a question where that is, needs no call.
    const bool staying = origin == 0 ? offset == m_position : origin == 1 && offset == 0;
    // At position 40, Seek(40, 0) and Seek(0, 1) return 40 from memory; a seek from the end goes
    // to the system each time.
    if (known && staying) return static_cast<unsigned>(m_position);
    const std::int64_t position = platform::SeekFile(m_handle, offset, origin);
    if (position < 0) {
        m_position = m_length = -1;
        return kSeekFailed;
    }
    // A seek gives no length, so it cannot make an unknown pair known again.
    if (known) m_position = position;
    return static_cast<unsigned>(position);
}

unsigned PlaneFile2::Tell() { return Seek(0, 1); }

unsigned PlaneFile2::GetSize() {
    // Asked of the system, not taken from m_length, so growth by another writer shows.
    const std::int64_t length = platform::FileLength(m_handle);
    return length < 0 ? 0 : static_cast<unsigned>(length);
}
