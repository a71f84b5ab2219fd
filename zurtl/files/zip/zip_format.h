#pragma once

#include <cstddef>
#include <cstdint>

/// The records of a zip archive that the zip packs read: offsets and sizes of their fields, all little-endian.
namespace zip_format {

inline constexpr std::size_t kSignatureSize = 4;
inline constexpr std::size_t kMaxEntryName = 255;

// A directory header's value that says "see the 64-bit extension".
inline constexpr std::uint32_t kZip64Value = 0xFFFFFFFFu;

// End of central directory record.
inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50u;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kEndThisDisk = 4;
inline constexpr std::size_t kEndDirectoryDisk = 6;
inline constexpr std::size_t kEndEntriesOnDisk = 8;
inline constexpr std::size_t kEndTotalEntries = 10;
inline constexpr std::size_t kEndDirectorySize = 12;
inline constexpr std::size_t kEndDirectoryOffset = 16;

// The longest archive comment, which follows the end record.
inline constexpr std::size_t kMaxComment = 0xFFFF;

// The 64-bit extension's locator, which stands right before the end record and says where the extension's own end
// record lies.
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50u;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kLocatorRecordDisk = 4;
inline constexpr std::size_t kLocatorRecordOffset = 8;
inline constexpr std::size_t kLocatorDiskCount = 16;

// The 64-bit extension's end record.
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50u;
inline constexpr std::size_t kZip64EndRecordSize = 56;
inline constexpr std::size_t kZip64EndThisDisk = 16;
inline constexpr std::size_t kZip64EndDirectoryDisk = 20;
inline constexpr std::size_t kZip64EndEntriesOnDisk = 24;
inline constexpr std::size_t kZip64EndTotalEntries = 32;
inline constexpr std::size_t kZip64EndDirectorySize = 40;
inline constexpr std::size_t kZip64EndDirectoryOffset = 48;

// The extra field block of a directory header that holds, in this order, the 64-bit forms of the uncompressed
// size, the compressed size and the local header's offset, each only when its 32-bit field is kZip64Value.
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
inline constexpr std::size_t kExtraBlockHeaderSize = 4;

// Central directory header, followed by name, extra field and comment.
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50u;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kCentralFlags = 8;
inline constexpr std::size_t kCentralMethod = 10;
inline constexpr std::size_t kCentralTime = 12;
inline constexpr std::size_t kCentralDate = 14;
inline constexpr std::size_t kCentralCrc = 16;
inline constexpr std::size_t kCentralCompressedSize = 20;
inline constexpr std::size_t kCentralSize = 24;
inline constexpr std::size_t kCentralNameLength = 28;
inline constexpr std::size_t kCentralExtraLength = 30;
inline constexpr std::size_t kCentralCommentLength = 32;
inline constexpr std::size_t kCentralDiskStart = 34;
inline constexpr std::size_t kCentralLocalOffset = 42;

// Local file header, followed by name and extra field, then (when encrypted) the encryption header and the data.
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50u;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kLocalNameLength = 26;
inline constexpr std::size_t kLocalExtraLength = 28;

inline constexpr std::uint16_t Le16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline constexpr std::uint32_t Le32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}
inline constexpr std::uint64_t Le64(const unsigned char* bytes) {
    return static_cast<std::uint64_t>(Le32(bytes)) | (static_cast<std::uint64_t>(Le32(bytes + 4)) << 32);
}

} // namespace zip_format
