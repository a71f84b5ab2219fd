/*
 * Cuts a caller's text into typed tokens, working in segments: one segment is a stretch of a
 * single kind, and a token may gather several. SetData turns the settings into lookup tables, and
 * GetToken then classifies the text at the position with KindAt, consumes it with ReadSegment and
 * asks GoesOn whether the token continues. The setters work only while no text is set, so markers
 * must be given before SetData. The position moves only forward, and the one token object is
 * refilled by each read.
 */
#include <zurtl/data/parsers/configurable_parser.h>

#include <algorithm>
#include <cstring>

namespace {

// Markers are compared as terminated texts, so that a match never runs past the caller's terminator: whatever follows
// a zero byte inside a marker is dropped.
com::zustring Terminated(const com::zustring& text) { return com::zustring(text.c_str()); }

} // namespace

// This setter and the others below do nothing, and report nothing, once a text is set: the lookup
// tables are built from these values in SetData and would no longer match them.
void ZuParser2::SetLineComment(const com::zustring& marker) {
    if (Configurable()) lineComment_ = Terminated(marker);
}

void ZuParser2::SetLineEnd(const com::zustring& marker) {
    if (Configurable()) lineEnd_ = Terminated(marker);
}

void ZuParser2::SetBlockComment(const com::zustring& opening, const com::zustring& closing) {
    if (!Configurable()) return;
    blockOpening_ = Terminated(opening);
    blockClosing_ = Terminated(closing);
}

void ZuParser2::SetSimpleDelimeters(const com::zustring& characters) {
    if (Configurable()) simple_ = Terminated(characters);
}

// The sort is stable, so of two delimiters with equal text the one given first is found first and
// its id is reported.
void ZuParser2::SetComplexDelimeter(const std::list<ComplexDelim>& delimiters) {
    if (!Configurable()) return;
    complex_.clear();
    for (const ComplexDelim& delimiter : delimiters) {
        ComplexDelim kept{Terminated(delimiter.text), delimiter.id};
        if (!kept.text.empty()) complex_.push_back(kept);
    }
    // Descending byte order puts every delimiter before its own prefixes, so the first match is the longest.
    std::stable_sort(complex_.begin(), complex_.end(),
                     [](const ComplexDelim& a, const ComplexDelim& b) { return b.text < a.text; });
}

void ZuParser2::SetMode(unsigned mode) {
    if (Configurable()) mode_ = mode;
}

// The lookup tables and comment flags keep their old contents here. That does no harm, because a
// null position stops all reading until SetData rebuilds them.
void ZuParser2::ClearSettings() {
    lineComment_.clear();
    lineEnd_.clear();
    blockOpening_.clear();
    blockClosing_.clear();
    simple_.clear();
    complex_.clear();
    data_ = position_ = nullptr;
    pushedBack_ = false;
    MakeEnd();
}

// A null text leaves the position null, so the setters work again with the settings kept. Clearing
// the pushed-back flag keeps a token of the former text from being returned for the new one.
void ZuParser2::SetData(const char* text) {
    data_ = position_ = text;
    lineComments_ = !lineComment_.empty() && !lineEnd_.empty();
    blockComments_ = !blockOpening_.empty() && !blockClosing_.empty();
    BuildStops();
    pushedBack_ = false;
    MakeEnd();
}

void ZuParser2::BuildStops() {
    stops_.fill(false);
    simpleSet_.fill(false);
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    auto stop = [this](char c) { stops_[static_cast<unsigned char>(c)] = true; };
    for (const char c : simple_) {
        simpleSet_[static_cast<unsigned char>(c)] = true;
        stop(c);
    }
    if (lineComments_) stop(lineComment_[0]);
    if (blockComments_) stop(blockOpening_[0]);
    for (const ComplexDelim& delimiter : complex_) stop(delimiter.text[0]);
}

// Also the reset before each token: it clears the text and id left by the last one.
void ZuParser2::MakeEnd() {
    token_.type = Token::kEnd;
    token_.text.clear();
    token_.id = 0;
    token_.data = data_;
    token_.start = token_.end = position_;
}

bool ZuParser2::IsSimple(char c) const noexcept { return simpleSet_[static_cast<unsigned char>(c)]; }

bool ZuParser2::StartsWith(const char* at, const com::zustring& marker) const noexcept {
    // strncmp stops at the text's terminator, which no marker holds.
    return std::strncmp(at, marker.c_str(), marker.length()) == 0;
}

const ZuParser2::ComplexDelim* ZuParser2::MatchComplex(const char* at) const noexcept {
    for (const ComplexDelim& delimiter : complex_)
        if (StartsWith(at, delimiter.text)) return &delimiter;
    return nullptr;
}

// The order of the tests decides between overlapping markers: with "/" simple and "//" a line
// comment, "//" is a comment. A stop character that begins no marker is plain text, like the "/"
// in "a/b" when only "//" is set.
ZuParser2::Kind ZuParser2::KindAt(const char* at) const noexcept {
    if (*at == '\0') return kEnd;
    if (!IsStop(*at)) return kText;
    if (lineComments_ && StartsWith(at, lineComment_)) return kLineComment;
    if (blockComments_ && StartsWith(at, blockOpening_)) return kBlockComment;
    if (IsSimple(*at)) return kSimple;
    if (MatchComplex(at)) return kComplex;
    return kText;
}

bool ZuParser2::Skips(Kind kind) const noexcept {
    switch (kind) {
        case kSimple:
            return (mode_ & kSkipSimple) != 0;
        case kComplex:
            return (mode_ & kSkipComplex) != 0;
        case kLineComment:
            return (mode_ & kSkipLineComments) != 0;
        case kBlockComment:
            return (mode_ & kSkipBlockComments) != 0;
        default:
            return false;
    }
}

bool ZuParser2::OnePerToken(Kind kind) const noexcept {
    switch (kind) {
        case kSimple:
            return (mode_ & kOneSimplePerToken) != 0;
        case kComplex:
            return (mode_ & kOneComplexPerToken) != 0;
        case kLineComment:
            return (mode_ & kOneLineCommentPerToken) != 0;
        case kBlockComment:
            return (mode_ & kOneBlockCommentPerToken) != 0;
        default:
            return false;
    }
}

bool ZuParser2::GoesOn(Kind kind, Kind next) const noexcept {
    if (kind == kText) return next == kText;
    if (next == kText || next == kEnd) return false;
    // The kinds rank line comment, block comment, simple, complex; a decision about one kind also asks every kind
    // ranked after it.
    if (next == kind) {
        for (int later = next; later <= kComplex; ++later)
            if (OnePerToken(static_cast<Kind>(later))) return false;
        return true;
    }
    // Reached when the next kind differs. With spaces simple, simple and complex skipped and no
    // one-per-token flags, "//a\n  //b\n" gives one token: the spaces pass here, then the second
    // comment passes the test above. If complex is not skipped, the token ends after the first
    // comment.
    for (int later = next; later <= kComplex; ++later)
        if (!Skips(static_cast<Kind>(later))) return false;
    return true;
}

void ZuParser2::PassComments(Kind kind, const com::zustring& opening, const com::zustring& closing) noexcept {
    const bool single = OnePerToken(kind) && !Skips(kind);
    do {
        const char* inside = position_ + opening.length();
        const char* close = std::strstr(inside, closing.c_str());
        position_ = close ? close + closing.length() : inside + std::strlen(inside);
    } while (!single && StartsWith(position_, opening));
}

// The position must stand on a character of the given kind, not at the terminator. Skipped kinds
// ignore their one-per-token flag and are consumed as a whole run.
int ZuParser2::ReadSegment(Kind kind, const ComplexDelim** first) {
    const char* const start = position_;
    int taken = 0;
    switch (kind) {
        case kText:
            // The first character is taken untested because it may be a stop character that KindAt
            // judged to be text; without this step the reading would stay in place forever.
            ++position_;
            while (*position_ != '\0' && !IsStop(*position_)) ++position_;
            break;
        case kLineComment:
            PassComments(kind, lineComment_, lineEnd_);
            break;
        case kBlockComment:
            PassComments(kind, blockOpening_, blockClosing_);
            break;
        case kSimple: {
            const bool single = OnePerToken(kind) && !Skips(kind);
            ++position_;
            while (!single && IsSimple(*position_)) ++position_;
            break;
        }
        case kComplex: {
            const bool single = OnePerToken(kind) && !Skips(kind);
            *first = MatchComplex(position_);
            for (const ComplexDelim* match = *first; match; match = single ? nullptr : MatchComplex(position_)) {
                position_ += match->text.length();
                ++taken;
            }
            break;
        }
        case kEnd:
            break;
    }
    if (!Skips(kind)) token_.text.append(start, static_cast<std::size_t>(position_ - start));
    return taken;
}

const ZuParser2::Token* ZuParser2::GetToken() {
    if (pushedBack_) {
        pushedBack_ = false;
        return &token_;
    }
    if (IsEnd()) {
        MakeEnd();
        return &token_;
    }
    MakeEnd();
    bool appended = false;
    int complexTaken = 0;
    const ComplexDelim* firstComplex = nullptr;
    for (Kind kind = KindAt(position_);;) {
        const char* const segment = position_;
        const ComplexDelim* match = nullptr;
        const int taken = ReadSegment(kind, &match);
        if (!Skips(kind)) {
            // Skipped material before the first kept segment is no part of the token.
            if (!appended) token_.start = segment;
            appended = true;
            // The cast relies on Kind and Token::TokenType having the same numbers.
            token_.type = static_cast<Token::TokenType>(kind);
            if (!firstComplex) firstComplex = match;
            complexTaken += taken;
        }
        // Skipped segments after the first kept one move the end too, so the range can be longer
        // than the text: 10 characters against 8 for "//a\n  //b\n" read as one token.
        token_.end = position_;
        const Kind next = KindAt(position_);
        // Until something is kept, reading goes on whatever comes next; if the text runs out
        // first, the result is an end token.
        if (!appended) {
            if (next == kEnd) {
                MakeEnd();
                return &token_;
            }
        } else if (!GoesOn(static_cast<Kind>(token_.type), next)) {
            break;
        }
        kind = next;
    }
    if ((mode_ & kOneComplexPerToken) && complexTaken == 1) token_.id = firstComplex->id;
    return &token_;
}
