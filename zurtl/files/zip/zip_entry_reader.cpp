#include <zurtl/files/zip/zip_entry_reader.h>

#include <zurtl/files/zip/zip_archive.h>
#include <zurtl/files/zip/zip_format.h>
#include <zurtl/platform/checksums.h>
#include <zurtl/platform/raw_inflater.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace zip_format;

// Which byte of the entry the encryption header ends with: writers take the top byte of the CRC, or of the time
// when the CRC was not known before the data was written.
constexpr unsigned kCrcCheckShift = 24;
constexpr unsigned kTimeCheckShift = 8;

// The keys of the archive's password, checked against the entry's encryption header.
std::optional<ZipKeys> KeysFor(const ZipArchive& archive, const ZipEntry& entry,
                               const unsigned char (&header)[ZipKeys::kHeaderSize]) {
    for (const unsigned check : {static_cast<unsigned>(entry.crc >> kCrcCheckShift),
                                 static_cast<unsigned>(entry.dosTime >> kTimeCheckShift)}) {
        ZipKeys keys(archive.password);
        if (keys.AcceptHeader(header, static_cast<unsigned char>(check))) return keys;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<ZipEntryReader> ZipEntryReader::Open(const ZipArchive& archive, const ZipEntry& entry,
                                                     bool& wrongPassword) {
    wrongPassword = false;
    if (entry.unsupported || (entry.method != ZipEntry::kStored && entry.method != ZipEntry::kDeflated)) return nullptr;
    std::unique_ptr<ZipEntryReader> reader(new ZipEntryReader);
    reader->m_file = archive.file;
    if (!reader->m_file) return nullptr;
    const ZipArchiveFile& file = *reader->m_file;

    // A plain deflated entry reads its local header and the start of its data in one go: the directory tells how
    // long the header's name and extra field probably are. Any other entry reads the header alone.
    const bool plainDeflated = entry.method == ZipEntry::kDeflated && !entry.IsEncrypted();
    const std::size_t firstRead =
        plainDeflated ? kLocalHeaderSize + entry.localFieldsGuess + std::min(entry.compressedSize, kInputSize)
                      : kLocalHeaderSize;
    std::unique_ptr<unsigned char[]> first(new unsigned char[firstRead]);
    const std::int64_t got = file.ReadSomeAt(entry.localHeaderOffset, first.get(), firstRead);
    const unsigned char* local = first.get();
    if (got < static_cast<std::int64_t>(kLocalHeaderSize) || Le32(local) != kLocalHeaderSignature) return nullptr;
    std::uint64_t data = std::uint64_t{entry.localHeaderOffset} + kLocalHeaderSize + Le16(local + kLocalNameLength) +
                         Le16(local + kLocalExtraLength);
    std::uint32_t stored = entry.compressedSize;
    if (entry.IsEncrypted()) {
        unsigned char header[ZipKeys::kHeaderSize];
        if (stored < sizeof header || !file.ReadAt(data, header, sizeof header)) return nullptr;
        reader->m_startKeys = KeysFor(archive, entry, header);
        if (!reader->m_startKeys) {
            wrongPassword = true;
            return nullptr;
        }
        reader->m_keys = reader->m_startKeys;
        data += sizeof header;
        stored -= sizeof header;
    }
    // A cut archive. One that changed since its directory was read comes up short or fails its CRC.
    if (data + stored > archive.size) return nullptr;

    reader->m_stored = entry.method == ZipEntry::kStored;
    if (reader->m_stored && stored != entry.size) return nullptr;
    reader->m_dataOffset = data;
    reader->m_storedBytes = reader->m_storedLeft = stored;
    if (!reader->m_stored) {
        const std::uint64_t skip = data - entry.localHeaderOffset;
        if (plainDeflated && skip <= static_cast<std::uint64_t>(got)) {
            // The bytes after the header are the data's first input.
            reader->m_inputSize = static_cast<unsigned>(firstRead);
            reader->m_input = std::move(first);
            reader->m_inputStart = static_cast<unsigned>(skip);
            reader->m_inputEnd = static_cast<unsigned>(std::min<std::uint64_t>(got, skip + stored));
            reader->m_storedLeft -= reader->m_inputEnd - reader->m_inputStart;
        } else {
            reader->m_inputSize = std::max<std::uint32_t>(1, std::min<std::uint32_t>(stored, kInputSize));
            reader->m_input.reset(new unsigned char[reader->m_inputSize]);
        }
    }
    reader->m_size = entry.size;
    reader->m_expectedCrc = entry.crc;
    return reader;
}

ZipEntryReader::~ZipEntryReader() = default;

unsigned ZipEntryReader::Read(void* buffer, unsigned size) {
    if (m_damaged) return 0;
    const unsigned wanted = std::min(size, m_size - m_position);
    if (wanted == 0) return 0;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    const unsigned got = m_stored ? ReadStored(bytes, wanted) : ReadDeflated(bytes, wanted);
    if (m_position == m_size && m_crcCovers && m_crc != m_expectedCrc) m_damaged = true;
    return got;
}

unsigned ZipEntryReader::ReadStored(unsigned char* buffer, unsigned size) {
    const std::int64_t got = m_file->ReadSomeAt(m_dataOffset + m_position, buffer, size);
    const unsigned count = got < 0 ? 0 : static_cast<unsigned>(got);
    if (count < size) EndEarly(); // the archive was cut since its directory was read
    if (m_keys) m_keys->Decrypt(buffer, count);
    m_storedLeft -= count;
    Account(buffer, count);
    return count;
}

void ZipEntryReader::FillInput() {
    if (m_storedLeft == 0) return;
    const unsigned take = std::min<std::uint32_t>(m_inputSize, m_storedLeft);
    const std::int64_t got = m_file->ReadSomeAt(m_dataOffset + (m_storedBytes - m_storedLeft), m_input.get(), take);
    if (got <= 0) return;
    const unsigned count = static_cast<unsigned>(got);
    if (m_keys) m_keys->Decrypt(m_input.get(), count);
    m_storedLeft -= count;
    m_inputStart = 0;
    m_inputEnd = count;
}

unsigned ZipEntryReader::ReadDeflated(unsigned char* buffer, unsigned size) {
    if (m_inflated) return ReadInflated(buffer, size);
    if (m_position == 0 && !m_wholeTried) {
        m_wholeTried = true;
        if (size == m_size) {
            // One read takes the whole entry: it is inflated straight into the caller's buffer.
            if (InflateWhole(buffer)) {
                m_crc = platform::Crc32(0, buffer, size);
                m_position = size;
                return size;
            }
        } else if (m_size <= kWholeSize) {
            std::unique_ptr<unsigned char[]> whole(new (std::nothrow) unsigned char[m_size]);
            if (whole && InflateWhole(whole.get())) {
                m_inflated = std::move(whole);
                m_inflatedCrc = m_crc = platform::Crc32(0, m_inflated.get(), m_size);
                m_input.reset(); // every later read and seek is served from the inflated bytes
                return ReadInflated(buffer, size);
            }
        }
    }
    return ReadStepped(buffer, size);
}

bool ZipEntryReader::InflateWhole(unsigned char* output) {
    const unsigned char* packed = m_input.get() + m_inputStart;
    const std::size_t held = m_inputEnd - m_inputStart;
    std::unique_ptr<unsigned char[]> gathered;
    if (m_storedLeft != 0) {
        // The input holds only the data's start: the rest is read after it, all at once.
        gathered.reset(new (std::nothrow) unsigned char[m_storedBytes]);
        const std::uint64_t from = m_dataOffset + (m_storedBytes - m_storedLeft);
        const bool read =
            gathered != nullptr && held + m_storedLeft == m_storedBytes &&
            m_file->ReadSomeAt(from, gathered.get() + held, m_storedLeft) == static_cast<std::int64_t>(m_storedLeft);
        if (read) {
            std::memcpy(gathered.get(), packed, held);
            if (m_keys) m_keys->Decrypt(gathered.get() + held, m_storedLeft);
            packed = gathered.get();
        }
        if (read && platform::InflateWhole(packed, m_storedBytes, output, m_size)) return true;
        // Reading in steps from the start finds what went wrong and reports it as it always did.
        Rewind();
        return false;
    }
    // On failure the input is untouched, so reading in steps finds the damage and reports it as it always did.
    return platform::InflateWhole(packed, held, output, m_size);
}

unsigned ZipEntryReader::ReadInflated(unsigned char* buffer, unsigned size) {
    std::memcpy(buffer, m_inflated.get() + m_position, size);
    m_position += size;
    return size;
}

unsigned ZipEntryReader::ReadStepped(unsigned char* buffer, unsigned size) {
    if (!m_streamStarted) {
        // Made only for an entry read in steps: most are inflated at once.
        if (!m_inflater) m_inflater = std::make_unique<platform::RawInflater>();
        if (!m_inflater->Start()) {
            EndEarly();
            return 0;
        }
        m_streamStarted = true;
    }
    unsigned produced = 0;
    while (produced < size && !m_ended) {
        // With its input used up, the inflater may still hold output (a long match at the stream's end comes out
        // as the room allows), so it is asked again without input until the stream ends.
        if (m_inputStart == m_inputEnd) FillInput();
        const auto step = m_inflater->Inflate(m_input.get() + m_inputStart, m_inputEnd - m_inputStart,
                                              buffer + produced, size - produced);
        m_inputStart += static_cast<unsigned>(step.consumed);
        Account(buffer + produced, static_cast<unsigned>(step.produced));
        produced += static_cast<unsigned>(step.produced);
        const bool progressed = step.consumed != 0 || step.produced != 0;
        if (step.outcome == platform::RawInflater::Outcome::kGoing && progressed) continue;
        // The stream ended, broke, or ran out of data; before the entry's size, that is damage.
        if (m_position < m_size) EndEarly();
        break;
    }
    return produced;
}

void ZipEntryReader::EndEarly() {
    m_ended = true;
    m_damaged = true;
}

void ZipEntryReader::Account(const unsigned char* bytes, unsigned size) {
    if (m_crcCovers) m_crc = platform::Crc32(m_crc, bytes, size);
    m_position += size;
}

void ZipEntryReader::Rewind() {
    m_position = 0;
    m_crc = m_inflated ? m_inflatedCrc : 0;
    m_crcCovers = true;
    m_ended = false;
    m_damaged = false;
    m_storedLeft = m_storedBytes;
    m_inputStart = m_inputEnd = 0;
    m_keys = m_startKeys;
    m_streamStarted = false;
}

bool ZipEntryReader::Seek(std::int64_t offset, int origin) {
    std::int64_t target = offset;
    switch (origin) {
        case 0:
            break;
        case 1:
            target += m_position;
            break;
        case 2:
            target += m_size;
            break;
        default:
            return false;
    }
    if (target < 0 || target > m_size) return false;
    const unsigned goal = static_cast<unsigned>(target);
    if (goal == m_position) return true;
    if (m_stored && !m_keys) {
        // Moving past bytes that were never read leaves them out of the CRC, so only a read from the start is
        // checked.
        if (goal == 0) {
            Rewind();
            return true;
        }
        m_position = goal;
        m_storedLeft = m_storedBytes - goal;
        m_crcCovers = false;
        m_ended = false;
        m_damaged = false;
        return true;
    }
    if (goal < m_position || m_damaged) Rewind();
    if (m_inflated) {
        // The whole entry is at hand, and its CRC known.
        m_position = goal;
        return true;
    }
    const std::unique_ptr<unsigned char[]> scratch(new unsigned char[kInputSize]);
    while (m_position < goal) {
        const unsigned piece = std::min(goal - m_position, kInputSize);
        if (Read(scratch.get(), piece) != piece) return false;
    }
    return true;
}
