#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/streams/file_open_struct.h>

namespace io {

class BaseFile;

/// The replaceable buffer under an `io::Stream`: a window of bytes that the stream reads or fills directly, and the
/// operations that refill it, empty it and move it. Owned by its stream.
class ZURTL_API StreamBuffer {
public:
    static constexpr unsigned kNever = 0xFFFFFFFFu;
    static constexpr unsigned kFailed = 0xFFFFFFFFu;

    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    virtual ~StreamBuffer();

    /// Refills the window.
    virtual void OnUnderflow() = 0;
    /// Writes the window's bytes to the file and empties it; false when the file took fewer.
    virtual bool OnOverflow() = 0;
    virtual unsigned BulkRead(void* destination, unsigned size) = 0;
    virtual unsigned BulkWrite(const void* source, unsigned size) = 0;
    /// Moves to a position; the file's result, or `kFailed`.
    virtual unsigned SetPos(unsigned position) = 0;
    /// Moves forward; the position reached.
    virtual unsigned SeekForward(unsigned size) = 0;

    /// The window: reading takes bytes from cursor to end, writing fills from cursor to end.
    char* m_start = nullptr;
    char* m_end = nullptr;
    char* m_cursor = nullptr;
    /// Requests of at least this many bytes go to `BulkRead` and `BulkWrite`.
    unsigned m_bulkThreshold = kNever;
    /// The file offset of the window's first byte.
    unsigned m_windowPosition = 0;

    [[nodiscard]] unsigned Position() const { return m_windowPosition + static_cast<unsigned>(m_cursor - m_start); }
};

/// The `io::StreamBuffer` of a file, with windows of 4,096 bytes.
class ZURTL_API FileBuffer : public StreamBuffer {
public:
    static constexpr unsigned kWindow = 4096;

    FileBuffer();
    /// Closes; pending bytes are written, but a failure cannot be reported here: close first.
    ~FileBuffer() override;

    /// Closes what is open, then opens the request's file through its manager; the manager's error passes.
    void Open(const FileOpenStruct& request);
    /// Writes what is pending and deletes the file. False when the file did not take it all.
    bool Close();
    [[nodiscard]] bool IsOpen() const { return m_file != nullptr; }

    void OnUnderflow() override;
    bool OnOverflow() override;
    /// Both move nothing: this buffer never takes bulk requests.
    unsigned BulkRead(void* destination, unsigned size) override;
    unsigned BulkWrite(const void* source, unsigned size) override;
    /// A writing buffer writes its pending bytes first; `kFailed` when that or the move fails.
    unsigned SetPos(unsigned position) override;
    unsigned SeekForward(unsigned size) override;

private:
    /// The file offset after the window's pending bytes, once they are written; false when they were not.
    bool WritePending();
    void EmptyWindow();

    bool m_writing = false;
    unsigned m_size = 0; ///< the file's size when opened
    BaseFile* m_file = nullptr;
    char m_bytes[kWindow];
};

/// A stream over a replaceable buffer, whose long reads and writes fail loudly with the stream's name and
/// position. Opened through a `ZuFileManager`: `rtl::g_pFileManager`, or the disk while that is null.
///
///     io::FileStream stream;
///     stream.Open("save.bin", io::StreamModes::kWrite, 0, io::kCreateAlways);
///     stream.LongWrite(&header, sizeof header);
///     stream.Close();                          // raises writeError when the file did not take everything
///
/// Failures set state bits and, unless the stream is quiet (`kQuiet`), raise `readError` or `writeError`:
/// "name - amount of read bytes not equal to requested (current position = 0x6)". One thread at a time.
class ZURTL_API Stream : public StreamModes {
public:
    static constexpr unsigned kOpen = 1;
    static constexpr unsigned kUnusable = 2;
    static constexpr unsigned kError = 4;
    static constexpr unsigned kQuiet = 8;

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    /// Delivers `size` bytes; a shortfall sets `kError` and raises `readError`. The bytes delivered.
    unsigned LongRead(void* destination, unsigned size);
    /// Takes `size` bytes; a shortfall, or a window the file did not take, sets `kError` and raises `writeError`.
    unsigned LongWrite(const void* source, unsigned size);

    [[nodiscard]] unsigned GetState() const { return m_state; }
    void SetState(unsigned state) { m_state = state; }
    [[nodiscard]] const FileOpenStruct& GetRequest() const { return m_request; }
    [[nodiscard]] StreamBuffer* GetBuffer() { return m_buffer; }

protected:
    /// Records the flags and raises `Error` with the stream's text unless quiet.
    template <typename Error>
    void Fail(const char* message);

    StreamBuffer* m_buffer = nullptr;
    unsigned m_state = 0;
    FileOpenStruct m_request;
};

/// An `io::Stream` over an `io::FileBuffer`.
class ZURTL_API FileStream : public Stream {
public:
    FileStream() = default;
    ~FileStream() override;

    /// Closes, then opens: a write-only request writes a new file (mode 0x12, created always), any other reads. A
    /// manager's error sets `kUnusable | kError` and is raised again unless quiet.
    void Open(const FileOpenStruct& request);
    /// The same through `rtl::g_pFileManager`, or the disk while none is set; mode 1 reads, any other writes.
    void Open(const com::zustring& name, OpenMode_t mode, unsigned flags, FileCreationDisp_t disposition);
    /// Writes what is pending and closes; a shortfall sets `kError` and raises `writeError` unless quiet. The state
    /// keeps only `kQuiet`.
    void Close();
};

} // namespace io
