#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file.h>

/// A `ZuFile` whose content is a string in memory: text for any reader that takes a file, or a place to collect
/// what a writer produces. Writing always appends at the end; reading and seeking move a position within the text.
/// The file is in text mode: a block written with a count of 1 gets a carriage return before each line feed.
///
///     ZuStringFile file("alpha beta");
///     com::zustring word;
///     file.Read(word, " ");       // "alpha"
///     file.GetText();              // shares the text
///
/// Raises `readError` or `writeError` when closed, `endOfFile` for a read past the end, `badSeek` for a seek outside
/// the text. One thread at a time.
class ZURTL_API ZuStringFile : public ZuFile {
public:
    ZuStringFile();
    explicit ZuStringFile(com::zustring text);
    ~ZuStringFile() override;

    using ZuFile::Read;
    using ZuFile::Write;

    void Close() override { m_open = false; }
    [[nodiscard]] bool IsOpen() const override { return m_open; }
    unsigned Write(const void* buffer, unsigned size, unsigned count) override;
    unsigned Read(void* buffer, unsigned size, unsigned count) override;
    [[nodiscard]] bool IsEof() const override { return m_open && m_position >= m_text.length(); }
    [[nodiscard]] unsigned FileSize() const override { return m_open ? m_text.length() : 0; }
    [[nodiscard]] unsigned Tell() const override { return m_open ? m_position : 0; }
    unsigned Seek(int offset, OriginTypes origin) override;
    /// Starts over with `text` (shared), at position 0, open for writing in text mode.
    virtual void Open(com::zustring text);

    /// The text; it stays after closing.
    [[nodiscard]] com::zustring GetText() const { return m_text; }

protected:
    // The file's own opening stays beside this one, for kinds built on it.
    using ZuFile::Open;

private:
    bool m_open = false;
    com::zustring m_text;
    unsigned m_position = 0;
};
