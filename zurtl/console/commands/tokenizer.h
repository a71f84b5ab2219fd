#pragma once

#include <zurtl/core/export.h>

/// Splits one command line into its words, as console command handlers read their arguments: words separated by
/// blanks, double-quoted words without their quotes and with backslash escapes resolved, "//" and "/*" comments
/// dropped. At most `kMaxTokens` words are kept, in `kBufferSize` bytes; a word that does not fit is cut and is the
/// last one kept. A missing word reads as "".
///
///     const ZuTokenizer tokens("set name \"two words\"");
///     tokens.Argc();   // 3
///     tokens[2];       // "two words"
///     tokens[7];       // ""
class ZURTL_API ZuTokenizer {
public:
    static constexpr int kMaxTokens = 40;
    static constexpr int kBufferSize = 513;

    ZuTokenizer() = default;
    /// The same as `Restart` with the text.
    explicit ZuTokenizer(const char* text) { Restart(text); }
    ZuTokenizer(const ZuTokenizer&) = delete;
    ZuTokenizer& operator=(const ZuTokenizer&) = delete;

    /// Fills the tokenizer anew from the text; null counts as the empty text.
    void Restart(const char* text);

    [[nodiscard]] int Argc() const { return m_argc; }
    /// The word at that index, or "" past the last one.
    [[nodiscard]] const char* operator[](unsigned index) const;

private:
    int m_argc = 0;
    char m_buffer[kBufferSize] = {};
    char* m_argv[kMaxTokens] = {};
};
