#include <zurtl/data/parsers/lua_tokenizer.h>

namespace rtl {

namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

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

// The end, comments, strings, numbers and the characters that may pair up with the next one.
const char* LuaTokenizer::ScanOther(const char* p) {
    const auto pair = [&](char second, Kind both, Kind alone) {
        m_kind = p[1] == second ? both : alone;
        return p + (p[1] == second ? 2 : 1);
    };
    switch (*p) {
        case '\0':
            m_kind = kEnd;
            return p;
        case '-':
            if (p[1] != '-') {
                m_kind = kOther;
                return p + 1;
            }
            if (p[2] == '[' && p[3] == '[') {
                m_kind = kLongComment;
                return ScanLongBrackets(p + 4, LuaTokenizerError::Reason::kUnfinishedLongComment);
            }
            m_kind = kLineComment;
            for (p += 2; *p != '\n' && *p != '\0';) ++p;
            return p;
        case '"':
            m_kind = kDoubleQuoted;
            return ScanQuoted(p + 1, '"');
        case '\'':
            m_kind = kSingleQuoted;
            return ScanQuoted(p + 1, '\'');
        case '[':
            if (p[1] != '[') {
                m_kind = kOther;
                return p + 1;
            }
            m_kind = kLongString;
            return ScanLongBrackets(p + 2, LuaTokenizerError::Reason::kUnfinishedLongString);
        case '.':
            if (p[1] != '.') {
                m_kind = kDot;
                return p + 1;
            }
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

// After the opening "[[": up to the "]]" that closes it, counting nested pairs.
const char* LuaTokenizer::ScanLongBrackets(const char* p, LuaTokenizerError::Reason unfinished) {
    int depth = 1;
    for (;;) {
        const char c = *p;
        if (c == '\0') throw LuaTokenizerError(unfinished);
        if (c == '[' && p[1] == '[') {
            ++depth;
            p += 2;
        } else if (c == ']' && p[1] == ']') {
            p += 2;
            if (--depth == 0) return p;
        } else {
            ++p;
        }
    }
}

// After the opening quote: up to the same quote; a backslash takes the next character, whatever it is.
const char* LuaTokenizer::ScanQuoted(const char* p, char quote) {
    for (;;) {
        const char c = *p;
        if (c == quote) return p + 1;
        if (c == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kUnfinishedString);
        if (c == '\\') {
            if (p[1] == '\0') throw LuaTokenizerError(LuaTokenizerError::Reason::kUnfinishedString);
            ++p;
        }
        ++p;
    }
}

// From the first digit. A ".." right after the digits is concatenation and ends the number.
const char* LuaTokenizer::ScanNumber(const char* p) {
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
    return p;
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
