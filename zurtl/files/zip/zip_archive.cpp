#include <zurtl/files/zip/zip_archive.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/files/zip/zip_format.h>
#include <zurtl/platform/disk_file.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

using namespace zip_format;

// Reads of this many bytes at most are served from a read ahead of this size, when they follow one another with
// gaps of this many bytes at most (a data descriptor after an entry's data, say).
constexpr std::size_t kLargestReadAhead = 16 * 1024;
constexpr std::size_t kReadAheadSize = 64 * 1024;
constexpr std::uint64_t kReadAheadGap = 64;

// The end record lies in this many bytes at the end of the file: its own and those of the longest comment.
constexpr std::uint64_t kEndRecordSearch = kEndRecordSize + kMaxComment;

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

// Where the central directory lies, and the position its end may reach: that of the first end record.
struct DirectoryPlace {
    std::uint64_t count = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t limit = 0;
};

// The figures of the 64-bit extension's end record, which its locator points to.
std::optional<DirectoryPlace> ReadZip64EndRecord(const ZipArchiveFile& file, const unsigned char* locator,
                                                 std::uint64_t locatorPosition) {
    if (Le32(locator + kLocatorRecordDisk) != 0 || Le32(locator + kLocatorDiskCount) > 1) return std::nullopt;
    const std::uint64_t position = Le64(locator + kLocatorRecordOffset);
    unsigned char record[kZip64EndRecordSize];
    if (locatorPosition < kZip64EndRecordSize || position > locatorPosition - kZip64EndRecordSize ||
        !file.ReadAt(position, record, sizeof record) || Le32(record) != kZip64EndRecordSignature ||
        Le32(record + kZip64EndThisDisk) != 0 || Le32(record + kZip64EndDirectoryDisk) != 0 ||
        Le64(record + kZip64EndEntriesOnDisk) != Le64(record + kZip64EndTotalEntries))
        return std::nullopt;
    return DirectoryPlace{Le64(record + kZip64EndTotalEntries), Le64(record + kZip64EndDirectoryOffset),
                          Le64(record + kZip64EndDirectorySize), position};
}

// The directory's place from the end records. The 64-bit extension's locator, right before the end record, makes
// its figures the authority: writers use it when a figure does not fit the classic record, or always when told to.
// Without it the classic figures stand as they are, so an archive of exactly 65,535 entries is an ordinary one.
std::optional<DirectoryPlace> FindDirectory(const ZipArchiveFile& file, std::uint64_t recordPosition,
                                            const unsigned char* record) {
    if (Le16(record + kEndThisDisk) != 0 || Le16(record + kEndDirectoryDisk) != 0) return std::nullopt;
    unsigned char locator[kZip64LocatorSize];
    if (recordPosition >= kZip64LocatorSize &&
        file.ReadAt(recordPosition - kZip64LocatorSize, locator, sizeof locator) &&
        Le32(locator) == kZip64LocatorSignature)
        return ReadZip64EndRecord(file, locator, recordPosition - kZip64LocatorSize);
    if (Le16(record + kEndEntriesOnDisk) != Le16(record + kEndTotalEntries)) return std::nullopt;
    return DirectoryPlace{Le16(record + kEndTotalEntries), Le32(record + kEndDirectoryOffset),
                          Le32(record + kEndDirectorySize), recordPosition};
}

// Puts the extension's figures in the entry's fields that hold kZip64Value. False when the extra field lacks them
// or one does not fit 32 bits: the files here give sizes and positions of 32 bits.
bool TakeZip64Figures(const unsigned char* extra, std::size_t length, ZipEntry& entry) {
    constexpr std::size_t kFigureSize = 8;
    while (length >= kExtraBlockHeaderSize) {
        const std::size_t blockSize = Le16(extra + 2);
        if (blockSize > length - kExtraBlockHeaderSize) return false;
        if (Le16(extra) == kZip64ExtraId) {
            const unsigned char* figure = extra + kExtraBlockHeaderSize;
            std::size_t left = blockSize;
            for (std::uint32_t* field : {&entry.size, &entry.compressedSize, &entry.localHeaderOffset}) {
                if (*field != kZip64Value) continue;
                if (left < kFigureSize || Le64(figure) > kZip64Value) return false;
                *field = static_cast<std::uint32_t>(Le64(figure));
                figure += kFigureSize;
                left -= kFigureSize;
            }
            return true;
        }
        extra += kExtraBlockHeaderSize + blockSize;
        length -= kExtraBlockHeaderSize + blockSize;
    }
    return false;
}

std::string EntryName(const unsigned char* text, std::size_t length) {
    std::string name(reinterpret_cast<const char*>(text), std::min<std::size_t>(length, kMaxEntryName));
    for (char& c : name) c = c == '\\' ? '/' : com::fast_tolower(c); // some tools write Windows separators
    return name;
}

bool ParseDirectory(const std::vector<unsigned char>& directory, std::uint64_t count, std::vector<ZipEntry>& entries) {
    if (count > directory.size() / kCentralHeaderSize) return false;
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
        const std::size_t extraLength = Le16(header + kCentralExtraLength);
        entry.localFieldsGuess = static_cast<std::uint32_t>(nameLength + extraLength);
        const bool extended =
            entry.compressedSize == kZip64Value || entry.size == kZip64Value || entry.localHeaderOffset == kZip64Value;
        entry.unsupported =
            (extended && !TakeZip64Figures(header + kCentralHeaderSize + nameLength, extraLength, entry)) ||
            Le16(header + kCentralDiskStart) != 0;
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
    if (size <= kLargestReadAhead && ReadAhead(offset, buffer, size)) return static_cast<std::int64_t>(size);
    return platform::ReadFileAt(m_descriptor, offset, buffer, size);
}

bool ZipArchiveFile::ReadAhead(std::uint64_t offset, void* buffer, std::size_t size) const {
    const std::lock_guard lock(m_ahead.mutex);
    const std::uint64_t last = m_ahead.next;
    m_ahead.next = offset + size;
    const bool held = m_ahead.bytes && offset >= m_ahead.start && offset - m_ahead.start + size <= m_ahead.size;
    if (!held) {
        // Only a read that starts where the last one ended, or just after, as the next entry's header does after
        // an entry's data, is worth reading ahead for; anywhere else the bytes ahead would seldom be used.
        if (offset < last || offset - last > kReadAheadGap) return false;
        if (!m_ahead.bytes) m_ahead.bytes.reset(new (std::nothrow) unsigned char[kReadAheadSize]);
        if (!m_ahead.bytes) return false;
        const std::int64_t got = platform::ReadFileAt(m_descriptor, offset, m_ahead.bytes.get(), kReadAheadSize);
        m_ahead.start = offset;
        m_ahead.size = got < 0 ? 0 : static_cast<std::size_t>(got);
        // Near the end of the file, or after a failure, the file itself gives the answer.
        if (m_ahead.size < size) return false;
    }
    std::memcpy(buffer, m_ahead.bytes.get() + (offset - m_ahead.start), size);
    return true;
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
    const std::optional<DirectoryPlace> place = FindDirectory(file, recordPosition, record);
    if (!place || place->offset > place->limit || place->size > place->limit - place->offset) return false;

    // Everything between the directory's start and the end records, so that one read serves every header.
    std::vector<unsigned char> directory(place->limit - place->offset);
    if (!file.ReadAt(place->offset, directory.data(), directory.size())) return false;
    if (!ParseDirectory(directory, place->count, archive.entries)) return false;
    archive.size = size;
    archive.file = std::move(opened);
    return true;
}
