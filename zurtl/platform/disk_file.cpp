#include <zurtl/platform/disk_file.h>

#include <zurtl/platform/disk_paths.h>
#include <zurtl/platform/folder_listing.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666; // less the umask, as the system applies it
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
// Text is translated in pieces of this many of the caller's bytes, each growing at most twice over.
constexpr std::size_t kTextPiece = 4096;

int OpenFlags(const FileOpenOptions& options) {
    // Opening a named pipe waits for its other end; without waiting it opens, and is then refused below.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (options.read && options.write)
        flags |= O_RDWR;
    else if (options.write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (options.append) flags |= O_APPEND;
    switch (options.disposition) {
        case FileDisposition::kOpenExisting:
            break;
        case FileDisposition::kCreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case FileDisposition::kCreateAlways:
            flags |= O_CREAT | O_TRUNC;
            break;
        case FileDisposition::kOpenAlways:
            flags |= O_CREAT;
            break;
        case FileDisposition::kTruncateExisting:
            flags |= O_TRUNC;
            break;
    }
    return flags;
}

bool Creates(const FileOpenOptions& options) {
    return options.disposition == FileDisposition::kCreateNew ||
           options.disposition == FileDisposition::kCreateAlways || options.disposition == FileDisposition::kOpenAlways;
}

// Only regular files are files here. A named pipe, a socket or a device could block, or give bytes without end;
// a device that only takes bytes (such as one that stands for a full disk) may be written.
bool IsServed(mode_t mode, const FileOpenOptions& options) {
    return S_ISREG(mode) || (S_ISCHR(mode) && options.write && !options.read);
}

// What may not be opened for writing: a read-only file, a folder and anything else that is not served, which
// callers of a file interface take for access denied. Checked before opening, so that nothing is created or emptied.
bool RefusedForWriting(const std::string& path, const FileOpenOptions& options) {
    struct stat status {};
    if (!options.write || ::stat(path.c_str(), &status) != 0) return false;
    if (!IsServed(status.st_mode, options) || (status.st_mode & kWriteBits) == 0) {
        errno = EACCES;
        return true;
    }
    return false;
}

int OpenResolved(const std::string& path, const FileOpenOptions& options) {
    if (RefusedForWriting(path, options)) return -1;
    const int descriptor = ::open(path.c_str(), OpenFlags(options), kNewFileMode);
    if (descriptor < 0 && errno == EISDIR) errno = EACCES;
    return descriptor;
}

// An open file that the interface cannot serve: a folder or anything else that is not a regular file (access
// denied, as for writing) or one larger than the 32-bit sizes can describe. Checked once the file is open, which
// costs one call less than asking before. A device that is served writes as it would have without the flag that
// kept the open from waiting.
bool Unusable(int descriptor, const FileOpenOptions& options) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return false;
    if (!IsServed(status.st_mode, options)) {
        errno = EACCES;
        return true;
    }
    if (!S_ISREG(status.st_mode)) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return true;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxFileSize) {
        errno = EOVERFLOW;
        return true;
    }
    return false;
}

// Refuses a write that could carry the file past the largest size: from the position, or from the end when the
// file appends.
bool MayGrowFrom(int descriptor, std::int64_t position, std::size_t bytes) {
    const std::int64_t length = FileLength(descriptor);
    if (position < 0 || length < 0) return false;
    if (static_cast<std::uint64_t>(std::max(position, length)) + bytes > kMaxFileSize) {
        errno = EFBIG;
        return false;
    }
    return true;
}

// Whether the descriptor's position moves only as its owner reads, writes and seeks: a plain file that does not
// append, where an appending descriptor writes at an end that someone else may have moved, and a device or a pipe
// keeps a position of its own or none.
bool IsFollowable(int descriptor, const struct stat& status) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return S_ISREG(status.st_mode) && flags >= 0 && (flags & O_APPEND) == 0;
}

bool MayGrowBy(int descriptor, std::size_t bytes) { return MayGrowFrom(descriptor, FilePosition(descriptor), bytes); }

std::size_t WriteAll(int descriptor, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(descriptor, bytes + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (put == 0) {
            errno = ENOSPC; // a device that takes nothing more is full
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    return done;
}

// Copies `size` bytes of text into `out` with a CR before each LF; the length written, at most twice `size`.
std::size_t ToCrLf(const char* text, std::size_t size, char* out) {
    const char* const end = text + size;
    std::size_t length = 0;
    for (;;) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
        const char* const runEnd = lineEnd ? lineEnd : end;
        std::memcpy(out + length, text, static_cast<std::size_t>(runEnd - text));
        length += static_cast<std::size_t>(runEnd - text);
        if (!lineEnd) return length;
        out[length++] = '\r';
        out[length++] = '\n';
        text = lineEnd + 1;
    }
}

std::size_t LineEnds(const char* text, std::size_t size) {
    std::size_t lineEnds = 0;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\n', size - (at - text)))); ++at)
        ++lineEnds;
    return lineEnds;
}

// What a write of `size` bytes of the caller adds to the file: in text, a CR for each line end too.
std::size_t FileBytes(const char* bytes, std::size_t size, bool text) {
    return text ? size + LineEnds(bytes, size) : size;
}

std::size_t WriteText(int descriptor, const char* text, std::size_t size) {
    char piece[2 * kTextPiece];
    std::size_t done = 0;
    while (done < size) {
        const std::size_t take = std::min(size - done, kTextPiece);
        const std::size_t length = ToCrLf(text + done, take, piece);
        if (WriteAll(descriptor, piece, length) != length) return done;
        done += take;
    }
    return done;
}

// Writes without checking the size; the count is of the caller's bytes.
std::size_t WriteUnchecked(int descriptor, const char* bytes, std::size_t size, bool text) {
    return text ? WriteText(descriptor, bytes, size) : WriteAll(descriptor, bytes, size);
}

// Reads until `size` bytes came or the file ended; `read` reads `left` bytes into `bytes`, `done` bytes in. Fewer
// bytes only at the end or after a failure that followed some bytes; -1 when the first read fails.
template <typename Read>
std::int64_t ReadFully(void* buffer, std::size_t size, Read read) {
    char* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(bytes + done, done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (done > 0) break;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace

int OpenFile(const std::string& given, const FileOpenOptions& options) {
    // The exact name first: the common case costs one call. A name that might create a file is resolved first,
    // so that a file of another spelling is opened rather than doubled.
    int descriptor = -1;
    if (!Creates(options)) {
        descriptor = OpenResolved(given, options);
        if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) {
            const int error = errno;
            const std::string resolved = ResolveMissingPath(given);
            if (resolved != given)
                descriptor = OpenResolved(resolved, options);
            else
                errno = error;
        }
    } else {
        const std::string path = ResolvePath(given);
        struct stat status {};
        const bool existed = ::stat(path.c_str(), &status) == 0;
        descriptor = OpenResolved(path, options);
        if (descriptor >= 0 && !existed) ForgetListing(ParentFolder(path));
    }
    if (descriptor >= 0 && Unusable(descriptor, options)) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

int OpenFileInFolder(const char* folder, std::string_view relative, const FileOpenOptions& options) {
    const std::size_t separator = relative.find_first_of("/\\");
    const std::string_view first = relative.substr(0, separator);
    std::string match;
    if (!first.empty() && first != "." && first != ".." &&
        LookUpInFolder(folder, first, match) == FolderLookup::kNoMatch) {
        errno = ENOENT;
        return -1;
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += relative;
    return OpenFile(path, options);
}

bool CloseFile(int descriptor) {
    // Released even when close reports a failure: closing it again could close another file.
    return ::close(descriptor) == 0 || errno == EINTR;
}

std::int64_t ReadFile(int descriptor, void* buffer, std::size_t size) {
    return ReadFully(buffer, size, [descriptor](char* bytes, std::size_t /*done*/, std::size_t left) {
        return ::read(descriptor, bytes, left);
    });
}

std::int64_t ReadFileAt(int descriptor, std::uint64_t offset, void* buffer, std::size_t size) {
    return ReadFully(buffer, size, [descriptor, offset](char* bytes, std::size_t done, std::size_t left) {
        return ::pread(descriptor, bytes, left, static_cast<off_t>(offset + done));
    });
}

std::size_t WriteFile(int descriptor, const void* buffer, std::size_t size, bool text) {
    const char* bytes = static_cast<const char*>(buffer);
    // Checked once for the whole write, which costs the file two calls.
    if (!MayGrowBy(descriptor, FileBytes(bytes, size, text))) return 0;
    return WriteUnchecked(descriptor, bytes, size, text);
}

FollowedFile Follow(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !IsFollowable(descriptor, status)) return {};
    const std::int64_t position = FilePosition(descriptor);
    return position < 0 ? FollowedFile{} : FollowedFile{position, status.st_size};
}

std::size_t WriteFileFollowed(int descriptor, FollowedFile& followed, const void* buffer, std::size_t size, bool text) {
    const char* bytes = static_cast<const char*>(buffer);
    const std::size_t grows = FileBytes(bytes, size, text);
    FollowedFile at = followed;
    followed = {}; // unknown until the write is known to have gone through
    bool regular = true;
    if (!at.IsKnown()) {
        at.position = FilePosition(descriptor);
        struct stat status {};
        if (at.position < 0 || ::fstat(descriptor, &status) != 0) return 0;
        at.length = status.st_size;
        regular = IsFollowable(descriptor, status);
    }
    // A length followed by our own writes is too short only when someone else grew the file, and then the write
    // still ends within the largest size. It is too long only when someone cut the file, so a refusal is asked of
    // the system before it stands.
    const bool fits = static_cast<std::uint64_t>(std::max(at.position, at.length)) + grows <= kMaxFileSize;
    if (!fits && !MayGrowFrom(descriptor, at.position, grows)) return 0;
    const std::size_t done = WriteUnchecked(descriptor, bytes, size, text);
    if (done == size && regular) {
        followed.position = at.position + static_cast<std::int64_t>(grows);
        followed.length = std::max(at.length, followed.position);
    }
    return done;
}

std::int64_t SeekFile(int descriptor, std::int64_t offset, int origin) {
    std::int64_t base = 0;
    switch (origin) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = FilePosition(descriptor);
            break;
        case SEEK_END:
            base = FileLength(descriptor);
            break;
        default:
            errno = EINVAL;
            return -1;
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
    return ::lseek(descriptor, target, SEEK_SET);
}

std::int64_t FilePosition(int descriptor) { return ::lseek(descriptor, 0, SEEK_CUR); }

std::int64_t FileLength(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return -1;
    return status.st_size;
}

bool FlushFile(int descriptor) { return ::fsync(descriptor) == 0; }

} // namespace platform
