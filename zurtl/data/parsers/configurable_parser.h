#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

/// Splits a terminated text into tokens of five kinds, all chosen by the caller: plain text, line comments, block
/// comments, runs of single-character ("simple") delimiters and multi-character ("complex") delimiters. Each kind is
/// either returned as tokens or skipped (`SetMode`); each token carries its kind, its text and where it lies.
///
///     ZuParser2 parser;
///     parser.SetLineComment("//");
///     parser.SetLineEnd("\n");
///     parser.SetSimpleDelimeters(" ,");
///     parser.SetComplexDelimeter({{"==", 1}, {"=", 2}});
///     parser.SetMode(ZuParser2::kSkipSimple);
///     parser.SetData("a == b // c\n");
///     for (auto* token = parser.GetToken(); token->type != ZuParser2::Token::kEnd; token = parser.GetToken()) ...
///     // "a" (text), "==" (complex), "b" (text), "// c\n" (line comment)
///
/// Settings are fixed while a text is set: they take effect only after `ClearSettings`. The text belongs to the caller
/// and must stay valid and terminated while tokens are read; the parser never reads past its terminator. Markers and
/// delimiters match byte for byte, case-sensitively. Copies are independent (the current token is duplicated) and
/// read the same caller's text. One thread at a time.
class ZURTL_API ZuParser2 {
public:
    /// One token: valid until the next `GetToken`.
    struct Token {
        enum TokenType : std::int32_t {
            kEnd = 0,
            kText = 1,
            kLineComment = 2,
            kBlockComment = 3,
            kSimpleDelimiters = 4,
            kComplexDelimiters = 5,
        };

        TokenType type = kEnd;
        /// The token's characters; comments include their markers.
        std::string text;
        /// The caller's identifier of the complex delimiter, when the token is exactly one of them under
        /// `kOneComplexPerToken`; 0 otherwise.
        std::uint32_t id = 0;
        /// Where the token lies: the start of the data, its first character and the character after it.
        const char* data = nullptr;
        const char* start = nullptr;
        const char* end = nullptr;
    };

    /// A multi-character delimiter and the identifier its tokens carry.
    struct ComplexDelim {
        com::zustring text;
        std::uint32_t id = 0;
    };

    /// Mode flags; a mode is their sum. A skipped kind is consumed and never returned.
    static constexpr unsigned kSkipSimple = 0x1;
    static constexpr unsigned kSkipComplex = 0x2;
    static constexpr unsigned kSkipLineComments = 0x10;
    static constexpr unsigned kSkipBlockComments = 0x20;
    /// Of a kind that is kept, each comment or delimiter becomes a token of its own instead of joining its neighbours.
    static constexpr unsigned kOneLineCommentPerToken = 0x100;
    static constexpr unsigned kOneBlockCommentPerToken = 0x200;
    static constexpr unsigned kOneSimplePerToken = 0x400;
    static constexpr unsigned kOneComplexPerToken = 0x800;

    ZuParser2() = default;

    /// Line comments need both markers; the line end belongs to the comment.
    void SetLineComment(const com::zustring& marker);
    void SetLineEnd(const com::zustring& marker);
    /// Block comments need both markers; an unclosed one runs to the end of the data.
    void SetBlockComment(const com::zustring& opening, const com::zustring& closing);
    /// Each character of `characters` is a simple delimiter.
    void SetSimpleDelimeters(const com::zustring& characters);
    /// Replaces the complex delimiters; a longer one wins over its prefixes. Empty texts are ignored: they would match
    /// everywhere without consuming anything.
    void SetComplexDelimeter(const std::list<ComplexDelim>& delimiters);
    void SetMode(unsigned mode);
    /// Empties the markers and delimiters and drops the text, so that settings can change again. The mode stays.
    void ClearSettings();

    /// Starts reading `text` (null for none) with the settings as they are.
    void SetData(const char* text);
    /// The next token; an end token (kind 0, empty) once the text is used up.
    const Token* GetToken();
    /// Makes the next `GetToken` return the same token again, unchanged.
    void PushBack() noexcept { pushedBack_ = true; }
    /// True when no text is set or reading stands at its terminator.
    [[nodiscard]] bool IsEnd() const noexcept { return !position_ || *position_ == '\0'; }

private:
    enum Kind : int { kEnd = 0, kText, kLineComment, kBlockComment, kSimple, kComplex };

    [[nodiscard]] bool Configurable() const noexcept { return position_ == nullptr; }
    [[nodiscard]] bool IsStop(char c) const noexcept { return stops_[static_cast<unsigned char>(c)]; }
    [[nodiscard]] bool IsSimple(char c) const noexcept;
    [[nodiscard]] bool StartsWith(const char* at, const com::zustring& marker) const noexcept;
    /// The complex delimiter that starts at `at`, or null.
    [[nodiscard]] const ComplexDelim* MatchComplex(const char* at) const noexcept;
    /// The kind of what begins at `at`.
    [[nodiscard]] Kind KindAt(const char* at) const noexcept;
    [[nodiscard]] bool Skips(Kind kind) const noexcept;
    [[nodiscard]] bool OnePerToken(Kind kind) const noexcept;
    /// Whether a token of `kind` goes on with a following segment of `next`.
    [[nodiscard]] bool GoesOn(Kind kind, Kind next) const noexcept;
    /// Consumes one segment of `kind` at the position, appending it to the token when the kind is kept. Returns the
    /// number of complex delimiters it took; `first` receives the first of them.
    int ReadSegment(Kind kind, const ComplexDelim** first);
    /// Passes one comment or more, each from `opening` through `closing` or to the end of the data.
    void PassComments(Kind kind, const com::zustring& opening, const com::zustring& closing) noexcept;
    void BuildStops();
    void MakeEnd();

    std::array<bool, 256> stops_{};
    std::array<bool, 256> simpleSet_{};
    com::zustring lineComment_;
    com::zustring lineEnd_;
    com::zustring blockOpening_;
    com::zustring blockClosing_;
    com::zustring simple_;
    std::vector<ComplexDelim> complex_;
    Token token_;
    const char* data_ = nullptr;
    const char* position_ = nullptr;
    bool pushedBack_ = false;
    unsigned mode_ = 0;
    bool lineComments_ = false;
    bool blockComments_ = false;
};
