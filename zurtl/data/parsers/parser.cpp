/*
 * Breaks a terminated text into words, delimiter runs and quoted strings, one character at a time.
 * The position moves only in `Read`, which also counts lines and notes the end; `Peek` just looks
 * ahead. `GetToken` lets `Skip` drop comments and blanks, then has `ReadQuoted` or `ReadPlain`
 * fill `token_`, whose buffer is what callers receive.
 */
#include <zurtl/data/parsers/parser.h>

#include <cstring>

namespace {

constexpr unsigned char kFirstOrdinary = 33; // characters below are blanks or control characters
constexpr unsigned char kBlank = ' ';

bool Has(unsigned mode, unsigned flag) { return (mode & flag) != 0; }

} // namespace

ZuParser::ZuParser(const char* text, unsigned mode, const char* delimiters) : mode_(mode), position_(text ? text : "") {
    SetDelims(delimiters);
}

void ZuParser::SetDelims(const char* delimiters) noexcept {
    if (!delimiters) delimiters = " ";
    std::size_t count = 0;
    while (count < kMaxDelimiters && delimiters[count] != '\0') ++count;
    // `count` is at most `kMaxDelimiters`, which leaves room for the terminator that `strchr`
    // needs.
    std::memcpy(delimiters_, delimiters, count);
    delimiters_[count] = '\0';
}

char ZuParser::Read() noexcept {
    const char c = *position_;
    // The terminator is never stepped over, so reading again gives it again. `atEnd_` is set by
    // reading it, not by standing before it.
    if (c == '\0') {
        atEnd_ = true;
    } else {
        ++position_;
        if (c == '\n') ++line_;
    }
    atLineEnd_ = *position_ == '\n';
    return c;
}

bool ZuParser::IsDelimiter(char c) const noexcept {
    // Needed because `strchr` also finds the terminator of the list and would report the NUL as a
    // delimiter.
    if (c == '\0') return false;
    if (!Has(mode_, kControlsAreOrdinary) && static_cast<unsigned char>(c) < kBlank) return true;
    return std::strchr(delimiters_, c) != nullptr;
}

bool ZuParser::IsBlank(char c) const noexcept {
    const auto byte = static_cast<unsigned char>(c);
    // The NUL is left out so that the loop that skips blanks stops at the end of the text.
    return !Has(mode_, kControlsAreOrdinary) && byte >= 1 && byte < kFirstOrdinary;
}

bool ZuParser::SkipComment(char c) noexcept {
    const bool lineComment =
        (c == '#' && !Has(mode_, kNoHashComments)) || (c == '/' && Peek() == '/' && !Has(mode_, kNoSlashComments));
    if (lineComment) {
        // The line feed is consumed along with the comment.
        for (char skipped = Read(); skipped != '\0' && skipped != '\n'; skipped = Read()) {}
        return true;
    }
    if (c == '/' && Peek() == '*' && !Has(mode_, kNoSlashComments)) {
        // The opening star may also close, so "/*/" is a whole comment. An unclosed comment runs to the end.
        for (char last = Read(); last != '\0'; last = Read()) {
            if (last == '*' && Peek() == '/') {
                Read();
                break;
            }
        }
        return true;
    }
    return false;
}

bool ZuParser::Skip(char c) noexcept {
    // Comments come first, so that a '/' or '#' which is also a delimiter can still begin one.
    if (SkipComment(c)) return true;
    if (Has(mode_, kSkipDelimiters) && IsDelimiter(c)) {
        while (IsDelimiter(Peek())) Read();
        return true;
    }
    if (IsBlank(c)) {
        while (IsBlank(Peek())) Read();
        return true;
    }
    return false;
}

const char* ZuParser::GetToken() {
    if (pushedBack_) {
        pushedBack_ = false;
        return token_.c_str();
    }
    token_.clear();
    if (atEnd_) return "";
    char c = Read();
    while (c != '\0' && Skip(c)) c = Read();
    // A quote opens a string only as a token's first character; inside a word it is ordinary.
    if (c == '"') {
        ReadQuoted();
    } else {
        ReadPlain(c);
    }
    return token_.c_str();
}

void ZuParser::ReadQuoted() {
    for (char c = Read(); c != '\0' && c != '"'; c = Read()) {
        if (c == '\\' && !Has(mode_, kNoEscapes)) {
            // The escaped character stands for itself: `\"` adds a quote and `\n` adds the letter
            // n.
            c = Read();
            if (c == '\0') break;
        }
        token_ += c;
    }
}

void ZuParser::ReadPlain(char c) {
    bool delimiterToken = false;
    for (; c != '\0'; c = Read()) {
        // A comment or blank ends a token already begun, but is passed over before one.
        if (Skip(c)) {
            if (!token_.empty()) return;
            continue;
        }
        // The first character decides whether this is a word or a delimiter run; with "=" as
        // delimiter "a==b" gives "a", "==" and "b".
        if (token_.empty()) delimiterToken = IsDelimiter(c);
        token_ += c;
        if (delimiterToken && Has(mode_, kSingleDelimiters)) return;
        const char next = Peek();
        // At the end of the text both kinds go on, so that the NUL is read and `atEnd_` is set
        // along with the last token.
        const bool goesOn = delimiterToken ? (next == '\0' || IsDelimiter(next)) : !IsDelimiter(next);
        if (!goesOn) return;
    }
}

void ZuParser::PushBack(const char* token) {
    // There is one place only: a second call before `GetToken` replaces the first.
    pushedBack_ = true;
    if (token) token_ = token;
}

void ZuParser::SkipLineTail() {
    if (atLineEnd_) return;
    for (char c = Read(); c != '\0' && c != '\n'; c = Read()) {}
}

bool ZuParser::IsTokenDelimeter(const char* token) const noexcept {
    // `token[1]` is looked at only when `token[0]` is not the NUL.
    return token && token[0] != '\0' && token[1] == '\0' && IsDelimiter(token[0]);
}
