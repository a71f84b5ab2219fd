#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

/// A malformed string, comment or number. `GetReason` says what was wrong, for those who report it, and `what()`
/// says it after the class name: "LuaTokenizerError: Unfinished string.".
class ZURTL_API LuaTokenizerError : public ZuException {
public:
    enum class Reason { kUnfinishedLongComment, kUnfinishedString, kUnfinishedLongString, kMalformedNumber };

    explicit LuaTokenizerError(Reason reason) noexcept : m_reason(reason) {}
    LuaTokenizerError(const LuaTokenizerError&) = default;
    ~LuaTokenizerError() override;

    [[nodiscard]] Reason GetReason() const noexcept { return m_reason; }
    /// A short sentence for `GetReason`, such as "Unfinished string.".
    [[nodiscard]] const char* Describe() const noexcept;
    const char* what() const noexcept override;

private:
    Reason m_reason;
};

/// Scans text by the lexical rules of Lua source, one token at a time: names, numbers, the three string forms,
/// comments, line feeds and the operators that matter to the preprocessor. Blanks and tabs before a token are
/// skipped and kept as its leading blanks.
///
///     rtl::LuaTokenizer scan("x = 'a' -- note\n");
///     while (scan.Next() != rtl::LuaTokenizer::kEnd) use(scan.GetTokenText());
///     // "x", "=", "'a'", "-- note", "\n"
///
/// The tokenizer never copies the text: it moves over a NUL-terminated buffer owned by the caller, which must stay
/// valid while it is used, and never reads past the NUL. A copy is an independent position in the same text.
/// Malformed strings, long comments and numbers raise `LuaTokenizerError`. One thread at a time.
///
/// Long brackets have a level, the number of '=' between the brackets: `[==[` opens one of level 2, which only
/// `]==]` closes, so that its contents may hold any other bracket, quote or dash. Level 0 counts nested pairs of
/// `[[` and `]]`, as older scripts wrote them; Lua refuses those pairs, so no script that it compiles has one.
class ZURTL_API LuaTokenizer {
public:
    /// Token kinds; 14 is not used.
    enum Kind : std::int32_t {
        kEnd = 1, ///< the NUL; the position stays on it
        kLineFeed = 2,
        kLineComment = 3, ///< "--" up to, not including, the line feed
        kLongComment = 4, ///< "--" and a long bracket: "--[[ ]]", "--[==[ ]==]"
        kName = 5,
        kHash = 6,
        kHashHash = 7,
        kOpenParen = 8,
        kCloseParen = 9,
        kComma = 10,
        kOpenBrace = 11,
        kCloseBrace = 12,
        kOther = 13, ///< any other single character: also a lone '=' or '~', and a carriage return
        kDot = 15,
        kConcat = 16,   ///< ".."
        kEllipsis = 17, ///< "..."
        kDoubleQuoted = 18,
        kSingleQuoted = 19,
        kLongString = 20, ///< a long bracket: "[[" up to the matching "]]", "[=[" up to "]=]"
        kNumber = 21,     ///< decimal, with fraction and exponent; no hexadecimal form
        kEqual = 22,
        kNotEqual = 23,
        kLess = 24,
        kLessEqual = 25,
        kGreater = 26,
        kGreaterEqual = 27,
    };

    /// Over the empty text.
    LuaTokenizer() noexcept : LuaTokenizer("") {}
    explicit LuaTokenizer(const char* text) noexcept { Set(text); }

    /// Starts over at the first character of `text`, with no token yet (kind 0).
    void Set(const char* text) noexcept {
        m_position = m_runStart = m_tokenStart = m_tokenEnd = text;
        m_kind = 0;
    }

    /// Scans the next token and returns its kind. Names, blanks and single characters, which most text is, are
    /// scanned here; the other kinds out of line.
    inline Kind Next();
    /// Scans the next token as `Next` does and then puts the position back before its leading blanks; the token's
    /// description stays.
    Kind Peek() {
        const Kind kind = Next();
        m_position = m_runStart;
        return kind;
    }
    /// Moves the position over blanks and tabs.
    void SkipBlanks() noexcept {
        while (*m_position == ' ' || *m_position == '\t') ++m_position;
    }

    /// `Next`, then the token's text when it is a name, else the empty string.
    com::zustring GetName();
    /// `Next`, then the characters between the quotes of a quoted string (escapes as written), else the empty string.
    com::zustring GetStringContent();

    [[nodiscard]] com::zustring GetTokenText() const { return com::zustring(m_tokenStart, m_tokenEnd); }
    [[nodiscard]] com::zustring GetLeadingBlanks() const { return com::zustring(m_runStart, m_tokenStart); }
    /// What the token leaves in preprocessed text: for a line comment a blank when blanks precede it, else nothing;
    /// for a long comment a blank when blanks precede it and then one line feed for each inside it; for any other
    /// token its leading blanks and its text.
    [[nodiscard]] com::zustring GetOutputForm() const;
    /// The same, appended to `out`.
    void AppendOutputForm(std::string& out) const;

    [[nodiscard]] std::int32_t GetKind() const noexcept { return m_kind; }
    [[nodiscard]] std::string_view TokenView() const noexcept {
        return {m_tokenStart, static_cast<std::size_t>(m_tokenEnd - m_tokenStart)};
    }
    /// Where the next scan begins.
    [[nodiscard]] const char* GetPosition() const noexcept { return m_position; }
    /// Where the last scan began, before the token's leading blanks.
    [[nodiscard]] const char* GetRunStart() const noexcept { return m_runStart; }
    [[nodiscard]] const char* GetTokenStart() const noexcept { return m_tokenStart; }
    [[nodiscard]] const char* GetTokenEnd() const noexcept { return m_tokenEnd; }
    [[nodiscard]] bool HasLeadingBlanks() const noexcept { return m_runStart != m_tokenStart; }

private:
    /// Scans a token of the kinds that `Next` leaves out, from its first character; sets the kind and returns the
    /// token's end.
    const char* ScanOther(const char* first);
    static const char* ScanLongBracket(const char* open, int level, LuaTokenizerError::Reason unfinished);
    static const char* ScanQuoted(const char* p, char quote);
    static const char* ScanNumber(const char* p);

    const char* m_position;
    const char* m_runStart;
    const char* m_tokenStart;
    const char* m_tokenEnd;
    std::int32_t m_kind;
};

namespace internal {

constexpr bool IsLuaNameStart(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool IsLuaNameChar(char c) noexcept { return IsLuaNameStart(c) || (c >= '0' && c <= '9'); }

/// The level of the long bracket that opens at `p` (`[[` is 0, `[==[` is 2), or -1 when none opens there.
constexpr int LongBracketLevel(const char* p) noexcept {
    if (*p != '[') return -1;
    const char* q = p + 1;
    while (*q == '=') ++q;
    return *q == '[' ? static_cast<int>(q - p - 1) : -1;
}

/// From the opening long bracket of `level` at `open` to one past the bracket that closes it, or null when the
/// text ends first.
const char* SkipLongBracket(const char* open, int level) noexcept;

/// The line ends in `text` as Lua counts them: a line feed, a carriage return, or either pair of the two.
std::int32_t CountLineEnds(std::string_view text) noexcept;

/// For each character that begins a token: the kind of a name, or of a token of that one character, or 0 when the
/// token needs a closer look (the end, comments, strings, numbers and the characters that may pair up).
struct LuaCharKinds {
    std::uint8_t kinds[256];

    constexpr LuaCharKinds() : kinds() {
        for (int c = 1; c < 256; ++c)
            kinds[c] = IsLuaNameStart(static_cast<char>(c)) ? LuaTokenizer::kName : LuaTokenizer::kOther;
        for (const char c : {'\0', '-', '"', '\'', '[', '.', '#', '=', '~', '<', '>'})
            kinds[static_cast<unsigned char>(c)] = 0;
        for (int c = '0'; c <= '9'; ++c) kinds[c] = 0;
        const struct {
            char c;
            LuaTokenizer::Kind kind;
        } singles[] = {{'\n', LuaTokenizer::kLineFeed},  {'(', LuaTokenizer::kOpenParen},
                       {')', LuaTokenizer::kCloseParen}, {',', LuaTokenizer::kComma},
                       {'{', LuaTokenizer::kOpenBrace},  {'}', LuaTokenizer::kCloseBrace}};
        for (const auto& single : singles) kinds[static_cast<unsigned char>(single.c)] = single.kind;
    }
    constexpr std::uint8_t operator[](char c) const { return kinds[static_cast<unsigned char>(c)]; }
};
inline constexpr LuaCharKinds kLuaCharKinds;

} // namespace internal

// Names, blanks and single characters, which most text is, are scanned here; the other kinds out of line.
inline LuaTokenizer::Kind LuaTokenizer::Next() {
    const char* p = m_position;
    m_runStart = p;
    while (*p == ' ' || *p == '\t') ++p;
    m_tokenStart = p;
    const std::uint8_t kind = internal::kLuaCharKinds[*p];
    if (kind == kName) {
        ++p;
        while (internal::IsLuaNameChar(*p)) ++p;
    } else if (kind != 0) {
        ++p;
    } else {
        p = ScanOther(p);
        m_tokenEnd = m_position = p;
        return static_cast<Kind>(m_kind);
    }
    m_tokenEnd = m_position = p;
    m_kind = kind;
    return static_cast<Kind>(kind);
}

} // namespace rtl
