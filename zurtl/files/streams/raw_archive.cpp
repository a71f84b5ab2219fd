/*
 * Reads and writes archives over a file or a block of memory; one template holds the strings and
 * error handling for both. The error methods end in `Fail`, which records flags in the state and
 * then throws unless the archive is quiet, so users of a quiet archive have to look at the state.
 * `RawArchive::Open` settles the direction, opens the buffer and writes or checks the header
 * before any other data. A `MemArchive` has no header and is open once constructed.
 */
#include <zurtl/files/streams/raw_archive.h>

#include <zurtl/files/streams/base_file.h>

#include <cstdint>

namespace io {
namespace {

constexpr unsigned char kMagic[4] = {'b', 'a', 'r', ' '};

// Low byte first, whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
void PutU32(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetU32(const unsigned char* bytes) {
    // The top byte is made unsigned before the shift, because from 0x80 on it would not fit a
    // signed `int`.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The bytes that a reader can still have: what the file or block holds after the position.
unsigned BytesLeft(RawBuffer& buffer) {
    const unsigned size = buffer.GetFile()->GetSize();
    // A position beyond the file's size gives 0 instead of wrapping round to a huge count.
    return size > buffer.Position() ? size - buffer.Position() : 0;
}

unsigned BytesLeft(MemRawBuffer& buffer) { return buffer.BytesLeft(); }

// One call serves both directions: writing stores the marker byte, reading takes one byte and
// compares it. Reader and writer must therefore place their check points at the same spots.
template <typename Archive>
void CheckPointOf(Archive& archive, unsigned char expected, const com::zustring& message) {
    if (archive.IsWriting()) {
        archive.Write(&expected, 1);
        return;
    }
    // Set beforehand, so that a read which delivers nothing leaves a defined byte to compare.
    unsigned char got = 0;
    archive.Read(&got, 1);
    if (got == expected) return;
    if (!message.empty()) {
        archive.FormatError(message, Archive::kError);
        return;
    }
    // Each byte becomes a text of one character. A zero byte ends its text at once and shows as
    // nothing between the quotes.
    const char expectedText[2] = {static_cast<char>(expected), '\0'};
    const char gotText[2] = {static_cast<char>(got), '\0'};
    archive.FormatError(com::zustring("check point failed: '") + expectedText + "' expected, '" + gotText +
                            "' has been read",
                        Archive::kError);
}

} // namespace

// Builds, for example, `a.sav - bad archive header (current position = 0x20)`. The position is
// left out while there is no buffer, as when opening failed.
template <typename Buffer>
com::zustring RawArchiveBase<Buffer>::ErrorText(const com::zustring& message) const {
    com::zustring text = m_request.name;
    if (!message.empty()) text += " - " + message;
    if (m_buffer) text += com::fmt(" (current position = 0x%x)", m_buffer->Position());
    return text;
}

template <typename Buffer>
template <typename Error>
void RawArchiveBase<Buffer>::Fail(const com::zustring& message, unsigned flags) {
    // The flags are set before the throw, so the state still tells of the error after the
    // exception has been caught.
    m_state |= flags;
    if (m_state & kQuiet) return;
    throw Error(ErrorText(message));
}

template <typename Buffer>
void RawArchiveBase<Buffer>::ReadError(const com::zustring& message, unsigned flags) {
    Fail<readError>(message, flags);
}

template <typename Buffer>
void RawArchiveBase<Buffer>::SizeError(const com::zustring& message, unsigned flags) {
    Fail<ArchiveSizeError>(message, flags);
}

template <typename Buffer>
void RawArchiveBase<Buffer>::FormatError(const com::zustring& message, unsigned flags) {
    Fail<ArchiveFormatError>(message, flags);
}

// On a file this is a write error. In memory it means that the block cannot grow as far as needed,
// hence a size error.
template <typename Buffer>
void RawArchiveBase<Buffer>::ShortWrite() {
    if constexpr (kOnFile)
        Fail<writeError>("amount of written bytes not equal to requested", kError);
    else
        SizeError("amount of written bytes not equal to requested", kError);
}

// `text` is assigned only after all bytes have arrived; on each early return it keeps its old
// content.
template <typename Buffer>
void RawArchiveBase<Buffer>::ReadString(com::zustring& text) {
    unsigned char prefix[4] = {};
    if (Read(prefix, sizeof prefix) != sizeof prefix) return;
    const std::uint32_t length = GetU32(prefix);
    // Checked ahead of the bytes left, so an excessive length is a size error even if the archive
    // were long enough.
    if (length > kMaxStringLength) {
        SizeError("", kError);
        return;
    }
    // A damaged length must not make us allocate what the archive cannot hold.
    if (!m_buffer || length > BytesLeft(*m_buffer)) {
        ReadError("amount of read bytes not equal to requested", kError);
        return;
    }
    com::zustring read;
    read.resize(length);
    if (length && Read(&read[0], length) != length) return;
    text = read;
}

// The length goes first in four bytes, low byte first, then the characters without a terminator:
// `ab` becomes 02 00 00 00 61 62. An empty text is just four zero bytes.
template <typename Buffer>
void RawArchiveBase<Buffer>::WriteString(const com::zustring& text) {
    unsigned char prefix[4];
    PutU32(prefix, text.length());
    Write(prefix, sizeof prefix);
    if (!text.empty()) Write(text.data(), text.length());
}

// The member definitions are in this source file, so both kinds are instantiated here for the code
// that links to them; another buffer type needs its own line.
template class RawArchiveBase<RawBuffer>;
template class RawArchiveBase<MemRawBuffer>;

RawArchive::RawArchive() = default;

RawArchive::RawArchive(void* descriptor, ZuFileManager* manager, const com::zustring& name, unsigned mode,
                       unsigned flags, FileCreationDisp_t disposition) {
    Open(descriptor, FileOpenStruct{manager, name, mode, flags, disposition});
}

RawArchive::~RawArchive() { CloseBuffer(); }

void RawArchive::WriteError(const com::zustring& message, unsigned flags) { Fail<writeError>(message, flags); }

void RawArchive::HeaderError(const com::zustring& message, unsigned flags) { Fail<BadArchive>(message, flags); }

void RawArchive::Open(void* descriptor, const FileOpenStruct& request) {
    // Opening an archive that is already open does nothing and raises no error.
    if (m_state & kOpen) return;
    m_request = request;
    const bool writeOnly = (request.mode & StreamModes::kWrite) && !(request.mode & StreamModes::kRead);
    // An archive goes one way only. Mode 2 writes and starts the file over; modes 0, 1 and 3 all
    // read. Other mode bits, such as append, are dropped.
    m_request.mode = writeOnly ? StreamModes::kWrite | StreamModes::kTruncate : StreamModes::kRead;
    if (writeOnly) m_request.disposition = kCreateAlways;

    std::unique_ptr<RawBuffer> buffer;
    try {
        buffer = std::make_unique<RawBuffer>(&m_request);
    } catch (const ZuException&) {
        // `kOpen` stays clear here. A quiet archive returns normally, and only these flags tell
        // that opening failed.
        m_state |= kUnusable | kError;
        if (m_state & kQuiet) return;
        throw;
    }
    m_buffer = std::move(buffer);
    m_state |= kOpen;

    unsigned char header[kHeaderSize] = {};
    if (writeOnly) {
        // `descriptor` must point to at least `kHeaderSize` writable bytes. Its first 8 are
        // overwritten in place and the rest is stored as the caller filled it; without one the
        // rest is zero. Reading leaves it untouched.
        unsigned char* bytes = descriptor ? static_cast<unsigned char*>(descriptor) : header;
        std::copy(std::begin(kMagic), std::end(kMagic), bytes);
        PutU32(bytes + 4, kVersion);
        Write(bytes, kHeaderSize);
        return;
    }
    // A quiet archive carries on after a failed read, which is why `kError` is tested along with
    // the header bytes.
    Read(header, kHeaderSize);
    // Bytes 8 to 31 belong to the creator and are not compared.
    const bool accepted = !(m_state & kError) && std::equal(std::begin(kMagic), std::end(kMagic), header) &&
                          GetU32(header + 4) == kVersion;
    if (!accepted) HeaderError("bad archive header", kUnusable);
}

// False without an error means there is no buffer; a failed write-back raises the error first and
// returns false only when the archive is quiet.
bool RawArchive::Flush() {
    if (!m_buffer) return false;
    if (m_buffer->Sync()) return true;
    WriteError("amount of written bytes not equal to requested", kError);
    return false;
}

MemArchive::MemArchive() {
    m_request.mode = StreamModes::kWrite;
    m_buffer = std::make_unique<MemRawBuffer>();
    m_state = kOpen;
}

// The bytes are copied, so the caller may release `data` afterwards.
MemArchive::MemArchive(const void* data, unsigned size) {
    m_request.mode = StreamModes::kRead;
    m_buffer = std::make_unique<MemRawBuffer>();
    m_buffer->Assign(data, size);
    m_state = kOpen;
}

MemArchive::~MemArchive() = default;

void MemArchive::CheckPoint(MemArchive& archive, unsigned char expected, const com::zustring& message) {
    CheckPointOf(archive, expected, message);
}

} // namespace io

// The counterpart of `MemArchive::CheckPoint` for file archives. It lies outside `io` but can call
// the helper in the unnamed namespace because both are in this source file.
void PackCheckPoint(io::RawArchive& archive, unsigned char expected, const com::zustring& message) {
    io::CheckPointOf(archive, expected, message);
}
