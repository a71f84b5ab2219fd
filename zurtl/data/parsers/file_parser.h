#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/data/parsers/parser.h>

#include <memory>

class ZuFileManager;

/// A `ZuParser` over the whole text of one file, read through a file manager when it is made. A file that cannot
/// be opened or read (or a null manager) gives a parser over the empty text, which finds no tokens; a zero byte in
/// the file ends the text there. Used by one thread at a time.
///
///     ZuFileParser parser("levels/zones.txt", manager, ZuParser::kSkipDelimiters, nullptr);
///     for (const char* token = parser.GetToken(); !parser.IsEnd(); token = parser.GetToken()) use(token);
class ZURTL_API ZuFileParser : public ZuParser {
public:
    /// Reads the file; the mode and delimiters are those of `ZuParser`. File errors are swallowed, other exceptions
    /// pass to the caller.
    ZuFileParser(const char* fileName, ZuFileManager* manager, unsigned mode, const char* delimiters);
    ZuFileParser(const ZuFileParser&) = delete;
    ZuFileParser& operator=(const ZuFileParser&) = delete;
    ~ZuFileParser();

    /// The opened file's full name; empty when it could not be read.
    [[nodiscard]] const com::zustring& GetFileName() const { return m_fileName; }
    /// True when the file was read and holds text before any zero byte.
    [[nodiscard]] bool HasText() const { return m_text && m_text[0] != '\0'; }

private:
    std::unique_ptr<char[]> m_text;
    com::zustring m_fileName;
};
