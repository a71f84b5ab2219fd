#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file.h>

#include <memory>

class ZuFileManager;

namespace rtl {

/// Reads a `ZuFile` ahead in one large window, so that byte-by-byte parsers do not call the file for every
/// character; it never writes. The end of the file shows as the `endOfFile` that a refill raises when nothing is
/// left, after which the reader is still usable and a seek can move it back into the file.
///
///     rtl::FileBufferizator reader("level1.chk", manager, 100000);
///     char magic[4];
///     reader.Read(magic, 1, sizeof magic);
///
/// Parsers may take bytes between `GetCursor()` and `GetEnd()` themselves and call `FillBuffer` when they run out.
/// A file that the reader opened is released with it; a file handed to it stays the caller's. One thread at a time.
class ZURTL_API FileBufferizator {
public:
    /// Opens `name` for reading through `manager` and fills the first window (an empty file raises `endOfFile`).
    FileBufferizator(const com::zustring& name, ZuFileManager* manager, int size);
    /// Reads an open file from its current position.
    FileBufferizator(ZuFile* file, int size);
    ~FileBufferizator();
    FileBufferizator(const FileBufferizator&) = delete;
    FileBufferizator& operator=(const FileBufferizator&) = delete;

    /// Copies size × count bytes and returns that product (0 when it is below 1); raises `endOfFile` when the file
    /// runs out.
    int Read(void* destination, int size, int count);
    /// Two bytes, the first as the low byte.
    std::uint16_t GetWord();
    /// Moves from the beginning, the current position or the end. A small move within the window only moves the
    /// cursor and returns the offset; otherwise the file's new position.
    int Seek(int offset, ZuFile::OriginTypes origin);
    /// The file position of the cursor.
    [[nodiscard]] int Tell() const { return m_position - m_filled + static_cast<int>(m_cursor - m_window.get()); }
    [[nodiscard]] com::zustring GetName() const { return m_file->GetFileName(); }
    [[nodiscard]] bool IsBinary() const { return m_file->IsBinary(); }

    /// Refills the window from the file's position; raises `endOfFile` when nothing is left.
    void FillBuffer();
    [[nodiscard]] const char* GetCursor() const { return m_cursor; }
    [[nodiscard]] const char* GetEnd() const { return m_end; }
    void SetCursor(const char* cursor) { m_cursor = cursor; }

private:
    void Start(int size);

    ZuFile* m_file = nullptr;
    int m_size = 0;     ///< the file's size when the reader was made
    int m_left = 0;     ///< bytes after the window's data
    int m_position = 0; ///< the file position after the window's data
    int m_filled = 0;   ///< bytes of data in the window
    bool m_ownsFile = false;
    int m_capacity = 0;
    std::unique_ptr<char[]> m_window;
    const char* m_end = nullptr;
    const char* m_cursor = nullptr;
};

} // namespace rtl
