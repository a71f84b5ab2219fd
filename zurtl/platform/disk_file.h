#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The largest file that the library's 32-bit file interfaces can describe. Larger files are refused when opened,
/// and seeks and writes beyond it fail, so that no size or position is ever cut to 32 bits.
inline constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFFu;

/// What opening does when the file exists or does not.
enum class FileDisposition {
    kOpenExisting,     ///< the file must exist
    kCreateNew,        ///< the file must not exist; it is created
    kCreateAlways,     ///< created when missing, emptied when present
    kOpenAlways,       ///< created when missing, kept when present
    kTruncateExisting, ///< the file must exist; it is emptied
};

struct FileOpenOptions {
    bool read = false;
    bool write = false;
    bool append = false; ///< every write goes to the end of the file
    FileDisposition disposition = FileDisposition::kOpenExisting;
};

/// Files on disk, reached through descriptors. A name is looked up as `ResolvePath` does, so it ignores case and
/// never makes a twin of an existing file; new files get 0666 less the umask. A file without any write bit counts as
/// read-only and is not opened for writing, whoever asks. Folders and everything else that is not a regular file
/// (named pipes, sockets, devices; a device may only be written), and files larger than `kMaxFileSize`, are refused
/// (EACCES, EOVERFLOW); opening never waits for the other end of a pipe.
///
/// Every failure returns -1, false or a short count and leaves `errno` set. A descriptor is used by one thread at a
/// time.
///
///     const int file = platform::OpenFile("data/a.txt", {.read = true});
///     if (file < 0) return errno;
///     const std::int64_t got = platform::ReadFile(file, buffer, sizeof buffer);
///     platform::CloseFile(file);

/// A descriptor, or -1.
int OpenFile(const std::string& path, const FileOpenOptions& options);

/// Opens an existing file `relative` under `folder`. The first component of `relative` is looked up in the folder's
/// kept listing first, so that a name the folder lacks fails (ENOENT) after one look at the folder instead of a failed
/// open and a search; a folder that holds many files and misses most names costs little, and allocates nothing.
int OpenFileInFolder(const char* folder, std::string_view relative, const FileOpenOptions& options);

/// False when the system reported a failure; the descriptor is released either way.
bool CloseFile(int descriptor);

/// Reads up to `size` bytes; fewer only at the end of the file; -1 on failure.
std::int64_t ReadFile(int descriptor, void* buffer, std::size_t size);

/// Reads up to `size` bytes at `offset` without moving the position; fewer only at the end of the file; -1 on failure.
std::int64_t ReadFileAt(int descriptor, std::uint64_t offset, void* buffer, std::size_t size);

/// Writes all `size` bytes and returns `size`; fewer only on failure (a full disk included). In text mode each line
/// feed is written as a carriage return and a line feed, and the count is of the caller's bytes.
std::size_t WriteFile(int descriptor, const void* buffer, std::size_t size, bool text);

/// Where a descriptor stands and how long its file is, for a caller that follows them instead of asking the system
/// before each write; -1 for what is not known.
struct FollowedFile {
    std::int64_t position = -1;
    std::int64_t length = -1; ///< as the caller's own writes left it
    [[nodiscard]] bool IsKnown() const { return position >= 0 && length >= 0; }
};

/// `WriteFile` for a caller that follows `followed`, which saves the two calls that ask where the descriptor stands
/// and how long the file is: a write that fits costs its writes only. Nothing but the caller may move the
/// descriptor. What is unknown is asked first. After a write that went through, `followed` stands
/// past the bytes that reached the file (in text, more than `size`). It is unknown after a failure, and always for a
/// descriptor that appends or is not of a regular file, which keeps a position of its own or none. The largest size
/// is checked against the length that the caller's own writes left: where someone else has grown the file since,
/// only a write that would itself end past the largest size is refused.
std::size_t WriteFileFollowed(int descriptor, FollowedFile& followed, const void* buffer, std::size_t size, bool text);
/// Where a descriptor stands and how long its file is, to be followed from here on; unknown for a descriptor that
/// appends or is not of a regular file.
FollowedFile Follow(int descriptor);

/// Moves to `offset` from the beginning (0), the current position (1) or the end (2); the new position, or -1.
std::int64_t SeekFile(int descriptor, std::int64_t offset, int origin);

std::int64_t FilePosition(int descriptor);
std::int64_t FileLength(int descriptor);

/// Writes what the system still holds of the file to the disk.
bool FlushFile(int descriptor);

} // namespace platform
