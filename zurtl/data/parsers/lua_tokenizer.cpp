#include <zurtl/data/parsers/lua_tokenizer.h>

namespace rtl {

namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool IsNameStart(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool IsNameChar(char c) noexcept { return IsNameStart(c) || IsDigit(c); }

} // namespace

LuaTokenizerError::~LuaTokenizerError() = default;

const char* LuaTokenizerError::Describe() const noexcept {
    switch (m_reason) {
        case Reason::kUnfinishedLongComment:
            return "Unfinished long comment.";
        case Reason::kUnfinishedString:
            return "Unfinished string.";
        case Reason::kUnfinishedLongString:
            return "Unfinished long string.";
        case Reason::kMalformedNumber:
            return "Malformed number.";
    }
    return "Malformed text.";
}

LuaTokenizer::Kind LuaTokenizer::Next() {
    m_runStart = m_position;
    const Kind kind = Scan();
    m_tokenEnd = m_position;
    m_kind = kind;
    return kind;
}

LuaTokenizer::Kind LuaTokenizer::Scan() {
    const char* p = m_position;
    while (*p == ' ' || *p == '\t') ++p;
    m_tokenStart = p;
    const char c = *p;
    m_position = p + 1; // most tokens are one character
    switch (c) {
        case '\0':
            m_position = p;
            return kEnd;
        case '\n':
            return kLineFeed;
        case '-':
            if (p[1] != '-') return kOther;
            if (p[2] == '[' && p[3] == '[') {
                m_position = p + 4;
                ScanLongBrackets(LuaTokenizerError::Reason::kUnfinishedLongComment);
                return kLongComment;
            }
            p += 2;
            while (*p != '\n' && *p != '\0') ++p;
            m_position = p;
            return kLineComment;
        case '"':
            ScanQuoted('"');
            return kDoubleQuoted;
        case '\'':
            ScanQuoted('\'');
            return kSingleQuoted;
        case '[':
            if (p[1] != '[') return kOther;
            m_position = p + 2;
            ScanLongBrackets(LuaTokenizerError::Reason::kUnfinishedLongString);
            return kLongString;
        case '.':
            if (p[1] != '.') return kDot;
            if (p[2] != '.') {
                m_position = p + 2;
                return kConcat;
            }
            m_position = p + 3;
            return kEllipsis;
        case '#':
            if (p[1] != '#') return kHash;
            m_position = p + 2;
            return kHashHash;
        case '=':
            if (p[1] != '=') return kOther;
            m_position = p + 2;
            return kEqual;
        case '~':
            if (p[1] != '=') return kOther;
            m_position = p + 2;
            return kNotEqual;
        case '<':
            if (p[1] != '=') return kLess;
            m_position = p + 2;
            return kLessEqual;
        case '>':
            if (p[1] != '=') return kGreater;
            m_position = p + 2;
            return kGreaterEqual;
        case '(':
            return kOpenParen;
        case ')':
            return kCloseParen;
        case ',':
            return kComma;
        case '{':
            return kOpenBrace;
        case '}':
            return kCloseBrace;
        default:
            break;
    }
    if (IsDigit(c)) {
        ScanNumber();
        return kNumber;
    }
    if (IsNameStart(c)) {
        while (IsNameChar(*m_position)) ++m_position;
        return kName;
    }
    return kOther;
}

// After the opening "[[": up to the "]]" that closes it, counting nested pairs.
void LuaTokenizer::ScanLongBrackets(LuaTokenizerError::Reason unfinished) {
    const char* p = m_position;
    int depth = 1;
    for (;;) {
        const char c = *p;
        if (c == '\0') throw LuaTokenizerError(unfinished);
        if (c == '[' && p[1] == '[') {
            ++depth;
            p += 2;
        } else if (c == ']' && p[1] == ']') {
            p += 2;
            if (--depth == 0) break;
        } else {
            ++p;
        }
    }
    m_position = p;
}

// After the opening quote: up to the same quote; a backslash takes the next character, whatever it is.
void LuaTokenizer::ScanQuoted(char quote) {
    const char* p = m_position;
    for (;;) {
        const char c = *p;
        if (c == quote) break;
        if (c == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kUnfinishedString);
        if (c == '\\') {
            if (p[1] == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kUnfinishedString);
            ++p;
        }
        ++p;
    }
    m_position = p + 1;
}

// From the first digit. A ".." right after the digits is concatenation and ends the number.
void LuaTokenizer::ScanNumber() {
    const char* p = m_tokenStart;
    while (IsDigit(*p)) ++p;
    if (*p == '.' && p[1] != '.') {
        ++p;
        if (!IsDigit(*p)) throw LuaTokenizerError(LuaTokenizerError::Reason::kMalformedNumber);
        while (IsDigit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kMalformedNumber);
        if (*p == '+' || *p == '-') ++p;
        if (!IsDigit(*p)) throw LuaTokenizerError(LuaTokenizerError::Reason::kMalformedNumber);
        while (IsDigit(*p)) ++p;
    }
    m_position = p;
}

com::zustring LuaTokenizer::GetName() { return Next() == kName ? GetTokenText() : com::zustring(); }

com::zustring LuaTokenizer::GetStringContent() {
    const Kind kind = Next();
    if (kind != kDoubleQuoted && kind != kSingleQuoted) return {};
    return com::zustring(m_tokenStart + 1, m_tokenEnd - 1);
}

void LuaTokenizer::AppendOutputForm(std::string& out) const {
    if (m_kind == kLineComment || m_kind == kLongComment) {
        if (HasLeadingBlanks()) out += ' ';
        if (m_kind == kLongComment)
            for (const char* p = m_tokenStart; p != m_tokenEnd; ++p)
                if (*p == '\n') out += '\n';
        return;
    }
    out.append(m_runStart, m_tokenEnd);
}

com::zustring LuaTokenizer::GetOutputForm() const {
    std::string out;
    AppendOutputForm(out);
    return com::zustring(out.data(), out.data() + out.size());
}

} // namespace rtl
