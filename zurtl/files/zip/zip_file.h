#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/plane_file.h>
#include <zurtl/files/streams/base_file.h>
#include <zurtl/files/streams/file_open_struct.h>
#include <zurtl/files/zip/zip_packs.h>

#include <memory>

class ZipEntryReader;

/// A zip entry opened for reading as a `ZuFile`, as the pack file manager's `FileOpen` makes it. It reads like the
/// same file on disk: a read that reaches the end early raises `endOfFile` with the bytes that there were in the
/// buffer, and one that meets damage (bytes that fail their CRC, data that ends before the entry's size) raises
/// `readError`. Writing raises
/// `writeError`. `Seek` gives 0 on success and 0xFFFFFFFF on failure (not the new position), as its callers test
/// it. The packs must outlive the file. One thread at a time.
class ZURTL_API ZuZipFile : public ZuPlaneFile {
public:
    /// Opens the entry; `wrongAccessType` for any mode but reading, `fileNotFound` when it cannot be opened.
    ZuZipFile(const ZuFileName& name, unsigned mode, ZuZipPacks* packs);
    /// The same for the entry that the packs' `Locate` found for the name, which is not looked up again.
    ZuZipFile(const ZuFileName& name, unsigned mode, ZuZipPacks* packs, const ZuZipPacks::Held& held);
    ~ZuZipFile() override;

    using ZuFile::Read;
    using ZuFile::Write;

    void Open(const ZuFileName& name, unsigned mode) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return m_reader != nullptr; }
    unsigned Write(const void* buffer, unsigned size, unsigned count) override;
    unsigned Read(void* buffer, unsigned size, unsigned count) override;
    [[nodiscard]] bool IsEof() const override;
    [[nodiscard]] unsigned FileSize() const override;
    [[nodiscard]] unsigned Tell() const override;
    unsigned Seek(int offset, OriginTypes origin) override;

private:
    void OpenEntry(const ZuFileName& name, unsigned mode, const ZuZipPacks::Held* held);

    ZuZipPacks* m_packs;
    std::unique_ptr<ZipEntryReader> m_reader;
};

/// A zip entry opened as an `io::BaseFile`, as the pack file manager's `CreateBaseFile` makes it for buffers and
/// streams. Reads come up short only at the end of the entry; one that meets damage (bytes that fail their CRC, data
/// that ends before the entry's size) raises `readError` with the entry's name, so that a damaged entry never reads
/// as a shorter one. It takes no writes. The packs must outlive the file. One thread at a time.
class ZURTL_API ZipFile2 : public io::BaseFile {
public:
    /// Opens the request's entry; `wrongAccessType` for a request that writes, appends or truncates,
    /// `fileNotFound` when it cannot be opened.
    ZipFile2(const io::FileOpenStruct* request, ZuZipPacks* packs);
    ~ZipFile2() override;

    unsigned Read(void* buffer, unsigned size) override;
    /// Takes nothing: 0.
    unsigned Write(const void* buffer, unsigned size) override;
    /// The position afterwards, or `kSeekFailed` for an unknown origin.
    unsigned Seek(int offset, int origin) override;
    [[nodiscard]] unsigned Tell() override;
    [[nodiscard]] unsigned GetSize() override;

private:
    ZuFileName m_name;
    std::unique_ptr<ZipEntryReader> m_reader;
};
