/*
 * Scans the tokens that the header's inline `Next` does not finish itself, and holds the error
 * texts and the bracket and line-end helpers. `Next` hands the first character to `ScanOther`,
 * which sets the kind and returns the token's end; only then does `Next` move the position. A scan
 * that throws therefore leaves the position before the failed token's leading blanks. The
 * functions in `internal` keep no state, and the preprocessor uses them too, so that both agree on
 * where a long bracket ends and how many lines it holds.
 */
#include <zurtl/data/parsers/lua_tokenizer.h>

namespace rtl {

namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

} // namespace

LuaTokenizerError::~LuaTokenizerError() = default;

namespace {

// Each reason's sentence after the class name, which `what()` gives whole and `Describe` without the name; in the
// order of the reasons.
constexpr const char* kReasonTexts[] = {
    "LuaTokenizerError: Unfinished long comment.",
    "LuaTokenizerError: Unfinished string.",
    "LuaTokenizerError: Unfinished long string.",
    "LuaTokenizerError: Malformed number.",
};

// The reason is the index and is not range-checked, so a new reason needs its sentence at the same
// place in the table.
const char* ReasonText(LuaTokenizerError::Reason reason) noexcept {
    return kReasonTexts[static_cast<std::size_t>(reason)];
}

// 19 characters. `Describe` steps over them without looking, so each text in the table must begin
// with exactly this prefix.
constexpr std::size_t kClassNamePrefix = std::char_traits<char>::length("LuaTokenizerError: ");

} // namespace

const char* LuaTokenizerError::Describe() const noexcept { return ReasonText(m_reason) + kClassNamePrefix; }

const char* LuaTokenizerError::what() const noexcept { return ReasonText(m_reason); }

// The end, comments, strings, numbers and the characters that may pair up with the next one.
const char* LuaTokenizer::ScanOther(const char* p) {
    // Reading `p[1]` stays inside the text because `*p` is not the NUL in the cases that call
    // this. "<=" gives `kLessEqual` and two characters, "<a" gives `kLess` and one.
    const auto pair = [&](char second, Kind both, Kind alone) {
        m_kind = p[1] == second ? both : alone;
        return p + (p[1] == second ? 2 : 1);
    };
    switch (*p) {
        case '\0':
            // The end is returned unmoved, so a further `Next` gives `kEnd` again instead of
            // running past the NUL.
            m_kind = kEnd;
            return p;
        case '-':
            if (p[1] != '-') {
                m_kind = kOther;
                return p + 1;
            }
            // Tested before the line comment, since both begin with "--". "--[x" opens no bracket,
            // gives level -1 and falls through to the line comment.
            if (const int level = internal::LongBracketLevel(p + 2); level >= 0) {
                m_kind = kLongComment;
                return ScanLongBracket(p + 2, level, LuaTokenizerError::Reason::kUnfinishedLongComment);
            }
            m_kind = kLineComment;
            // The line feed is left for a token of its own, which callers count lines by.
            for (p += 2; *p != '\n' && *p != '\0';) ++p;
            return p;
        case '"':
            m_kind = kDoubleQuoted;
            return ScanQuoted(p + 1, '"');
        case '\'':
            m_kind = kSingleQuoted;
            return ScanQuoted(p + 1, '\'');
        case '[':
            if (const int level = internal::LongBracketLevel(p); level >= 0) {
                m_kind = kLongString;
                return ScanLongBracket(p, level, LuaTokenizerError::Reason::kUnfinishedLongString);
            }
            m_kind = kOther;
            return p + 1;
        case '.':
            if (p[1] != '.') {
                m_kind = kDot;
                return p + 1;
            }
            // `p[2]` is read only once `p[1]` is known to be a dot, so the look ahead cannot pass
            // the NUL.
            m_kind = p[2] == '.' ? kEllipsis : kConcat;
            return p + (p[2] == '.' ? 3 : 2);
        case '#':
            return pair('#', kHashHash, kHash);
        case '=':
            return pair('=', kEqual, kOther);
        case '~':
            return pair('=', kNotEqual, kOther);
        case '<':
            return pair('=', kLessEqual, kLess);
        case '>':
            return pair('=', kGreaterEqual, kGreater);
        default:
            m_kind = kNumber;
            return ScanNumber(p); // the table sends only digits here besides the above
    }
}

const char* LuaTokenizer::ScanLongBracket(const char* open, int level, LuaTokenizerError::Reason unfinished) {
    const char* end = internal::SkipLongBracket(open, level);
    if (!end) throw LuaTokenizerError(unfinished);
    return end;
}

// After the opening quote: up to the same quote; a backslash takes the next character, whatever it is.
const char* LuaTokenizer::ScanQuoted(const char* p, char quote) {
    for (;;) {
        const char c = *p;
        if (c == quote) return p + 1;
        if (c == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kUnfinishedString);
        if (c == '\\') {
            // Without this test the two steps below would jump over the NUL. Line feeds inside the
            // quotes are accepted as they are.
            if (p[1] == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kUnfinishedString);
            ++p;
        }
        ++p;
    }
}

// From the first digit. A ".." right after the digits is concatenation and ends the number.
const char* LuaTokenizer::ScanNumber(const char* p) {
    while (IsDigit(*p)) ++p;
    // "1..2" stops after the 1, "1.5" goes on, and "1." without a digit behind it is malformed.
    if (*p == '.' && p[1] != '.') {
        ++p;
        if (!IsDigit(*p)) throw LuaTokenizerError(LuaTokenizerError::Reason::kMalformedNumber);
        while (IsDigit(*p)) ++p;
    }
    // The exponent needs at least one digit after its optional sign: "2e+7" is one token, "2e+" an
    // error.
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kMalformedNumber);
        if (*p == '+' || *p == '-') ++p;
        if (!IsDigit(*p)) throw LuaTokenizerError(LuaTokenizerError::Reason::kMalformedNumber);
        while (IsDigit(*p)) ++p;
    }
    return p;
}

// The token is consumed even when it is not a name; the caller can still ask for its kind.
com::zustring LuaTokenizer::GetName() { return Next() == kName ? GetTokenText() : com::zustring(); }

com::zustring LuaTokenizer::GetStringContent() {
    const Kind kind = Next();
    if (kind != kDoubleQuoted && kind != kSingleQuoted) return {};
    // Both quotes are present, or the scan would have thrown, so `""` gives an empty range and not
    // a reversed one.
    return com::zustring(m_tokenStart + 1, m_tokenEnd - 1);
}

// Works from the token's bounds and not the position, so it gives the same result after `Peek`.
void LuaTokenizer::AppendOutputForm(std::string& out) const {
    if (m_kind == kLineComment || m_kind == kLongComment) {
        if (HasLeadingBlanks()) out += ' ';
        if (m_kind == kLongComment) out.append(static_cast<std::size_t>(internal::CountLineEnds(TokenView())), '\n');
        return;
    }
    out.append(m_runStart, m_tokenEnd);
}

com::zustring LuaTokenizer::GetOutputForm() const {
    std::string out;
    AppendOutputForm(out);
    return com::zustring(out.data(), out.data() + out.size());
}

namespace internal {

const char* SkipLongBracket(const char* open, int level) noexcept {
    // Past both brackets and the '=' between them: for "[==[" the level is 2 and the contents
    // begin 4 characters in.
    const char* p = open + level + 2;
    // Only level 0 nests; any other level ends at the first closing bracket of its own level.
    int depth = 1;
    for (;;) {
        const char c = *p;
        if (c == '\0') return nullptr;
        if (c == ']') {
            const char* q = p + 1;
            while (*q == '=') ++q;
            // `q - p - 1` is the number of '=' passed: for "]=]" that is 2 - 0 - 1 = 1, which
            // closes level 1 only.
            if (*q == ']' && q - p - 1 == level) {
                p = q + 1;
                if (--depth == 0) return p;
                continue;
            }
            // Goes on at `q` and not behind it, because a ']' there may begin the real closing
            // bracket: in "]=]==]" at level 2 the second ']' does.
            p = q;
        } else if (level == 0 && c == '[' && p[1] == '[') {
            // "[[a[[b]]c]]" goes to depth 2, back to 1 and ends at 0 with the last pair.
            ++depth;
            p += 2;
        } else {
            ++p;
        }
    }
}

std::int32_t CountLineEnds(std::string_view text) noexcept {
    std::int32_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        ++count;
        // Two different characters make one line end, two equal ones make two: "\r\n" counts 1,
        // "\n\n" counts 2.
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) ++i;
    }
    return count;
}

} // namespace internal

} // namespace rtl
