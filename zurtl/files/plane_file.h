#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/file.h>

#include <cstdint>

/// The `ZuFile` of a disk file, as `ZuPlaneFileManager::FileOpen` makes it. Mode 0 reads (always as binary bytes),
/// 1 writes a new or emptied file, 8 appends; with `ZuFile::kTextMode` written line feeds become CR LF. The name
/// ignores case as the disk layer resolves it.
///
/// Every failure raises the file error that the system's error maps to (`fileNotFound`, `accessDenied`,
/// `diskFull`, ...), naming the file; a read that reaches the end early raises `endOfFile`. One thread at a time.
class ZURTL_API ZuPlaneFile : public ZuFile {
public:
    ZuPlaneFile();
    /// Opens the file; raises when it cannot.
    ZuPlaneFile(const ZuFileName& name, unsigned mode);
    /// Takes over an open descriptor; -1 raises the error that `errno` holds.
    ZuPlaneFile(int handle, const ZuFileName& name, unsigned mode);
    ~ZuPlaneFile() override;

    using ZuFile::Read;
    using ZuFile::Write;

    void Open(const ZuFileName& name, unsigned mode) override;
    /// Raises `fileCloseError` when the system reports a failure; the file is closed either way.
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return m_handle != -1; }
    unsigned Write(const void* buffer, unsigned size, unsigned count) override;
    unsigned Read(void* buffer, unsigned size, unsigned count) override;
    [[nodiscard]] bool IsEof() const override;
    [[nodiscard]] unsigned FileSize() const override;
    [[nodiscard]] unsigned Tell() const override;
    unsigned Seek(int offset, OriginTypes origin) override;

protected:
    /// Opens the file that the name and mode ask for and returns its descriptor, or -1 with `errno` set. A mode
    /// other than read, write and append raises `wrongAccessType`; a name with a drive raises `badPath`.
    static int CreateHandle(const ZuFileName& name, unsigned mode);

private:
    /// Drops what is followed of the descriptor, so that the system is asked again.
    void Forget() {
        m_position = -1;
        m_length = -1;
    }

    int m_handle = -1;
    // Where the descriptor stands and how long the file is, followed so that a write need not ask the system; -1
    // when unknown. Only a regular file that does not append gets a known length.
    std::int64_t m_position = -1;
    std::int64_t m_length = -1;
};
