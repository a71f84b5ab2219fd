#pragma once

#include <zurtl/core/export.h>

#include <string>

/// Splits a terminated text into tokens: words, runs of delimiter characters, or double-quoted strings, with
/// comments ("#", "//", "/* */") and blanks skipped and line feeds counted. The mode flags below change what is
/// skipped and what is ordinary.
///
///     ZuParser parser("seta name \"a b\" # note", ZuParser::kSkipDelimiters, " ");
///     for (const char* token = parser.GetToken(); !parser.IsEnd(); token = parser.GetToken()) use(token);
///     // "seta", "name", "a b"
///
/// The text belongs to the caller and must stay valid and terminated while the parser is used; the parser never
/// reads past its terminator, whatever the text holds. Used by one thread at a time.
class ZURTL_API ZuParser {
public:
    /// Mode flags; a mode is their sum.
    /// Delimiter characters separate tokens and are skipped; without it a run of them is a token of its own.
    static constexpr unsigned kSkipDelimiters = 1;
    /// '#' is an ordinary character, not the start of a comment.
    static constexpr unsigned kNoHashComments = 2;
    /// '/' is always an ordinary character: no "//" or "/*" comments.
    static constexpr unsigned kNoSlashComments = 4;
    /// Characters below 33 are ordinary: blanks are not skipped and control characters are not delimiters.
    static constexpr unsigned kControlsAreOrdinary = 8;
    /// Without kSkipDelimiters: each delimiter character is a token by itself.
    static constexpr unsigned kSingleDelimiters = 16;
    /// A backslash inside a quoted string is an ordinary character rather than an escape.
    static constexpr unsigned kNoEscapes = 32;

    /// At most this many delimiter characters are kept.
    static constexpr unsigned kMaxDelimiters = 15;

    /// Parses the empty text, skipping delimiters and with '#' ordinary.
    ZuParser() : ZuParser("", kSkipDelimiters | kNoHashComments, " ") {}
    /// Null delimiters stand for " "; a null text for the empty one.
    ZuParser(const char* text, unsigned mode, const char* delimiters);

    /// The next token, valid until the next call that changes the token; "" at the end of the text (and for an
    /// empty quoted string, which `IsEnd` tells apart).
    const char* GetToken();
    /// Makes the next `GetToken` return the current token again, or a copy of `token` when it is not null.
    void PushBack(const char* token);
    /// Consumes the rest of the line, its line feed included; nothing when the last token ended the line.
    void SkipLineTail();
    /// True when the text is used up and the current token is empty.
    [[nodiscard]] bool IsEnd() const noexcept { return atEnd_ && token_.empty(); }
    /// The line where reading stands: 1 plus the line feeds consumed. A token stops before the line feed that ends
    /// its line, so after a token this is the token's line.
    [[nodiscard]] unsigned Line() const noexcept { return line_; }
    /// True when `token` is exactly one delimiter character.
    [[nodiscard]] bool IsTokenDelimeter(const char* token) const noexcept;
    /// Take effect from the next character read; at most `kMaxDelimiters` are kept, null stands for " ".
    void SetDelims(const char* delimiters) noexcept;
    void SetMode(unsigned mode) noexcept { mode_ = mode; }

private:
    char Read() noexcept;
    [[nodiscard]] char Peek() const noexcept { return *position_; }
    [[nodiscard]] bool IsDelimiter(char c) const noexcept;
    [[nodiscard]] bool IsBlank(char c) const noexcept;
    /// Consumes what `c` begins when it is a comment, a skipped delimiter or a blank; false when it is none.
    bool Skip(char c) noexcept;
    bool SkipComment(char c) noexcept;
    void ReadQuoted();
    void ReadPlain(char c);

    unsigned line_ = 1;
    unsigned mode_;
    const char* position_;
    bool atEnd_ = false;
    bool atLineEnd_ = false;
    bool pushedBack_ = false;
    std::string token_;
    char delimiters_[kMaxDelimiters + 1];
};
