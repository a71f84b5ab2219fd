#include <zurtl/files/zip/zip_archive.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/files/zip/zip_format.h>
#include <zurtl/platform/disk_file.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace zip_format;

// The end record lies in this many bytes at the end of the file, however long the archive's comment.
constexpr std::uint64_t kEndRecordSearch = 65535;

// The position of the end record, or 0 when there is none. The search runs from the end, so that a record's bytes
// inside the archive's comment are not taken for it unless they are the last.
std::uint64_t FindEndRecord(const ZipArchiveFile& file, std::uint64_t size, std::vector<unsigned char>& tail) {
    const std::uint64_t searched = std::min(size, kEndRecordSearch);
    tail.resize(searched);
    const std::uint64_t start = size - searched;
    if (searched < kSignatureSize || !file.ReadAt(start, tail.data(), tail.size())) return 0;
    for (std::uint64_t i = searched - kSignatureSize + 1; i-- > 0;) {
        if (Le32(&tail[i]) == kEndRecordSignature && start + i != 0) return start + i;
    }
    return 0;
}

bool IsZip64(const ZipArchiveFile& file, std::uint64_t recordPosition, const unsigned char* record) {
    if (Le16(record + kEndEntriesOnDisk) == kZip64Count || Le32(record + kEndDirectoryOffset) == kZip64Value ||
        Le32(record + kEndDirectorySize) == kZip64Value)
        return true;
    unsigned char locator[kSignatureSize];
    return recordPosition >= kZip64LocatorSize &&
           file.ReadAt(recordPosition - kZip64LocatorSize, locator, sizeof locator) &&
           Le32(locator) == kZip64LocatorSignature;
}

std::string EntryName(const unsigned char* text, std::size_t length) {
    std::string name(reinterpret_cast<const char*>(text), std::min<std::size_t>(length, kMaxEntryName));
    for (char& c : name) c = c == '\\' ? '/' : com::fast_tolower(c); // some tools write Windows separators
    return name;
}

bool ParseDirectory(const std::vector<unsigned char>& directory, std::uint32_t count, std::vector<ZipEntry>& entries) {
    if (std::uint64_t{count} * kCentralHeaderSize > directory.size()) return false;
    std::vector<ZipEntry> parsed(count);
    std::size_t at = 0;
    for (ZipEntry& entry : parsed) {
        if (directory.size() - at < kCentralHeaderSize) return false;
        const unsigned char* header = directory.data() + at;
        if (Le32(header) != kCentralHeaderSignature) return false;
        const std::size_t nameLength = Le16(header + kCentralNameLength);
        const std::size_t skipped =
            std::size_t{Le16(header + kCentralExtraLength)} + Le16(header + kCentralCommentLength);
        if (directory.size() - at - kCentralHeaderSize < nameLength + skipped) return false;
        entry.flags = Le16(header + kCentralFlags);
        entry.method = Le16(header + kCentralMethod);
        entry.dosTime = Le16(header + kCentralTime);
        entry.dosDate = Le16(header + kCentralDate);
        entry.crc = Le32(header + kCentralCrc);
        entry.compressedSize = Le32(header + kCentralCompressedSize);
        entry.size = Le32(header + kCentralSize);
        entry.localHeaderOffset = Le32(header + kCentralLocalOffset);
        entry.localFieldsGuess = static_cast<std::uint32_t>(nameLength + Le16(header + kCentralExtraLength));
        entry.unsupported = entry.compressedSize == kZip64Value || entry.size == kZip64Value ||
                            entry.localHeaderOffset == kZip64Value || Le16(header + kCentralDiskStart) != 0;
        entry.name = EntryName(header + kCentralHeaderSize, nameLength);
        at += kCentralHeaderSize + nameLength + skipped;
    }
    entries = std::move(parsed);
    return true;
}

} // namespace

ZipArchiveFile::ZipArchiveFile(const std::string& path) : m_descriptor(platform::OpenFile(path, {.read = true})) {}

ZipArchiveFile::~ZipArchiveFile() {
    if (m_descriptor >= 0) platform::CloseFile(m_descriptor);
}

std::int64_t ZipArchiveFile::Length() const { return platform::FileLength(m_descriptor); }

bool ZipArchiveFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    return ReadSomeAt(offset, buffer, size) == static_cast<std::int64_t>(size);
}

std::int64_t ZipArchiveFile::ReadSomeAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    return platform::ReadFileAt(m_descriptor, offset, buffer, size);
}

bool ReadZipDirectory(ZipArchive& archive) {
    auto opened = std::make_shared<const ZipArchiveFile>(archive.path);
    const ZipArchiveFile& file = *opened;
    if (!file.IsOpen()) return false;
    const std::int64_t length = file.Length();
    if (length < static_cast<std::int64_t>(kEndRecordSize)) return false;
    const std::uint64_t size = static_cast<std::uint64_t>(length);

    std::vector<unsigned char> tail;
    const std::uint64_t recordPosition = FindEndRecord(file, size, tail);
    if (recordPosition == 0 || size - recordPosition < kEndRecordSize) return false;
    const unsigned char* record = tail.data() + (recordPosition - (size - tail.size()));
    const std::uint32_t count = Le16(record + kEndEntriesOnDisk);
    const std::uint64_t directoryOffset = Le32(record + kEndDirectoryOffset);
    const std::uint64_t directorySize = Le32(record + kEndDirectorySize);
    if (Le16(record + kEndThisDisk) != 0 || Le16(record + kEndDirectoryDisk) != 0 ||
        count != Le16(record + kEndTotalEntries) || recordPosition < directoryOffset + directorySize ||
        IsZip64(file, recordPosition, record))
        return false;

    // Everything between the directory's start and the end record, so that one read serves every header.
    std::vector<unsigned char> directory(recordPosition - directoryOffset);
    if (!file.ReadAt(directoryOffset, directory.data(), directory.size())) return false;
    if (!ParseDirectory(directory, count, archive.entries)) return false;
    archive.size = size;
    archive.file = std::move(opened);
    return true;
}
