#pragma once

#include <zurtl/core/text/zustring.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// One entry of a zip archive's central directory, as the zip packs keep it.
struct ZipEntry {
    static constexpr std::uint16_t kEncrypted = 0x0001;
    static constexpr std::uint16_t kStored = 0;
    static constexpr std::uint16_t kDeflated = 8;

    std::string name; ///< folded to lower case, '/' between folders, at most 255 characters
    std::uint32_t localHeaderOffset = 0;
    std::uint32_t compressedSize = 0; ///< the bytes stored, an encryption header included
    std::uint32_t size = 0;           ///< the bytes the entry gives
    std::uint32_t crc = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    /// The name and extra field's length in the directory, which the local header almost always repeats.
    std::uint32_t localFieldsGuess = 0;
    /// Sizes or offsets beyond 32 bits, or data on another disk: never opened.
    bool unsupported = false;

    [[nodiscard]] bool IsEncrypted() const { return (flags & kEncrypted) != 0; }
};

/// The open file of an archive, shared by the archive and its entry readers, which read it at given offsets and so
/// never disturb each other. Closed when the last of them lets go.
///
/// Small reads that follow one another through the file, as opening one entry after another in the archive's order
/// does, are served from one larger read ahead of them, which spares a call to the system for most entries. Reads
/// elsewhere go straight to the file. Safe from any thread.
class ZipArchiveFile {
public:
    explicit ZipArchiveFile(const std::string& path);
    ~ZipArchiveFile();
    ZipArchiveFile(const ZipArchiveFile&) = delete;
    ZipArchiveFile& operator=(const ZipArchiveFile&) = delete;

    [[nodiscard]] bool IsOpen() const { return m_descriptor >= 0; }
    /// The file's length, or -1.
    [[nodiscard]] std::int64_t Length() const;
    /// True when all `size` bytes at `offset` were read.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    /// Up to `size` bytes at `offset`; fewer at the end of the file; -1 on failure.
    std::int64_t ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    struct Ahead {
        std::mutex mutex;
        std::unique_ptr<unsigned char[]> bytes; ///< made at the first reads that follow one another
        std::uint64_t start = 0;                ///< the file offset of `bytes`
        std::size_t size = 0;                   ///< the bytes held
        std::uint64_t next = 0;                 ///< where the last read ended
    };

    /// True, with the bytes in `buffer`, when the read ahead holds them or a new one can: the read follows the last.
    bool ReadAhead(std::uint64_t offset, void* buffer, std::size_t size) const;

    int m_descriptor;
    mutable Ahead m_ahead;
};

/// A zip archive that the zip packs read: its file, the password for its encrypted entries and its directory. The
/// file stays open while the archive or a reader of it lives, so that opening an entry costs no look at the disk
/// beyond reading it.
struct ZipArchive {
    std::string path;
    std::shared_ptr<const ZipArchiveFile> file;
    com::zustring password;
    std::uint64_t size = 0;        ///< the file's length when its directory was read
    std::vector<ZipEntry> entries; ///< in directory order
};

/// Opens the archive at `archive.path` and reads its central directory into `archive`, also through the 64-bit
/// extension's records where the archive has them. False, with the archive untouched, when the file cannot be read
/// or is not a complete single-disk archive: no end record behind the longest comment, a directory on other disks,
/// counts that disagree, or a directory that does not fit before its end records.
bool ReadZipDirectory(ZipArchive& archive);
