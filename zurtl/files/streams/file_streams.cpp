/*
 * Makes the standard stream classes work on a raw buffer whose window serves directly as the get
 * or the put area. Before the raw buffer reads or seeks, `HandBack` tells it of the bytes put and
 * `CatchUp` of the bytes read, since the stream moves its own pointers without any call. Only then
 * are the areas dropped or laid out anew. One area is in use at a time: `overflow` drops the get
 * area, `underflow` the put area. The file streams own such a buffer with their request and turn
 * its failures into state bits.
 */
#include <zurtl/files/streams/file_streams.h>

#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/raw_buffer.h>

#include <algorithm>
#include <climits>

namespace io {

using traits = std::char_traits<char>;

basic_filebuf<char>::basic_filebuf() = default;

// The result is dropped here, so a caller that must know whether all bytes arrived calls `close`
// first.
basic_filebuf<char>::~basic_filebuf() { sync(); }

basic_filebuf<char>* basic_filebuf<char>::open(const FileOpenStruct* request) {
    if (m_raw) return nullptr;
    try {
        // When this throws, `m_raw` is still null and the buffer counts as closed. Exceptions
        // other than file errors pass on.
        m_raw = std::make_unique<RawBuffer>(request);
    } catch (const ZuFileException&) { return nullptr; }
    ClearAreas();
    if (request->mode & (StreamModes::kAppend | StreamModes::kAtEnd))
        seekoff(0, std::ios_base::end, std::ios_base::in | std::ios_base::out);
    return this;
}

basic_filebuf<char>* basic_filebuf<char>::close() {
    if (!m_raw) return nullptr;
    // Pending bytes must go out before the raw buffer is destroyed. The areas point into its
    // window and are cleared with it, even when the write-back failed.
    const bool written = sync() == 0;
    m_raw.reset();
    ClearAreas();
    return written ? this : nullptr;
}

void basic_filebuf<char>::ClearAreas() {
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

// Bytes between `pbase` and `pptr` are new. The end of the valid bytes moves only when the put
// pointer has passed it: with 10 valid bytes, a put pointer at 4 leaves the end at 10, one at 12
// moves it to 12.
void basic_filebuf<char>::HandBack() {
    if (!pbase()) return;
    char* const put = pptr();
    if (put != pbase()) {
        if (put > m_raw->End()) m_raw->SetEnd(put);
        m_raw->MarkDirty();
    }
    m_raw->SetCursor(put);
    // With `pbase` moved up to the put pointer, a second call finds nothing new and does not move
    // the end again.
    setp(put, epptr()); // what follows is new again
}

// Must run while the get area is still set. After writing there is none, and the cursor that
// `HandBack` set stands.
void basic_filebuf<char>::CatchUp() {
    if (gptr()) m_raw->SetCursor(gptr());
}

basic_filebuf<char>::int_type basic_filebuf<char>::overflow(int_type c) {
    if (!m_raw) return traits::eof();
    HandBack();
    // An end-of-file argument carries no character: it only asks for the pending bytes to be
    // written.
    if (traits::eq_int_type(c, traits::eof())) return m_raw->Sync() ? traits::not_eof(c) : traits::eof();
    if (m_raw->Put(c) == -1) return traits::eof();
    setg(nullptr, nullptr, nullptr);
    // The raw buffer took this one byte itself. The following ones go straight into the window,
    // without a call, until its limit is reached.
    setp(m_raw->Cursor(), m_raw->Limit());
    return c;
}

basic_filebuf<char>::int_type basic_filebuf<char>::underflow() {
    if (!m_raw) return traits::eof();
    HandBack();
    setp(nullptr, nullptr);
    CatchUp();
    if (m_raw->Cursor() == m_raw->End()) m_raw->Update();
    // The first `Update` may leave nothing to read while there is still room before the limit; it
    // is then asked once more before the end of the file is reported.
    if (m_raw->Cursor() == m_raw->End() && m_raw->Cursor() != m_raw->Limit()) m_raw->Update();
    if (m_raw->Cursor() == m_raw->End()) {
        // The area is empty ahead but reaches back to the window's start, so bytes already read
        // there can still be put back.
        setg(m_raw->Start(), m_raw->Cursor(), m_raw->Cursor());
        return traits::eof();
    }
    setg(m_raw->Start(), m_raw->Cursor(), m_raw->End());
    return traits::to_int_type(*m_raw->Cursor());
}

std::streamsize basic_filebuf<char>::xsgetn(char_type* destination, std::streamsize count) {
    if (!m_raw || count <= 0) return 0;
    HandBack();
    setp(nullptr, nullptr);
    CatchUp();
    std::streamsize done = 0;
    while (done < count) {
        // The raw buffer counts in 32 bits, so a larger request goes in parts: 5368709120 bytes
        // are asked for as 4294967295 and then 1073741825.
        const unsigned ask = static_cast<unsigned>(std::min<std::streamsize>(count - done, UINT_MAX));
        const unsigned got = m_raw->Read(destination + done, ask);
        done += got;
        if (got < ask) break;
    }
    // The read moved the cursor, so the get area is laid out again from it; the old pointers no
    // longer hold.
    setg(m_raw->Start(), m_raw->Cursor(), m_raw->End());
    return done;
}

basic_filebuf<char>::int_type basic_filebuf<char>::pbackfail(int_type c) {
    if (!m_raw) return traits::eof();
    HandBack();
    CatchUp();
    ClearAreas();
    const bool keep = traits::eq_int_type(c, traits::eof());
    // -1 steps back and keeps the byte that is there, any other value puts `c` in its place. The
    // areas stay empty, so the next read comes through `underflow` and starts at the new cursor.
    if (m_raw->PutBack(keep ? -1 : c) == -1) return traits::eof();
    return traits::not_eof(c);
}

// The library asks only when the get area is used up, so the answer is then 0: nothing known to be
// ready, which is not the -1 of a file at its end.
std::streamsize basic_filebuf<char>::showmanyc() { return gptr() ? egptr() - gptr() : 0; }

basic_filebuf<char>::pos_type basic_filebuf<char>::seekoff(off_type offset, std::ios_base::seekdir way,
                                                           std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if (!m_raw) return failed;
    // Asking for the output position, as `tellp` does, therefore also writes pending bytes, and
    // fails when they cannot be written.
    if (which & std::ios_base::out) {
        if (sync() != 0) return failed;
    } else {
        HandBack();
    }
    // The cursor must be true before the areas go: a move relative to the current position counts
    // from it.
    CatchUp();
    ClearAreas();
    // Asking where we are needs no move: the window stays and the next read goes on from it.
    if (offset == 0 && way == std::ios_base::cur) return pos_type(m_raw->Position());
    // The raw buffer's `Seek` takes an `int`; an offset such as 3000000000 is refused rather than
    // cut, and the cursor stays where it was.
    if (offset < INT_MIN || offset > INT_MAX) return failed;
    const int origin = way == std::ios_base::beg ? 0 : way == std::ios_base::cur ? 1 : 2;
    const unsigned reached = m_raw->Seek(static_cast<int>(offset), origin);
    return reached == RawBuffer::kFailed ? failed : pos_type(reached);
}

basic_filebuf<char>::pos_type basic_filebuf<char>::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

// The window belongs to the raw buffer, so memory offered by the caller is not used.
std::streambuf* basic_filebuf<char>::setbuf(char_type*, std::streamsize) { return this; }

int basic_filebuf<char>::sync() {
    // A closed buffer has nothing to write, which counts as success.
    if (!m_raw) return 0;
    HandBack();
    return m_raw->Sync() ? 0 : -1;
}

namespace {

FileOpenStruct Request(ZuFileManager* manager, const com::zustring& name, unsigned mode, unsigned flags,
                       FileCreationDisp_t disposition) {
    return FileOpenStruct{manager, name, mode, flags, disposition};
}

} // namespace

// The direction is forced whatever the caller passes: modes 0 and 3 both become 2.
basic_ofstream<char>::basic_ofstream(ZuFileManager* manager, const com::zustring& name, unsigned mode, unsigned flags,
                                     FileCreationDisp_t disposition)
    : std::ostream(nullptr), m_request(Request(manager, name, (mode | StreamModes::kWrite) & ~StreamModes::kRead,
                                               flags | kShareWrite, disposition)) {
    // The base class is constructed before `m_buffer`, so it starts without a buffer. `init`
    // attaches it and clears the bad bit that a null buffer sets.
    init(&m_buffer);
    if (!m_buffer.open(&m_request)) setstate(std::ios_base::failbit);
}

basic_ofstream<char>::~basic_ofstream() = default;

void basic_ofstream<char>::close() {
    // Has to be asked first, as the buffer is closed afterwards in either case. It tells a failed
    // write-back (bad bit) from a stream that was not open (fail bit).
    const bool wasOpen = m_buffer.is_open();
    if (!m_buffer.close()) setstate(wasOpen ? std::ios_base::badbit : std::ios_base::failbit);
}

// Mirrors the output stream: modes 0 and 3 both become 1.
basic_ifstream<char>::basic_ifstream(ZuFileManager* manager, const com::zustring& name, unsigned mode, unsigned flags,
                                     FileCreationDisp_t disposition)
    : std::istream(nullptr), m_request(Request(manager, name, (mode | StreamModes::kRead) & ~StreamModes::kWrite,
                                               flags | kShareRead, disposition)) {
    init(&m_buffer);
    if (!m_buffer.open(&m_request)) setstate(std::ios_base::failbit);
}

basic_ifstream<char>::~basic_ifstream() = default;

} // namespace io
