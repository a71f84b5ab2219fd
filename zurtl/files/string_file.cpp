#include <zurtl/files/string_file.h>

#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>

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
    return ReadFromMemory(buffer, size, count, m_text.data(), m_text.length(), m_position);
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
    m_position = SeekWithin(offset, origin, m_position, m_text.length());
    return m_position;
}
