/*
 * Parses the text form of a chunk in one pass: the top node's header, then a body in braces whose
 * nesting is kept on the builder's stack of frames rather than by recursion. A token that lies
 * whole in the byte window comes back as a view of it; one that crosses the window's edge, or has
 * bytes to drop, is gathered in the shared `scratch_`. Either way the next read may overwrite it,
 * so callers use or copy a token before reading on. Null nodes and items stand for content that is
 * left out: its text is still parsed, and no value is stored.
 */
#include <zurtl/data/chunk/internal/text_reader.h>

#include <zurtl/core/text/number_text.h>
#include <zurtl/data/chunk/chunk_exception.h>
#include <zurtl/data/chunk/internal/comment_text.h>
#include <zurtl/data/chunk/internal/names.h>
#include <zurtl/data/chunk/internal/value_conversion.h>

#include <algorithm>
#include <cstring>

namespace rtl::chunk_detail {
namespace {

// A zero byte ends every token.
constexpr TextReader::Delimiters MakeDelimiters(std::string_view characters) {
    TextReader::Delimiters table{};
    table[0] = true;
    // The cast keeps the index within 0 to 255 where plain `char` is signed.
    for (const char c : characters) table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr auto kNameEnd = MakeDelimiters("= \t\r\n#[(<{");
constexpr auto kNumberEnd = MakeDelimiters(" <[;(\t\r\n");
constexpr auto kAccessEnd = MakeDelimiters(" \r\n\t#>");
constexpr auto kRangeEnd = MakeDelimiters(" \r\n\t,)#");
// Texts that drop carriage returns list them, so that the fast scan stops there.
constexpr auto kBrowsTypeEnd = MakeDelimiters(")\r");
constexpr auto kCommentEnd = MakeDelimiters("]\r");
// A backslash ends nothing, but it is listed because the text may then differ from the bytes in
// the window and has to be built by copying.
constexpr auto kQuotedStop = MakeDelimiters("\"\\\r");

// Counts on `kLikeParent` being the last enumerator: one added after it would not be found by
// `ReadBrowsAccess`.
constexpr int kAccesses = static_cast<int>(ZuChunkBrowsAccess::kLikeParent) + 1;

// A number token as a terminated text for the number readers; longer tokens are cut, which no number needs.
class NumberText {
public:
    // Keeps at most 127 characters, which leaves the last of the 128 bytes for the terminator. The
    // copy is needed because a token is a view with no zero byte after it.
    explicit NumberText(std::string_view token) {
        const std::size_t length = std::min(token.size(), sizeof text_ - 1);
        std::memcpy(text_, token.data(), length);
        text_[length] = '\0';
    }
    [[nodiscard]] const char* c_str() const { return text_; }

private:
    char text_[128];
};

} // namespace

// The builder opens its first frame on the chunk's top node here, so a top node replaced between
// construction and `Read` would leave the children going to the old one.
TextReader::TextReader(ZuChunk& chunk, FileBufferizator& reader)
    : chunk_(chunk), reader_(reader), in_(reader), builder_(chunk) {}

void TextReader::Read() {
    ReadTopNode();
    ReadBody();
}

// The line reported is `m_line`, which `SkipBlanks` advances as it passes line feeds.
void TextReader::ThrowBadFileFormat() {
    chunk_.ThrowException("\n" + reader_.GetName() + "(" + itos(chunk_.m_line) + ")" + " : Syntax error.");
    // Keeps the `[[noreturn]]` promise when the call above comes back after its warning.
    throw ZuChunkException("Bad file format");
}

void TextReader::Expect(char c) {
    if (in_.Get() != c) ThrowBadFileFormat();
}

void TextReader::SkipBlanks() {
    const auto skipLine = [this] {
        for (;;) {
            const char* const cursor = in_.Cursor();
            const void* lineEnd = std::memchr(cursor, '\n', static_cast<std::size_t>(in_.End() - cursor));
            // The line feed itself stays unread, so that the blank loop below passes it and counts
            // the line.
            if (lineEnd) {
                in_.Advance(static_cast<const char*>(lineEnd));
                return;
            }
            in_.Advance(in_.End());
            if (!in_.Refill()) return;
        }
    };
    for (;;) {
        const char* p = in_.Cursor();
        const char* const end = in_.End();
        // One unsigned comparison covers bytes 1 to 32: a space gives 31 and passes, while a zero
        // byte wraps round to the largest value and stops the loop.
        while (p != end && static_cast<unsigned char>(*p) - 1u < 32u) {
            if (*p == '\n') ++chunk_.m_line;
            ++p;
        }
        in_.Advance(p);
        if (p == end) {
            if (!in_.Refill()) return;
            continue;
        }
        // A single '/' is no comment and stays unread for the caller, hence the look at the second
        // byte.
        if (*p == '#' || (*p == '/' && in_.PeekSecond() == '/')) {
            skipLine();
            continue;
        }
        return;
    }
}

std::string_view TextReader::ReadToken(const Delimiters& delimiters, bool dropReturns) {
    const char* const start = in_.Cursor();
    const char* const end = in_.End();
    const char* p = start;
    while (p != end && !delimiters[static_cast<unsigned char>(*p)]) ++p;
    // At the window's edge the token may go on in the next bytes, so what was seen is saved in
    // `scratch_` before a refill. A dropped carriage return takes the same path, since a view
    // cannot leave out a byte in its middle.
    if (p == end || (*p == '\r' && dropReturns)) {
        in_.Advance(p);
        scratch_.assign(start, p);
        return ReadAcross(start, delimiters, dropReturns);
    }
    in_.Advance(*p == '\0' ? p + 1 : p);
    return {start, static_cast<std::size_t>(p - start)};
}

// Goes on appending to what `ReadToken` put in `scratch_`, window by window, until a delimiter or
// a zero byte. A file that ends inside a token raises `endOfFile`, even if the token looks
// complete.
std::string_view TextReader::ReadAcross(const char*, const Delimiters& delimiters, bool dropReturns) {
    for (;;) {
        const char* p = in_.Cursor();
        const char* const end = in_.End();
        if (p == end) {
            if (!in_.Refill()) throw endOfFile();
            continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\0') {
            in_.Advance(p + 1);
            return scratch_;
        }
        // Tested before the delimiters, because the tables used with `dropReturns` list the
        // carriage return too and would end the token here.
        if (c == '\r' && dropReturns) {
            in_.Advance(p + 1);
            continue;
        }
        if (delimiters[c]) return scratch_;
        const char* run = p;
        while (run != end && !delimiters[static_cast<unsigned char>(*run)]) ++run;
        scratch_.append(p, run);
        in_.Advance(run);
    }
}

// Without escapes, carriage returns or a window edge the text is returned as it lies. Otherwise
// the part before the stop is copied and the stopping byte is left for `ReadQuotedAcross` to
// interpret. The closing quote, or a zero byte in its place, is taken.
std::string_view TextReader::ReadQuoted() {
    in_.Skip(); // the opening quote
    const char* const start = in_.Cursor();
    const char* const end = in_.End();
    const char* p = start;
    while (p != end && !kQuotedStop[static_cast<unsigned char>(*p)]) ++p;
    if (p != end && (*p == '"' || *p == '\0')) {
        in_.Advance(p + 1);
        return {start, static_cast<std::size_t>(p - start)};
    }
    scratch_.assign(start, p);
    in_.Advance(p);
    return ReadQuotedAcross(start);
}

std::string_view TextReader::ReadQuotedAcross(const char*) {
    for (;;) {
        const char c = in_.Get();
        if (c == '"' || c == '\0') return scratch_;
        if (c == '\r') continue;
        if (c != '\\') {
            scratch_ += c;
            continue;
        }
        // `\"` gives a quote and `\\` one backslash, whereas `\n` stays as the two characters
        // backslash and n.
        const char escaped = in_.Get();
        if (escaped == '"' || escaped == '\\') {
            scratch_ += escaped;
            continue;
        }
        // Before any other character the backslash stays, and that character counts as usual.
        scratch_ += '\\';
        // A zero byte ends the text even after a backslash, and a carriage return is dropped there
        // as elsewhere.
        if (escaped == '\0') return scratch_;
        if (escaped != '\r') scratch_ += escaped;
    }
}

// `quoted` lets `ReadBody` tell a name from a type keyword, which the returned text alone no
// longer shows.
std::string_view TextReader::ReadName(bool& quoted) {
    quoted = in_.Peek() == '"';
    return quoted ? ReadQuoted() : ReadToken(kNameEnd, false);
}

void TextReader::ReadTopNode() {
    chunk_.m_line = 1;
    SkipBlanks();
    // The mark is accepted before the top name but has no effect, unlike on a child, which it
    // causes to be left out.
    if (in_.Peek() == '@') in_.Skip();
    bool quoted = false;
    const std::string_view name = ReadName(quoted);
    ZuChunkNode* top = builder_.Top();
    top->SetName(com::zustring(name.data(), name.data() + name.size()), false);
    SkipBlanks();
    top->SetBrowsType(ReadBrowsType());
    const ZuChunkBrowsAccess access = ReadBrowsAccess();
    // The top node has no parent to follow, so both a missing access and an explicit `kLikeParent`
    // become public.
    top->m_access = access == ZuChunkBrowsAccess::kLikeParent ? ZuChunkBrowsAccess::kPublic : access;
    ReadComment(top);
    SkipBlanks();
}

// Each turn handles a closing brace, an item or a child's header. A child's header only opens a
// frame, and the same loop then reads its contents until the matching brace.
void TextReader::ReadBody() {
    Expect('{');
    SkipBlanks();
    for (;;) {
        int c = in_.Peek();
        if (c == '}') {
            in_.Skip();
            SkipBlanks();
            // At depth 0 the brace closes the top node and the reading is done; deeper, it closes
            // the innermost open child.
            if (builder_.Depth() == 0) return;
            builder_.EndChild();
            continue;
        }
        bool timeMark = false;
        bool listMark = false;
        // The marks are taken in this order only: `@%name` sets both, while in `%@name` the '@'
        // becomes part of the name.
        if (c == '@') {
            in_.Skip();
            timeMark = true;
            c = in_.Peek();
        }
        if (c == '%') {
            in_.Skip();
            listMark = true;
        }
        bool quoted = false;
        const std::string_view name = ReadName(quoted);
        ZuChunkItemType type{};
        // A quoted token is always a name, so that nodes named like a type keyword load as nodes.
        if (!quoted && IsTypeKeyword(name, type)) {
            // Marks before the name belong to nodes; an item carries its '@' after the type
            // keyword.
            if (timeMark || listMark) ThrowBadFileFormat();
            SkipBlanks();
            ReadItem(type);
            continue;
        }
        ReadChildHeader(name, timeMark, listMark);
    }
}

void TextReader::ReadChildHeader(std::string_view name, bool timeMark, bool listMark) {
    // Checked before `BeginChild`, which adds a frame, so the depth stays within the limit even
    // for nodes that are left out.
    if (builder_.Depth() >= ZuChunk::kMaxDepth) ThrowBadFileFormat();
    // Null when the child has a time mark or lies in a node that is left out. A frame is opened
    // all the same, so that the child's closing brace finds its match.
    ZuChunkNode* node = builder_.BeginChild(name, timeMark);
    SkipBlanks();
    com::zustring browsType = ReadBrowsType();
    const ZuChunkBrowsAccess access = ReadBrowsAccess();
    ReadComment(node);
    SkipBlanks();
    if (node) {
        node->SetBrowsType(browsType);
        node->m_browsList = listMark;
        node->m_access = access;
    }
    Expect('{');
    SkipBlanks();
}

// The token ends at the signs that may follow a value directly, so `5(0,10);` reads 5 and leaves
// the range for `ReadBrowsRange`.
template <typename T>
T TextReader::ReadNumberToken() {
    const NumberText text(ReadToken(kNumberEnd, false));
    T value{};
    ReadNumber(text.c_str(), value);
    return value;
}

// Reads what follows the type keyword, as in `int32 size = (type) 5 (0,10,1) <access> [comment];`,
// where the parts in brackets are optional. A name met again in the same node with the same type
// yields the existing item, whose value is then overwritten.
void TextReader::ReadItem(ZuChunkItemType type) {
    bool timeMark = false;
    if (in_.Peek() == '@') {
        in_.Skip();
        timeMark = true;
    }
    bool quoted = false;
    // Interned at once, because reading the value would overwrite the token that holds the name.
    const TreeBuilder::Name name = builder_.InternItem(ReadName(quoted));
    SkipBlanks();
    Expect('=');
    SkipBlanks();
    // Position tells the two parentheses apart: before the value they hold the browse type, after
    // it the range.
    com::zustring browsType = ReadBrowsType();
    ZuChunkItem* item = nullptr;
    switch (type) {
        case ZuChunkItemType::kString: {
            if (in_.Peek() != '"') ThrowBadFileFormat();
            // Stored before anything else is read, as the text is still a view.
            const std::string_view text = ReadQuoted();
            item = builder_.Item(name, type);
            if (item) TreeBuilder::Store(item, text);
            break;
        }
        case ZuChunkItemType::kByte: {
            // Read as a 32-bit number and cut to its low eight bits, so 300 is stored as 44.
            const auto value = static_cast<unsigned char>(ReadNumberToken<std::int32_t>());
            item = builder_.Item(name, type);
            if (item) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kInt32: {
            const auto value = ReadNumberToken<std::int32_t>();
            item = builder_.Item(name, type);
            if (item) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kInt64: {
            const auto value = ReadNumberToken<std::int64_t>();
            item = builder_.Item(name, type);
            if (item) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kFloat: {
            const float value = NarrowToFloat(ReadNumberToken<double>());
            item = builder_.Item(name, type);
            if (item) TreeBuilder::Store(item, value);
            break;
        }
    }
    SkipBlanks();
    ReadBrowsRange(item, type);
    const ZuChunkBrowsAccess access = ReadBrowsAccess();
    ReadComment(item);
    SkipBlanks();
    if (item) {
        // Calls the setter only if there is a type to set or an old one to clear, as when a
        // repeated item no longer gives one.
        if (!browsType.empty() || !item->GetBrowsType().empty()) item->SetBrowsType(browsType);
        item->m_browsTime = timeMark;
        item->m_access = access;
    }
    Expect(';');
    SkipBlanks();
}

// Blanks after the opening parenthesis are skipped, but those before the closing one stay in the
// text: `( color )` gives "color" with a space after it.
com::zustring TextReader::ReadBrowsType() {
    if (in_.Peek() != '(') return {};
    in_.Skip();
    SkipBlanks();
    const std::string_view text = ReadToken(kBrowsTypeEnd, true);
    com::zustring browsType(text.data(), text.data() + text.size());
    SkipBlanks();
    Expect(')');
    SkipBlanks();
    return browsType;
}

ZuChunkBrowsAccess TextReader::ReadBrowsAccess() {
    if (in_.Peek() != '<') return ZuChunkBrowsAccess::kLikeParent;
    in_.Skip();
    SkipBlanks();
    const std::string_view word = ReadToken(kAccessEnd, false);
    // The word is matched in any case, and -1 marks one that fits no access, so the cast at the
    // end sees only valid values.
    int found = -1;
    for (int i = 0; i < kAccesses && found < 0; ++i)
        if (SameName(BrowsAccessName(static_cast<ZuChunkBrowsAccess>(i)), word.data(), word.size())) found = i;
    if (found < 0) ThrowBadFileFormat();
    SkipBlanks();
    Expect('>');
    SkipBlanks();
    return static_cast<ZuChunkBrowsAccess>(found);
}

// One value is a step, two are a range with step 0, and three are a range and its step: for an
// int32, `(5)` sets step 5 and `(0,10,2)` sets 0 to 10 with step 2. A string takes one or two
// values, a lone one being the upper limit from 0.
void TextReader::ReadBrowsRange(ZuChunkItem* item, ZuChunkItemType type) {
    if (in_.Peek() != '(') return;
    in_.Skip();
    SkipBlanks();
    int count = 1;
    // Copied, since reading the second value would overwrite the first; the strings also give the
    // terminated text that the conversions take.
    rangeTokens_[0].assign(ReadToken(kRangeEnd, false));
    SkipBlanks();
    const int next = in_.Peek();
    if (next == ')') {
        in_.Skip();
    } else if (next == ',') {
        in_.Skip();
        SkipBlanks();
        rangeTokens_[1].assign(ReadToken(kRangeEnd, false));
        SkipBlanks();
        count = 2;
        if (in_.Peek() == ',') {
            if (type == ZuChunkItemType::kString) ThrowBadFileFormat();
            in_.Skip();
            SkipBlanks();
            rangeTokens_[2].assign(ReadToken(kRangeEnd, false));
            SkipBlanks();
            count = 3;
        }
        Expect(')');
    } else {
        ThrowBadFileFormat();
    }
    SkipBlanks();
    // Tested only now, so that the range of an item that is left out is still checked and passed
    // over.
    if (!item) return;

    const auto integer = [this](int i) { return stoi(rangeTokens_[i].c_str()); };
    switch (type) {
        case ZuChunkItemType::kByte: {
            const auto byte = [&](int i) { return static_cast<unsigned char>(integer(i)); };
            if (count == 1) {
                item->SetByteStep(byte(0));
                return;
            }
            // `count` guards the third token, which may still hold the text of an earlier item's
            // range.
            item->SetByteRange(byte(0), byte(1))->SetByteStep(count == 3 ? byte(2) : 0);
            return;
        }
        case ZuChunkItemType::kInt32:
            if (count == 1) {
                item->SetInt32Step(integer(0));
                return;
            }
            item->SetInt32Range(integer(0), integer(1))->SetInt32Step(count == 3 ? integer(2) : 0);
            return;
        case ZuChunkItemType::kInt64: {
            const auto wide = [this](int i) { return stoi64(rangeTokens_[i].c_str()); };
            if (count == 1) {
                item->SetInt64Step(wide(0));
                return;
            }
            item->SetInt64Range(wide(0), wide(1))->SetInt64Step(count == 3 ? wide(2) : 0);
            return;
        }
        case ZuChunkItemType::kFloat: {
            const auto real = [this](int i) { return NarrowToFloat(stod(rangeTokens_[i].c_str())); };
            if (count == 1) {
                item->SetFloatStep(real(0));
                return;
            }
            item->SetFloatRange(real(0), real(1))->SetFloatStep(count == 3 ? real(2) : 0);
            return;
        }
        case ZuChunkItemType::kString:
            if (count == 1)
                item->SetStringRange(0, integer(0));
            else
                item->SetStringRange(integer(0), integer(1));
            return;
    }
}

// Leaves the blanks after the comment to its callers, which skip them themselves.
template <typename Owner>
void TextReader::ReadComment(Owner* owner) {
    if (in_.Peek() != '[') return;
    in_.Skip();
    ApplyCommentTo(ReadToken(kCommentEnd, true), owner);
    // Not demanded with `Expect`, because a zero byte may have ended the comment in place of the
    // bracket.
    if (in_.Peek() == ']') in_.Skip();
}

} // namespace rtl::chunk_detail
