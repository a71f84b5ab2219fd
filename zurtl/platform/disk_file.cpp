#include <zurtl/platform/disk_file.h>

#include <zurtl/platform/disk_paths.h>
#include <zurtl/platform/folder_listing.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666; // less the umask, as the system applies it
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
// Text is translated in pieces of this many bytes of the caller's, each growing at most twice over.
constexpr std::size_t kTextPiece = 4096;

int OpenFlags(const FileOpenOptions& options) {
    int flags = O_CLOEXEC;
    if (options.read && options.write) flags |= O_RDWR;
    else if (options.write) flags |= O_WRONLY;
    else flags |= O_RDONLY;
    if (options.append) flags |= O_APPEND;
    switch (options.disposition) {
        case FileDisposition::kOpenExisting: break;
        case FileDisposition::kCreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileDisposition::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
        case FileDisposition::kOpenAlways: flags |= O_CREAT; break;
        case FileDisposition::kTruncateExisting: flags |= O_TRUNC; break;
    }
    return flags;
}

bool Creates(const FileOpenOptions& options) {
    return options.disposition == FileDisposition::kCreateNew || options.disposition == FileDisposition::kCreateAlways ||
           options.disposition == FileDisposition::kOpenAlways;
}

// What may not be opened: a read-only file for writing, and a folder in any way, which callers of a file
// interface take for access denied.
bool Refused(const std::string& path, const FileOpenOptions& options) {
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) return false;
    if (S_ISDIR(status.st_mode) || (options.write && (status.st_mode & kWriteBits) == 0)) {
        errno = EACCES;
        return true;
    }
    return false;
}

int OpenResolved(const std::string& path, const FileOpenOptions& options) {
    if (Refused(path, options)) return -1;
    const int descriptor = ::open(path.c_str(), OpenFlags(options), kNewFileMode);
    if (descriptor < 0 && errno == EISDIR) errno = EACCES;
    return descriptor;
}

bool TooLarge(int descriptor) {
    struct stat status{};
    return ::fstat(descriptor, &status) == 0 && static_cast<std::uint64_t>(status.st_size) > kMaxFileSize;
}

} // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), position_(other.position_), text_(other.text_),
      append_(other.append_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        position_ = other.position_;
        text_ = other.text_;
        append_ = other.append_;
    }
    return *this;
}

bool File::Open(const std::string& given, const FileOpenOptions& options) {
    Close();
    // The exact name first: the common case costs one call. A name that might create a file is resolved first,
    // so that a file of another spelling is opened rather than doubled.
    int descriptor = -1;
    std::string path = given;
    if (!Creates(options)) {
        descriptor = OpenResolved(path, options);
        if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) {
            const int error = errno;
            const std::string resolved = ResolvePath(given);
            if (resolved != path) descriptor = OpenResolved(path = resolved, options);
            else errno = error;
        }
    } else {
        path = ResolvePath(given);
        struct stat status{};
        const bool existed = ::stat(path.c_str(), &status) == 0;
        descriptor = OpenResolved(path, options);
        if (descriptor >= 0 && !existed) ForgetListing(ParentFolder(path));
    }
    if (descriptor < 0) return false;
    if (TooLarge(descriptor)) {
        ::close(descriptor);
        errno = EOVERFLOW;
        return false;
    }
    descriptor_ = descriptor;
    position_ = 0;
    text_ = options.text;
    append_ = options.append;
    return true;
}

void File::Adopt(int descriptor, bool text) {
    Close();
    descriptor_ = descriptor;
    position_ = ::lseek(descriptor, 0, SEEK_CUR);
    if (position_ < 0) position_ = 0;
    text_ = text;
    append_ = false;
}

bool File::Close() {
    if (descriptor_ < 0) return true;
    // The descriptor is released even when close reports a failure; closing it again could close another file.
    const bool closed = ::close(std::exchange(descriptor_, -1)) == 0 || errno == EINTR;
    return closed;
}

std::int64_t File::Read(void* buffer, std::size_t size) {
    if (descriptor_ < 0) {
        errno = EBADF;
        return -1;
    }
    char* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor_, bytes + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (done > 0) break;
            if (errno == EISDIR) errno = EACCES;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    position_ += static_cast<std::int64_t>(done);
    return static_cast<std::int64_t>(done);
}

std::size_t File::WriteAll(const char* bytes, std::size_t size) {
    const std::int64_t at = append_ ? Size() : position_;
    if (at < 0) return 0;
    if (static_cast<std::uint64_t>(at) + size > kMaxFileSize) {
        errno = EFBIG;
        return 0;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(descriptor_, bytes + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (put == 0) {
            errno = ENOSPC; // a device that takes nothing more is full
            break;
        }
        done += static_cast<std::size_t>(put);
        position_ += put;
    }
    return done;
}

std::size_t File::WriteText(const char* text, std::size_t size) {
    char piece[2 * kTextPiece];
    std::size_t done = 0;
    while (done < size) {
        const std::size_t take = size - done < kTextPiece ? size - done : kTextPiece;
        std::size_t length = 0;
        for (std::size_t i = 0; i < take; ++i) {
            if (text[done + i] == '\n') piece[length++] = '\r';
            piece[length++] = text[done + i];
        }
        if (WriteAll(piece, length) != length) return done;
        done += take;
    }
    return done;
}

std::size_t File::Write(const void* buffer, std::size_t size) {
    if (descriptor_ < 0) {
        errno = EBADF;
        return 0;
    }
    const char* bytes = static_cast<const char*>(buffer);
    if (text_) return WriteText(bytes, size);
    return WriteAll(bytes, size);
}

std::int64_t File::Seek(std::int64_t offset, int origin) {
    if (descriptor_ < 0) {
        errno = EBADF;
        return -1;
    }
    std::int64_t base = 0;
    switch (origin) {
        case SEEK_SET: break;
        case SEEK_CUR: base = Tell(); break;
        case SEEK_END: base = Size(); break;
        default: errno = EINVAL; return -1;
    }
    if (base < 0) return -1;
    const std::int64_t target = base + offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    if (static_cast<std::uint64_t>(target) > kMaxFileSize) {
        errno = EOVERFLOW;
        return -1;
    }
    const std::int64_t reached = ::lseek(descriptor_, target, SEEK_SET);
    if (reached >= 0) position_ = reached;
    return reached;
}

std::int64_t File::Tell() const {
    if (descriptor_ < 0) {
        errno = EBADF;
        return -1;
    }
    // Appending moves the position to wherever the end is, so it is asked for; otherwise it is known.
    return append_ ? ::lseek(descriptor_, 0, SEEK_CUR) : position_;
}

std::int64_t File::Size() const {
    struct stat status{};
    if (descriptor_ < 0) {
        errno = EBADF;
        return -1;
    }
    if (::fstat(descriptor_, &status) != 0) return -1;
    return status.st_size;
}

bool File::Flush() { return descriptor_ >= 0 && ::fsync(descriptor_) == 0; }

} // namespace platform
