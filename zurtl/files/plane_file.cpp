/*
 * Reads and writes one disk file through a system descriptor and turns the system's failures into
 * file exceptions. Open gets the descriptor from CreateHandle; Read, Write, Seek and the queries
 * then work on it until Close, which the destructor runs as well. These methods share m_position
 * and m_length, which start unknown (-1): Write hands them to the platform layer and takes them
 * back, Read and Seek carry them on, and Forget drops them. While the position is unknown, IsEof
 * and Tell ask the system for it.
 */
#include <zurtl/files/plane_file.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/platform/disk_file.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The descriptor's error, or `fallback` when the system left none.
[[noreturn]] void ThrowSystemError(const com::zustring& name, const ZuFileException& fallback) {
    ThrowErrnoFileException(name);
    throw fallback;
}

} // namespace

ZuPlaneFile::ZuPlaneFile() = default;

ZuPlaneFile::ZuPlaneFile(const ZuFileName& name, unsigned mode) { Open(name, mode); }

ZuPlaneFile::ZuPlaneFile(int handle, const ZuFileName& name, unsigned mode) {
    ZuFile::Open(name, mode);
    // Raises before m_handle is set, so a refused descriptor leaves nothing to close. Once taken
    // over, the descriptor is closed by this object.
    if (handle == -1) ThrowSystemError(name.GetFullName(), generic(name));
    m_handle = handle;
    Forget();
}

ZuPlaneFile::~ZuPlaneFile() {
    try {
        Close();
    } catch (const ZuFileException&) {
        // A destructor cannot report it; the descriptor is released all the same.
    }
}

int ZuPlaneFile::CreateHandle(const ZuFileName& name, unsigned mode) {
    const com::zustring path = name.GetFullName();
    if (rtl::HasDrive(path)) throw badPath(name.GetFullName());
    platform::FileOpenOptions options;
    // The mask drops flags such as text mode, which has no effect on opening; Write applies it to
    // the data.
    switch (mode & ZuFileManager::kAccessBits) {
        case ZuFileManager::kRead:
            options.read = true;
            break;
        case ZuFileManager::kWrite:
            options.write = true;
            options.disposition = platform::FileDisposition::kCreateAlways;
            break;
        case ZuFileManager::kAppend:
            options.write = true;
            options.append = true;
            // Unlike kWrite, which empties a file that exists, this keeps its content and makes
            // the file only when it is missing.
            options.disposition = platform::FileDisposition::kOpenAlways;
            break;
        default:
            throw wrongAccessType(name);
    }
    return platform::OpenFile(path.c_str(), options);
}

void ZuPlaneFile::Open(const ZuFileName& name, unsigned mode) {
    // Closes the old file while its name is still recorded, so that a fileCloseError names that
    // file. The error then leaves Open before the new file is touched.
    if (IsOpen()) Close();
    ZuFile::Open(name, mode);
    // Cleared so that an error left by some earlier call is not reported as the reason for this
    // one.
    errno = 0;
    const int handle = CreateHandle(name, mode);
    if (handle == -1) ThrowSystemError(GetFileName(), generic(GetFileName()));
    m_handle = handle;
    Forget();
}

void ZuPlaneFile::Close() {
    if (!IsOpen()) return;
    const int handle = m_handle;
    // Given up before the system call, so that a failed close still leaves the object closed and
    // the destructor does not close the same number twice.
    m_handle = -1;
    Forget();
    if (!platform::CloseFile(handle)) throw fileCloseError(GetFileName());
}

unsigned ZuPlaneFile::Write(const void* buffer, unsigned size, unsigned count) {
    unsigned bytes = 0;
    if (!IsOpen() || !ByteCount(size, count, bytes)) throw writeError(GetFileName());
    if (bytes == 0) return 0;
    const unsigned access = GetMode() & ZuFileManager::kAccessBits;
    const bool text = !IsBinary() && access != ZuFileManager::kRead;
    errno = 0;
    std::size_t written = 0;
    // An appending file never gets a followed position: both members stay -1, so Tell and IsEof
    // ask the system.
    if (access == ZuFileManager::kAppend) {
        // Each write lands at the end as it is then, wherever someone else has put it.
        written = platform::WriteFile(m_handle, buffer, bytes, text);
    } else {
        platform::FollowedFile followed{m_position, m_length};
        written = platform::WriteFileFollowed(m_handle, followed, buffer, bytes, text);
        // Taken over before the check for a short write, so that the members hold what the
        // platform layer reported even when the next step raises.
        m_position = followed.position;
        m_length = followed.length;
    }
    if (written != bytes) ThrowSystemError(GetFileName(), writeError(GetFileName()));
    return bytes;
}

unsigned ZuPlaneFile::Read(void* buffer, unsigned size, unsigned count) {
    unsigned bytes = 0;
    if (!IsOpen() || !ByteCount(size, count, bytes)) throw readError(GetFileName());
    if (bytes == 0) return 0;
    if (TakeLookAhead(buffer, bytes)) return 1;
    const std::int64_t got = platform::ReadFile(m_handle, buffer, bytes);
    if (got < 0) {
        // After a failed read the place of the descriptor is uncertain, so later calls must ask
        // for it.
        Forget();
        throw readError(GetFileName());
    }
    if (m_position >= 0) {
        m_position += got;
        m_length = std::max(m_length, m_position); // someone else may have written more
    }
    // Raised only after the position has moved, and the bytes that were there are already in the
    // buffer. With 10 bytes left and 20 asked for, got is 10, the position moves on by 10 and
    // endOfFile follows.
    if (got < bytes) throw endOfFile();
    return bytes;
}

bool ZuPlaneFile::IsEof() const {
    if (!IsOpen()) return false;
    // The length is asked for: someone else may be writing the file.
    const std::int64_t position = m_position >= 0 ? m_position : platform::FilePosition(m_handle);
    const std::int64_t length = platform::FileLength(m_handle);
    if (position < 0 || length < 0) throw badFileHandle(GetFileName());
    // A seek can go beyond the end, hence >= and not ==. An empty file is at its end from the
    // start.
    return position >= length;
}

unsigned ZuPlaneFile::FileSize() const {
    if (!IsOpen()) return 0;
    // Asked of the system rather than found by seeking to the end, so that the position stays untouched.
    const std::int64_t length = platform::FileLength(m_handle);
    if (length < 0 || static_cast<std::uint64_t>(length) > platform::kMaxFileSize) throw badFileHandle(GetFileName());
    return static_cast<unsigned>(length);
}

unsigned ZuPlaneFile::Tell() const {
    if (!IsOpen()) return 0;
    const std::int64_t position = m_position >= 0 ? m_position : platform::FilePosition(m_handle);
    // The result has 32 bits, so a position that would not fit raises instead of being cut short.
    if (position < 0 || static_cast<std::uint64_t>(position) > platform::kMaxFileSize)
        throw badFileHandle(GetFileName());
    return static_cast<unsigned>(position);
}

unsigned ZuPlaneFile::Seek(int offset, OriginTypes origin) {
    if (!IsOpen()) return 0;
    int whence = SEEK_SET;
    switch (origin) {
        case kFromBegin:
            whence = SEEK_SET;
            break;
        case kFromCurrent:
            whence = SEEK_CUR;
            break;
        case kFromEnd:
            whence = SEEK_END;
            break;
        default:
            throw badSeek(GetFileName());
    }
    errno = 0;
    const std::int64_t position = platform::SeekFile(m_handle, offset, whence);
    if (position < 0) {
        // Must come before the throw: a position kept from before the failed seek would mislead
        // the next Write or Tell.
        Forget();
        ThrowSystemError(GetFileName(), badSeek(GetFileName()));
    }
    // Only a followed file keeps the position: anything else may keep one of its own.
    if (m_length >= 0) m_position = position;
    return static_cast<unsigned>(position);
}
