/*
 * Buffered file streams: a stream copies between the caller's memory and its buffer's window, and
 * asks the buffer to refill or write out that window when it runs out. While reading, the file
 * stands at the end of the window's data; while writing, it stands at the window's first byte. The
 * buffer reports shortfalls as counts or false, and the stream turns them into state bits and
 * exceptions. Bytes still pending at the end are written on closing, where only FileStream::Close
 * reports a failure.
 */
#include <zurtl/files/streams/stream.h>

#include <zurtl/core/life_cycle.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/streams/base_file.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace io {

StreamBuffer::~StreamBuffer() = default;

FileBuffer::FileBuffer() {
    m_start = m_end = m_cursor = m_bytes;
    // The threshold test is "at least", so a request of exactly 0xFFFFFFFF bytes still goes to the
    // bulk calls, moves nothing and ends as a shortfall.
    m_bulkThreshold = kNever;
}

FileBuffer::~FileBuffer() { Close(); }

void FileBuffer::Open(const FileOpenStruct& request) {
    // Closing first leaves m_file null if the manager throws, so the destructor then has nothing
    // to delete.
    Close();
    m_file = request.manager->CreateBaseFile(&request);
    m_size = m_file->GetSize();
    m_writing = (request.mode & StreamModes::kWrite) != 0;
    m_windowPosition = m_file->Tell();
    m_cursor = m_start;
    // For writing, the end marks the window's capacity; for reading, it marks the data held, so an
    // empty window makes the first read refill.
    m_end = m_writing ? m_start + kWindow : m_start;
}

bool FileBuffer::WritePending() {
    m_windowPosition = m_file->Tell();
    const unsigned pending = static_cast<unsigned>(m_cursor - m_start);
    const unsigned written = pending ? m_file->Write(m_start, pending) : 0;
    // The window now starts where the written bytes end, so that positions stay true.
    m_windowPosition += written;
    m_cursor = m_start;
    return written == pending;
}

bool FileBuffer::Close() {
    if (!m_file) return true;
    const bool written = !m_writing || WritePending();
    delete m_file;
    m_file = nullptr;
    m_cursor = m_end = m_start;
    return written;
}

void FileBuffer::OnUnderflow() {
    // The offset must be taken before the read moves the file. At the end of the file, cursor and
    // end coincide, which LongRead takes as no more data.
    m_windowPosition = m_file->Tell();
    const unsigned got = m_file->Read(m_start, kWindow);
    m_cursor = m_start;
    m_end = m_start + got;
}

bool FileBuffer::OnOverflow() { return WritePending(); }

unsigned FileBuffer::BulkRead(void*, unsigned) { return 0; }

unsigned FileBuffer::BulkWrite(const void*, unsigned) { return 0; }

void FileBuffer::EmptyWindow() {
    m_cursor = m_start;
    if (!m_writing) m_end = m_start;
}

unsigned FileBuffer::SetPos(unsigned position) {
    // Pending bytes belong at the old position, so they go out before the file moves.
    if (m_writing && !WritePending()) return kFailed;
    const unsigned reached = position <= INT_MAX ? m_file->Seek(static_cast<int>(position), 0) : BaseFile::kSeekFailed;
    if (reached == BaseFile::kSeekFailed) return reached;
    m_windowPosition = reached;
    EmptyWindow();
    return reached;
}

unsigned FileBuffer::SeekForward(unsigned size) {
    if (!m_writing && size < static_cast<unsigned>(m_end - m_cursor)) {
        m_cursor += size;
        return Position();
    }
    // The file stands at the end of the window's data: what is left of the window is skipped first.
    if (m_writing && !WritePending()) return kFailed;
    // With 96 bytes left in a reading window, skipping 200 moves the file by only 104.
    const unsigned skip = m_writing ? size : size - static_cast<unsigned>(m_end - m_cursor);
    const unsigned reached = skip <= INT_MAX ? m_file->Seek(static_cast<int>(skip), 1) : BaseFile::kSeekFailed;
    if (reached == BaseFile::kSeekFailed) return reached;
    m_windowPosition = reached;
    EmptyWindow();
    return Position();
}

Stream::~Stream() { delete m_buffer; }

template <typename Error>
void Stream::Fail(const char* message) {
    m_state |= kError;
    if (m_state & kQuiet) return;
    com::zustring text = m_request.name + " - " + message;
    if (m_buffer) text += com::fmt(" (current position = 0x%x)", m_buffer->Position());
    throw Error(text);
}

// Reading 10 bytes from a 6-byte file takes 0, refills, takes 6, refills with nothing and stops: 6
// is returned if quiet, otherwise readError names position 0x6. Without a buffer, any nonzero size
// falls short.
unsigned Stream::LongRead(void* destination, unsigned size) {
    unsigned done = 0;
    if (m_buffer && size >= m_buffer->m_bulkThreshold) {
        done = m_buffer->BulkRead(destination, size);
    } else if (m_buffer) {
        char* out = static_cast<char*>(destination);
        for (;;) {
            const unsigned take = std::min(size - done, static_cast<unsigned>(m_buffer->m_end - m_buffer->m_cursor));
            std::memcpy(out + done, m_buffer->m_cursor, take);
            m_buffer->m_cursor += take;
            done += take;
            if (done == size) break;
            m_buffer->OnUnderflow();
            if (m_buffer->m_cursor == m_buffer->m_end) break;
        }
    }
    if (done != size) Fail<readError>("amount of read bytes not equal to requested");
    return done;
}

unsigned Stream::LongWrite(const void* source, unsigned size) {
    unsigned done = 0;
    bool written = true;
    if (m_buffer && size >= m_buffer->m_bulkThreshold) {
        done = m_buffer->BulkWrite(source, size);
    } else if (m_buffer) {
        const char* in = static_cast<const char*>(source);
        for (;;) {
            const unsigned take = std::min(size - done, static_cast<unsigned>(m_buffer->m_end - m_buffer->m_cursor));
            std::memcpy(m_buffer->m_cursor, in + done, take);
            m_buffer->m_cursor += take;
            done += take;
            // Tested before the overflow call, so a write that exactly fills the window leaves it
            // pending until the next write, move or close.
            if (done == size) break;
            if (!m_buffer->OnOverflow()) {
                written = false;
                break;
            }
        }
    }
    if (done != size || !written) Fail<writeError>("amount of written bytes not equal to requested");
    return done;
}

namespace {

ZuFileManager* DiskManager() {
    static ZuPlaneFileManager* disk = new ZuPlaneFileManager; // kept until the process ends
    return disk;
}

} // namespace

FileStream::~FileStream() = default;

void FileStream::Close() {
    auto* buffer = static_cast<FileBuffer*>(m_buffer);
    const bool written = !buffer || buffer->Close();
    // The error text needs the name after the request is reset. State and members are settled
    // before the throw, so a caller that catches it holds a closed stream.
    const com::zustring name = m_request.name;
    delete m_buffer;
    m_buffer = nullptr;
    m_request = FileOpenStruct();
    m_state = (m_state & kQuiet) | (written ? 0 : kError);
    if (!written && !(m_state & kQuiet)) throw writeError(name + " - amount of written bytes not equal to requested");
}

void FileStream::Open(const FileOpenStruct& request) {
    delete m_buffer; // a failure to write the previous file's rest is its owner's to see with Close
    m_buffer = nullptr;
    m_state &= kQuiet;
    m_request = request;
    const bool writeOnly = (request.mode & kWrite) && !(request.mode & kRead);
    // A request for both reading and writing is opened for reading.
    m_request.mode = writeOnly ? kWrite | kTruncate : kRead;
    if (writeOnly) m_request.disposition = kCreateAlways;

    auto* buffer = new FileBuffer;
    try {
        buffer->Open(m_request);
    } catch (const ZuException&) {
        delete buffer;
        m_state |= kUnusable | kError;
        if (m_state & kQuiet) return;
        throw;
    }
    m_buffer = buffer;
    m_state |= kOpen;
}

void FileStream::Open(const com::zustring& name, OpenMode_t mode, unsigned flags, FileCreationDisp_t disposition) {
    ZuFileManager* manager = rtl::g_pFileManager ? rtl::g_pFileManager : DiskManager();
    // Here reading and writing combined opens for writing, unlike in the other overload.
    Open(FileOpenStruct{manager, name, mode == kRead ? kRead : kWrite, flags, disposition});
}

} // namespace io
