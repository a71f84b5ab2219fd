#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/streams/file_open_struct.h>

#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>

namespace io {

class RawBuffer;

template <typename CharT>
class basic_filebuf;

/// A standard stream buffer over any file a `ZuFileManager` can open (disk, zip entry, preloaded), through one
/// `io::RawBuffer` whose window is itself the get and the put area, so that stream reads and writes copy no bytes
/// between buffers.
///
/// A closed buffer delivers the end of the file and takes nothing. A write-back that the file takes only in part
/// makes `overflow` and `sync` fail, which sets the stream's bad bit. One thread at a time.
template <>
class ZURTL_API basic_filebuf<char> : public std::streambuf {
public:
    basic_filebuf();
    ~basic_filebuf() override;
    basic_filebuf(const basic_filebuf&) = delete;
    basic_filebuf& operator=(const basic_filebuf&) = delete;

    /// Opens the request's file; null when already open or when the file cannot be opened (the manager's file error
    /// is swallowed). The append and at-end bits (4, 8) start at the end of the file.
    basic_filebuf* open(const FileOpenStruct* request);
    [[nodiscard]] bool is_open() const { return m_raw != nullptr; }
    /// Writes what is pending and closes; null when it was not open or the write-back failed.
    basic_filebuf* close();

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    std::streambuf* setbuf(char_type* buffer, std::streamsize size) override;
    int sync() override;
    std::streamsize xsgetn(char_type* destination, std::streamsize count) override;

private:
    /// Gives the put area's bytes to the raw buffer.
    void HandBack();
    /// Lets the raw buffer's cursor catch up with what the stream has read.
    void CatchUp();
    void ClearAreas();

    std::unique_ptr<RawBuffer> m_raw;
};

template <typename CharT>
class basic_ofstream;
template <typename CharT>
class basic_ifstream;

/// An output stream over a file created through a file manager; a stream whose file cannot be opened is failed and
/// ignores writes. The file is complete when the stream is destroyed; `close` reports whether it got everything.
///
///     io::basic_ofstream<char> out(manager, "varlist.txt", 2, 0, io::kCreateAlways);
///     out << "text" << std::endl;
template <>
class ZURTL_API basic_ofstream<char> : public std::ostream {
public:
    /// Opens with the write bit set and the read bit cleared, sharing with writers.
    basic_ofstream(ZuFileManager* manager, const com::zustring& name, unsigned mode, unsigned flags,
                   FileCreationDisp_t disposition);
    ~basic_ofstream() override;

    [[nodiscard]] bool is_open() const { return m_buffer.is_open(); }
    /// Writes what is pending and closes; sets the bad bit when the file did not take it all.
    void close();
    [[nodiscard]] basic_filebuf<char>* rdbuf() { return &m_buffer; }

private:
    basic_filebuf<char> m_buffer;
    FileOpenStruct m_request;
};

/// An input stream over a file opened through a file manager; a stream whose file cannot be opened is failed and
/// delivers nothing.
///
///     io::basic_ifstream<char> in(manager, "console.his", 0, 0, io::kDispositionFromMode);
///     for (std::string line; std::getline(in, line);) use(line);
template <>
class ZURTL_API basic_ifstream<char> : public std::istream {
public:
    /// Opens with the read bit set and the write bit cleared, sharing with readers.
    basic_ifstream(ZuFileManager* manager, const com::zustring& name, unsigned mode, unsigned flags,
                   FileCreationDisp_t disposition);
    ~basic_ifstream() override;

    [[nodiscard]] bool is_open() const { return m_buffer.is_open(); }
    void close() { m_buffer.close(); }
    [[nodiscard]] basic_filebuf<char>* rdbuf() { return &m_buffer; }

private:
    basic_filebuf<char> m_buffer;
    FileOpenStruct m_request;
};

} // namespace io
