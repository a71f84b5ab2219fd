#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/resource.h>
#include <zurtl/files/cache/cached_file_pool.h>
#include <zurtl/files/plane_file.h>
#include <zurtl/files/streams/base_file.h>

namespace rtl {

/// A preloaded file opened for reading as a `ZuFile`, as the pack file manager's `FileOpen` makes it. It holds the
/// data, so a file purged from the pool stays readable while it is open. A read past the end copies what there is
/// and raises `endOfFile`; writing raises `writeError`. A seek clamps the position to the file's end (offsets are
/// taken as unsigned, so a target before the start also lands at the end). One thread at a time.
class ZURTL_API CachedFile : public ZuPlaneFile {
public:
    /// Opens under the data's name with `mode`; nothing is opened on disk.
    CachedFile(const fpp<CachedFileData>& data, unsigned mode);
    ~CachedFile() override;

    using ZuFile::Read;
    using ZuFile::Write;

    void Open(const ZuFileName& name, unsigned mode) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return !m_data.empty(); }
    unsigned Write(const void* buffer, unsigned size, unsigned count) override;
    unsigned Read(void* buffer, unsigned size, unsigned count) override;
    [[nodiscard]] bool IsEof() const override { return m_position == Size(); }
    [[nodiscard]] unsigned FileSize() const override { return Size(); }
    [[nodiscard]] unsigned Tell() const override { return m_position; }
    /// The new position; `badSeek` for an unknown origin.
    unsigned Seek(int offset, OriginTypes origin) override;

private:
    [[nodiscard]] unsigned Size() const { return m_data.empty() ? 0 : m_data->GetSize(); }

    fpp<CachedFileData> m_data;
    unsigned m_position = 0;
};

/// A preloaded file as an `io::BaseFile`, as the pack file manager's `CreateBaseFile` makes it for buffers and
/// streams. Reads give fewer bytes at the end; writing raises `writeError`; seeks clamp as `CachedFile`'s do, and
/// an unknown origin raises `badSeek`.
class ZURTL_API CachedFile2 : public io::BaseFile {
public:
    explicit CachedFile2(const fpp<CachedFileData>& data);
    ~CachedFile2() override;

    unsigned Read(void* buffer, unsigned size) override;
    unsigned Write(const void* buffer, unsigned size) override;
    unsigned Seek(int offset, int origin) override;
    [[nodiscard]] unsigned Tell() override { return m_position; }
    [[nodiscard]] unsigned GetSize() override { return m_data.empty() ? 0 : m_data->GetSize(); }

private:
    fpp<CachedFileData> m_data;
    unsigned m_position = 0;
};

} // namespace rtl
