#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    bool text = false;   ///< writing turns each line feed into a carriage return and a line feed
    FileDisposition disposition = FileDisposition::kOpenExisting;
};

/// One open file on disk. The name is looked up as `ResolvePath` does, so it ignores case and never makes a twin of
/// an existing file; new files get 0666 less the umask. A file without any write bit counts as read-only and is not
/// opened for writing, whoever asks. Folders and files larger than `kMaxFileSize` are refused.
///
/// Every failure returns false, -1 or a short count and leaves `errno` set. Used by one thread at a time.
///
///     platform::File file;
///     if (!file.Open("data/a.txt", {.read = true})) return errno;
///     char buffer[64];
///     const std::int64_t got = file.Read(buffer, sizeof buffer);
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    [[nodiscard]] bool Open(const std::string& path, const FileOpenOptions& options);
    /// Takes over an open descriptor, which the file then closes.
    void Adopt(int descriptor, bool text);
    /// Closes the file; false when the system reported a failure (the descriptor is gone either way).
    bool Close();
    [[nodiscard]] bool IsOpen() const { return descriptor_ >= 0; }
    [[nodiscard]] int Descriptor() const { return descriptor_; }

    /// Reads up to `size` bytes; fewer only at the end of the file; -1 on failure.
    [[nodiscard]] std::int64_t Read(void* buffer, std::size_t size);
    /// Writes all `size` bytes and returns `size`; fewer only on failure (a full disk included). In text mode the
    /// count is of the caller's bytes, not of the carriage returns added.
    [[nodiscard]] std::size_t Write(const void* buffer, std::size_t size);
    /// Moves to `offset` from the beginning (0), the current position (1) or the end (2); the new position, or -1.
    [[nodiscard]] std::int64_t Seek(std::int64_t offset, int origin);
    [[nodiscard]] std::int64_t Tell() const;
    [[nodiscard]] std::int64_t Size() const;
    /// Writes what the system still holds of this file to the disk.
    bool Flush();

private:
    std::size_t WriteText(const char* text, std::size_t size);
    std::size_t WriteAll(const char* bytes, std::size_t size);

    int descriptor_ = -1;
    std::int64_t position_ = 0; ///< where the next read or write goes, unless appending
    bool text_ = false;
    bool append_ = false;
};

} // namespace platform
