#pragma once

#include <zurtl/core/text/zustring.h>

#include <cstdint>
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
    /// Sizes or offsets that only the 64-bit extension can hold, or data on another disk: never opened.
    bool unsupported = false;

    [[nodiscard]] bool IsEncrypted() const { return (flags & kEncrypted) != 0; }
};

/// A zip archive that the zip packs read: its file, the password for its encrypted entries and its directory.
struct ZipArchive {
    std::string path;
    com::zustring password;
    std::vector<ZipEntry> entries; ///< in directory order
};

/// Reads the central directory of the archive at `path` into `entries`. False, with `entries` untouched, when the
/// file cannot be read or is not a complete single-disk archive of the classic format: no end record in the last
/// 65,535 bytes, a directory on other disks, counts that disagree, a directory that does not fit before its end
/// record, or the 64-bit extension's end record.
bool ReadZipDirectory(const std::string& path, std::vector<ZipEntry>& entries);
