#include <zurtl/files/disk_base_file.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/platform/disk_file.h>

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

PlaneFile2::PlaneFile2(const io::FileOpenStruct* request) : PlaneFile2(OpenRequest(*request), request) {}

PlaneFile2::PlaneFile2(int handle, const io::FileOpenStruct* request) : m_handle(handle), m_name(request->name) {
    if (m_handle == -1) {
        ThrowWin32FileException(m_name);
        throw generic(m_name);
    }
    m_followed = platform::IsRegularFile(m_handle);
}

PlaneFile2::~PlaneFile2() {
    if (m_handle != -1) platform::CloseFile(m_handle);
}

unsigned PlaneFile2::Read(void* buffer, unsigned size) {
    const std::int64_t got = platform::ReadFile(m_handle, buffer, size);
    if (got < 0) {
        m_position = kUnknown;
        return 0;
    }
    if (m_position != kUnknown) m_position += got;
    return static_cast<unsigned>(got);
}

unsigned PlaneFile2::Write(const void* buffer, unsigned size) {
    const std::size_t written =
        m_position != kUnknown ? platform::WriteFileFrom(m_handle, static_cast<std::uint64_t>(m_position), buffer, size)
                               : platform::WriteFile(m_handle, buffer, size, false);
    // The count is of the bytes that the system took, also when it took fewer.
    if (m_position != kUnknown) m_position += static_cast<std::int64_t>(written);
    return static_cast<unsigned>(written);
}

unsigned PlaneFile2::Seek(int offset, int origin) {
    if (origin < 0 || origin > 2) return kSeekFailed;
    // A seek to where the descriptor stands, or a question where that is, needs no call.
    const bool staying = origin == 0 ? offset == m_position : origin == 1 && offset == 0;
    if (m_position != kUnknown && staying) return static_cast<unsigned>(m_position);
    const std::int64_t position = platform::SeekFile(m_handle, offset, origin);
    m_position = position < 0 || !m_followed ? kUnknown : position;
    return position < 0 ? kSeekFailed : static_cast<unsigned>(position);
}

unsigned PlaneFile2::Tell() { return Seek(0, 1); }

unsigned PlaneFile2::GetSize() {
    const std::int64_t length = platform::FileLength(m_handle);
    return length < 0 ? 0 : static_cast<unsigned>(length);
}
