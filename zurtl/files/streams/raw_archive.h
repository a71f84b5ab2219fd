#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/file_open_struct.h>
#include <zurtl/files/streams/mem_raw_buffer.h>
#include <zurtl/files/streams/raw_buffer.h>

#include <memory>
#include <type_traits>

namespace io {

/// A sequential binary archive of fixed-width values, u32-length-prefixed strings and one-byte check points, read or
/// written from start to end. It does not describe its content: the reader reads exactly what the writer wrote, and
/// check points catch a reader that has lost step. `io::RawArchive` works on a file, `io::MemArchive` on memory.
///
/// Every failure is recorded in the state word and, unless the archive is quiet (`kQuiet`), raised as a
/// `ZuFileException` subclass whose text is the archive's name, " - " and the message, and the current position:
///
///     readError 'level1.pak - amount of read bytes not equal to requested (current position = 0x1c)'
///
/// One thread at a time.
template <typename Buffer>
class ZURTL_API RawArchiveBase {
public:
    static constexpr bool kOnFile = std::is_same_v<Buffer, RawBuffer>;

    /// State flags.
    static constexpr unsigned kOpen = 1;
    static constexpr unsigned kUnusable = 2;
    static constexpr unsigned kError = 4;
    static constexpr unsigned kQuiet = 8;

    /// The longest string a reader accepts.
    static constexpr unsigned kMaxStringLength = 500'000'000;

    /// A string length beyond what an archive accepts; also raised by owners for their own size checks.
    class ZURTL_API ArchiveSizeError : public ZuFileException {
    public:
        explicit ArchiveSizeError(const com::zustring& text) : ZuFileException("ArchiveSizeError", text) {}
        ~ArchiveSizeError() override = default;
    };
    /// A file that does not begin with an archive header.
    class ZURTL_API BadArchive : public ZuFileException {
    public:
        explicit BadArchive(const com::zustring& text) : ZuFileException("BadArchive", text) {}
        ~BadArchive() override = default;
    };
    /// A check point that read another byte than the one expected.
    class ZURTL_API ArchiveFormatError : public ZuFileException {
    public:
        explicit ArchiveFormatError(const com::zustring& text) : ZuFileException("ArchiveFormatError", text) {}
        ~ArchiveFormatError() override = default;
    };

    RawArchiveBase(const RawArchiveBase&) = delete;
    RawArchiveBase& operator=(const RawArchiveBase&) = delete;

    /// Delivers `size` bytes; a shortfall is a read error. Returns the bytes delivered.
    unsigned Read(void* destination, unsigned size) {
        const unsigned got = m_buffer ? m_buffer->Read(static_cast<char*>(destination), size) : 0;
        if (got != size) ReadError("amount of read bytes not equal to requested", kError);
        return got;
    }
    /// Takes `size` bytes; a shortfall is a write error (a size error in memory, which grows until 4 GiB). Returns
    /// the bytes taken.
    unsigned Write(const void* source, unsigned size) {
        const unsigned taken = m_buffer ? m_buffer->Write(static_cast<const char*>(source), size) : 0;
        if (taken != size) ShortWrite();
        return taken;
    }
    /// Reads a u32 length and that many characters. A length above `kMaxStringLength` is a size error and one
    /// beyond the bytes that remain a read error, both raised before anything is allocated; `text` then stays as
    /// it was.
    void ReadString(com::zustring& text);
    /// Writes the u32 length and then the characters.
    void WriteString(const com::zustring& text);

    /// Each records `flags` in the state and raises its error unless the archive is quiet. A file archive adds a
    /// write error and a header error.
    void ReadError(const com::zustring& message, unsigned flags);
    void SizeError(const com::zustring& message, unsigned flags);
    void FormatError(const com::zustring& message, unsigned flags);

    [[nodiscard]] unsigned GetState() const { return m_state; }
    /// Hosts set or clear `kQuiet` here.
    void SetState(unsigned state) { m_state = state; }
    /// The request's mode: 0x12 (write, truncate) after opening for writing, 1 after opening for reading.
    [[nodiscard]] StreamModes::OpenMode_t GetMode() const { return m_request.mode; }
    [[nodiscard]] bool IsWriting() const { return (m_request.mode & StreamModes::kWrite) != 0; }
    [[nodiscard]] const FileOpenStruct& GetRequest() const { return m_request; }
    /// The buffer, for owners that skip data (`io::RawBuffer::Seek`); null while closed.
    [[nodiscard]] Buffer* GetBuffer() { return m_buffer.get(); }

protected:
    RawArchiveBase() = default;
    ~RawArchiveBase() = default;

    /// Leaves the archive closed: pending bytes are written, the file deleted, the state 0.
    void CloseBuffer() {
        m_buffer.reset();
        m_state = 0;
    }

    /// Records `flags` and raises `Error` with the archive's name, the message and the position, unless quiet.
    template <typename Error>
    void Fail(const com::zustring& message, unsigned flags);

    unsigned m_state = 0;
    FileOpenStruct m_request;
    std::unique_ptr<Buffer> m_buffer;

private:
    void ShortWrite();
    /// The archive's name, the message and the position, as every error text has them.
    com::zustring ErrorText(const com::zustring& message) const;
};

extern template class ZURTL_API RawArchiveBase<RawBuffer>;
extern template class ZURTL_API RawArchiveBase<MemRawBuffer>;

/// The raw archive file: opened through a file manager at construction, with a 32-byte header.
///
///     char descriptor[32] = "........MyTool level";   // bytes 8 to 31 are the creator's own
///     io::RawArchive out(descriptor, manager, "level1.pak", io::StreamModes::kWrite, 0, io::kCreateAlways);
///     out.Write(&count, sizeof count);
///     out.Flush();                                       // raises writeError when the disk is full
///
/// Destroying an archive writes what is pending, but cannot report a failure: a writer calls `Flush` first.
class ZURTL_API RawArchive : public RawArchiveBase<RawBuffer> {
public:
    static constexpr unsigned kHeaderSize = 32;
    static constexpr unsigned kVersion = 1;

    /// An archive that is not open yet; `Open` opens it.
    RawArchive();
    /// Opens at once; failures are raised from the constructor.
    RawArchive(void* descriptor, ZuFileManager* manager, const com::zustring& name, unsigned mode, unsigned flags,
               FileCreationDisp_t disposition);
    ~RawArchive();

    void WriteError(const com::zustring& message, unsigned flags);
    void HeaderError(const com::zustring& message, unsigned flags);

    /// Opens the file of `request` (once: an open archive stays as it is). A write-only request writes a new file,
    /// which starts with the 32-byte `descriptor` after "bar " and version 1 have been put into its first 8 bytes;
    /// any other request reads, and checks that header.
    void Open(void* descriptor, const FileOpenStruct& request);

    /// Writes what is pending to the file; a shortfall is a write error. True when everything reached the file.
    bool Flush();
};

/// A raw archive in memory, without header: timers, time users and table links serialise through it.
///
///     io::MemArchive out;                             // writing
///     out.Write(&value, sizeof value);
///     io::MemArchive in(out.GetBuffer()->Data(), out.GetBuffer()->Size());
///     in.Read(&value, sizeof value);
class ZURTL_API MemArchive : public RawArchiveBase<MemRawBuffer> {
public:
    /// Writing into an empty block.
    MemArchive();
    /// Reading a copy of `size` bytes of `data`.
    MemArchive(const void* data, unsigned size);
    ~MemArchive();

    /// Writes `expected` when the archive writes, else reads one byte and raises a format error when it differs:
    /// with `message`, or when that is empty with a text naming both bytes.
    static void CheckPoint(MemArchive& archive, unsigned char expected, const com::zustring& message);
};

} // namespace io

/// The check point of file archives, as `io::MemArchive::CheckPoint` is for memory.
ZURTL_API void PackCheckPoint(io::RawArchive& archive, unsigned char expected, const com::zustring& message);
