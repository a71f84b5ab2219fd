#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file_name.h>

/// The file object of the library: what every file manager opens and what every in-memory file is. It knows the name
/// and mode it was opened with; its kinds fill in the byte operations, and it adds text operations shared by all:
/// terminated strings, strings with escapes, delimited tokens and a one-byte look-ahead.
///
///     ZuFile* file = manager->FileOpen("notes.txt", 0x4001, nullptr);   // write, text
///     file->Write("first line\n");
///     ZuReferenced::Release(file);                                       // closes it
///
/// Counted by `ZuReferenced`: a file from a manager belongs to the caller, who releases it. Failures are raised as
/// `ZuFileException` subclasses. One thread at a time.
class ZURTL_API ZuFile : public ZuReferenced {
public:
    enum OriginTypes { kFromBegin = 0, kFromCurrent = 1, kFromEnd = 2 };

    /// The mode bit that makes a file text: written line ends are translated, and binary is false.
    static constexpr unsigned kTextMode = 0x4000;

    ZuFile(const ZuFile&) = delete;
    ZuFile& operator=(const ZuFile&) = delete;
    ~ZuFile() override;

    /// Writes size × count bytes; returns the bytes written.
    virtual unsigned Write(const void* buffer, unsigned size, unsigned count) = 0;
    /// Reads size × count bytes; returns the bytes read. A one-byte read first delivers a pending look-ahead byte;
    /// a read of more bytes ignores it.
    virtual unsigned Read(void* buffer, unsigned size, unsigned count) = 0;
    [[nodiscard]] virtual bool IsEof() const = 0;
    [[nodiscard]] virtual unsigned FileSize() const = 0;
    [[nodiscard]] virtual unsigned Tell() const = 0;
    virtual unsigned Seek(int offset, OriginTypes origin) = 0;

    /// The name the file was opened with, whole.
    [[nodiscard]] com::zustring GetFileName() const;
    [[nodiscard]] const ZuFileName& GetName() const { return m_name; }
    [[nodiscard]] unsigned GetMode() const { return m_mode; }
    /// True when the file was opened without the text bit.
    [[nodiscard]] bool IsBinary() const { return m_binary; }

    /// Writes the characters of `text`, and in a binary file its terminating zero too; returns the bytes written.
    unsigned Write(const char* text);
    unsigned Write(const com::zustring& text);
    /// Writes `text` with a backslash before each double quote and each backslash, so that it can stand between
    /// quotes; each escaped pair is written as a terminated text (a binary file gets a zero byte after it).
    unsigned WriteTranslated(const com::zustring& text);
    /// Reads bytes into `token` up to the first of `delimiters` (which becomes the look-ahead byte), a zero byte or
    /// the end of the file. Raises `readError` when the file is not open. Returns 1.
    unsigned Read(com::zustring& token, const char* delimiters);
    /// Skips bytes of `delimiters`, so that the next read starts at the first other byte; read errors end it
    /// quietly.
    void SkipDelimiters(const char* delimiters);
    /// Reads one byte into `c` and keeps it as the look-ahead byte, so that the next one-byte read delivers it again.
    /// 0 when the file is not open.
    unsigned LookChar(char& c);

protected:
    ZuFile();
    /// Stores name and mode as `Open` does; opens nothing.
    ZuFile(const ZuFileName& name, unsigned mode);

    /// Stores name and mode, sets binary from the text bit and drops the look-ahead. Every kind calls it first.
    virtual void Open(const ZuFileName& name, unsigned mode);
    /// What `Open` does here, without the dispatch: for kinds under `ZuPlaneFile` that open nothing on disk.
    void SetNameAndMode(const ZuFileName& name, unsigned mode);
    virtual void Close() = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;

    /// For the kinds' one-byte reads: true when `bytes` is 1 and a look-ahead byte was waiting, which is then
    /// stored in `buffer` and dropped.
    bool TakeLookAhead(void* buffer, std::uint64_t bytes);
    /// size × count, or false when the product does not fit the 32-bit interface.
    static bool ByteCount(unsigned size, unsigned count, unsigned& bytes);
    /// The read of an in-memory file whose `length` bytes lie at `data`: the look-ahead byte for a one-byte read,
    /// else size × count bytes from `position`, which moves past them; `endOfFile` (nothing read) when fewer remain.
    unsigned ReadFromMemory(void* buffer, unsigned size, unsigned count, const char* data, unsigned length,
                            unsigned& position);
    /// The position that a seek reaches in a file of `size` bytes read at `position`; `badSeek` (without a name) for
    /// another origin or a position outside the file.
    static unsigned SeekWithin(int offset, OriginTypes origin, unsigned position, unsigned size);

private:
    void SetLookAhead(char c) {
        m_lookAhead = c;
        m_lookAheadSet = true;
    }

    bool m_binary = false;
    unsigned m_mode = 0;
    ZuFileName m_name;
    bool m_lookAheadSet = false;
    char m_lookAhead = 0;
};
