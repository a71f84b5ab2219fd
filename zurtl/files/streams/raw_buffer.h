#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/streams/file_open_struct.h>

#include <cstring>

namespace io {

class BaseFile;

/// One window of 4,094 bytes over an `io::BaseFile`, for reading and for writing: the buffer of file raw archives and
/// of the library's standard streams. Blocks move through the window with memcpy; reads of 8,188 bytes or more go
/// straight to the file.
///
///     io::FileOpenStruct request{manager, "level.bin", io::StreamModes::kRead};
///     io::RawBuffer buffer(&request);        // raises the manager's file error when the file cannot be opened
///     const unsigned got = buffer.Read(data, sizeof data);
///
/// The buffer raises nothing itself: short reads come back as counts with the at-end flag set, and a write-back that
/// the file takes only in part makes `Sync` false and every later write short. It owns its file: destroying it
/// writes back what is pending and deletes the file. One thread at a time.
class ZURTL_API RawBuffer {
public:
    static constexpr unsigned kWindow = 4094;
    static constexpr unsigned kDirectRead = 2 * kWindow;
    static constexpr unsigned kFailed = 0xFFFFFFFFu;

    /// Asks the request's manager for the file (`CreateBaseFile`) and positions it at 0.
    explicit RawBuffer(const FileOpenStruct* request);
    ~RawBuffer();
    RawBuffer(const RawBuffer&) = delete;
    RawBuffer& operator=(const RawBuffer&) = delete;

    /// Copies up to `size` bytes at the current position; fewer only at the end of the file.
    unsigned Read(char* destination, unsigned size) {
        if (!m_dirty && static_cast<unsigned>(m_end - m_cursor) >= size) {
            std::memcpy(destination, m_cursor, size);
            m_cursor += size;
            return size;
        }
        return ReadSlow(destination, size);
    }
    /// Stores `size` bytes at the current position; returns fewer only when writing a full window back failed.
    unsigned Write(const char* source, unsigned size) {
        if (static_cast<unsigned>(m_limit - m_cursor) >= size && !m_failed) {
            std::memcpy(m_cursor, source, size);
            m_cursor += size;
            if (m_cursor > m_end) m_end = m_cursor;
            m_dirty = true;
            return size;
        }
        return WriteSlow(source, size);
    }
    /// Stores one byte; returns it, or -1 when writing a full window back failed.
    int Put(int c);
    /// Steps back one byte so that the next read delivers `c` (or, for -1, the byte that is there). The file is not
    /// changed. -1 at position 0.
    int PutBack(int c);
    /// Moves to `offset` from the beginning (0), the current position (1) or the end (2) and returns the position;
    /// `kFailed` for another origin or a position the file cannot take, with nothing changed.
    unsigned Seek(int offset, int origin);
    /// Writes the window back when it holds unwritten bytes. False when the file took fewer bytes, now or before.
    bool Sync();
    /// Refills the window from the file after the cursor, or from its start when the cursor stands at the limit.
    void Update();

    /// The file offset of the cursor.
    [[nodiscard]] unsigned Position() const { return m_windowPosition + static_cast<unsigned>(m_cursor - m_start); }
    [[nodiscard]] bool IsAtEnd() const { return m_atEnd; }
    [[nodiscard]] bool IsDirty() const { return m_dirty; }
    [[nodiscard]] BaseFile* GetFile() const { return m_file; }

    /// The window, for stream buffers that read and write in it directly: start ≤ cursor ≤ end ≤ limit.
    [[nodiscard]] char* Start() { return m_start; }
    [[nodiscard]] char* Cursor() { return m_cursor; }
    [[nodiscard]] char* End() { return m_end; }
    [[nodiscard]] char* Limit() { return m_limit; }
    void SetCursor(char* cursor) { m_cursor = cursor; }
    void SetEnd(char* end) { m_end = end; }
    void MarkDirty() { m_dirty = true; }

private:
    unsigned ReadSlow(char* destination, unsigned size);
    unsigned ReadBulk(char* destination, unsigned size);
    unsigned WriteSlow(const char* source, unsigned size);
    /// Writes back and starts an empty window after the old one's data; false when the write-back failed.
    bool RestartWindow();
    /// Takes the byte before the window into it; false when the file cannot give it.
    bool StepBackIntoFile();

    BaseFile* m_file = nullptr;
    char m_bytes[kWindow + 2]; ///< the window and a terminating zero after a full one
    char* m_start = m_bytes;
    char* m_end = m_bytes;
    char* m_limit = m_bytes + kWindow;
    char* m_cursor = m_bytes;
    unsigned m_windowPosition = 0; ///< the file offset of the window's first byte
    bool m_atEnd = false;          ///< the last refill found nothing more
    bool m_dirty = false;
    bool m_failed = false; ///< a write-back came up short
};

} // namespace io
