#include <zurtl/files/string_file.h>

#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>

#include <cstring>
#include <utility>

ZuStringFile::ZuStringFile() { Open(com::zustring()); }

ZuStringFile::ZuStringFile(com::zustring text) { Open(std::move(text)); }

ZuStringFile::~ZuStringFile() { Close(); }

void ZuStringFile::Open(com::zustring text) {
    ZuFile::Open(ZuFileName(), ZuFileManager::kWrite | kTextMode);
    m_text = std::move(text);
    m_position = 0;
    m_open = true;
}

unsigned ZuStringFile::Read(void* buffer, unsigned size, unsigned count) {
    if (!m_open) throw readError();
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
    if (bytes == 0) return 0;
    if (TakeLookAhead(buffer, bytes)) return 1;
    if (m_position + bytes > m_text.length()) throw endOfFile();
    std::memcpy(buffer, m_text.data() + m_position, bytes);
    m_position += static_cast<unsigned>(bytes);
    return static_cast<unsigned>(bytes);
}

unsigned ZuStringFile::Write(const void* buffer, unsigned size, unsigned count) {
    if (!m_open) throw writeError();
    unsigned bytes = 0;
    if (!ByteCount(size, count, bytes)) throw writeError();
    if (bytes == 0) return 0;
    const char* text = static_cast<const char*>(buffer);
    if (!IsBinary() && count == 1) {
        // Text mode: each line feed of a block goes out as CR LF.
        const char* run = text;
        const char* const end = text + bytes;
        for (const char* c = text; c != end; ++c) {
            if (*c != '\n') continue;
            m_text.append(run, static_cast<unsigned>(c - run));
            m_text.append("\r\n", 2);
            run = c + 1;
        }
        m_text.append(run, static_cast<unsigned>(end - run));
    } else {
        m_text.append(text, bytes);
    }
    m_position += bytes; // the carriage returns added are not counted
    return bytes;
}

unsigned ZuStringFile::Seek(int offset, OriginTypes origin) {
    if (!m_open) return 0;
    std::int64_t target = offset;
    switch (origin) {
        case kFromBegin:
            break;
        case kFromCurrent:
            target += m_position;
            break;
        case kFromEnd:
            target += m_text.length();
            break;
        default:
            throw badSeek();
    }
    if (target < 0 || target > m_text.length()) throw badSeek();
    m_position = static_cast<unsigned>(target);
    return m_position;
}
