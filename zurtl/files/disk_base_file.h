#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/streams/base_file.h>
#include <zurtl/files/streams/file_open_struct.h>

#include <cstdint>

/// The `io::BaseFile` of a disk file, as `ZuPlaneFileManager::CreateBaseFile` makes it for buffers and streams.
/// The request's mode reads (1) and writes (2); its disposition says what happens to a file that exists or does not
/// (see `io::FileCreationDisp_t`; 0 opens an existing file, creates one when writing and empties it with the truncate
/// bit 0x10). Sharing, attribute and caching bits of the flags are accepted and change nothing.
///
/// Only opening raises (the file error that the system's error maps to); reads and writes report short counts, so
/// the layers above decide what a short count means. One thread at a time.
class ZURTL_API PlaneFile2 : public io::BaseFile {
public:
    explicit PlaneFile2(const io::FileOpenStruct* request);
    /// Takes over an open descriptor; -1 raises the error that `errno` holds.
    PlaneFile2(int handle, const io::FileOpenStruct* request);
    ~PlaneFile2() override;

    unsigned Read(void* buffer, unsigned size) override;
    unsigned Write(const void* buffer, unsigned size) override;
    unsigned Seek(int offset, int origin) override;
    [[nodiscard]] unsigned Tell() override;
    [[nodiscard]] unsigned GetSize() override;

private:
    int m_handle = -1;
    com::zustring m_name;
    /// Where the descriptor stands and how long the file is, followed through every call so that a buffer's
    /// write-backs and seeks to where the file already is cost no extra calls; -1 when unknown: after a failure,
    /// until the next write asks again, and always for a device, whose position is its own affair.
    std::int64_t m_position = -1;
    std::int64_t m_length = -1;
};
