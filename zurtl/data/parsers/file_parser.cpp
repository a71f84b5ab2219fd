#include <zurtl/data/parsers/file_parser.h>

#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>

namespace {

// Reading; the extra bit is what callers of the file system pass for a whole-file read, and managers ignore it.
constexpr unsigned kWholeFileRead = 0x8000;

// Releases a file however the reading ends.
struct FileReference {
    ZuFile* file = nullptr;
    ~FileReference() {
        if (file) ZuReferenced::Release(file);
    }
};

} // namespace

ZuFileParser::ZuFileParser(const char* fileName, ZuFileManager* manager, unsigned mode, const char* delimiters)
    : ZuParser("", mode, delimiters) {
    if (!manager || !fileName) return;
    try {
        FileReference opened;
        opened.file = manager->FileOpen(ZuFileName(fileName), kWholeFileRead, nullptr);
        const std::size_t size = opened.file->FileSize();
        auto text = std::make_unique<char[]>(size + 1);
        if (size != 0) opened.file->Read(text.get(), static_cast<unsigned>(size), 1);
        text[size] = '\0';
        m_fileName = opened.file->GetFileName();
        m_text = std::move(text);
    } catch (const ZuFileException&) {
        return; // a file that cannot be read gives no tokens
    }
    ZuParser::operator=(ZuParser(m_text.get(), mode, delimiters));
}

ZuFileParser::~ZuFileParser() = default;
