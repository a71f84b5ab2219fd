#include <zurtl/data/chunk/internal/tree_writers.h>

#include <zurtl/core/text/number_text.h>
#include <zurtl/data/chunk/chunk_exception.h>
#include <zurtl/data/chunk/internal/binary_tags.h>
#include <zurtl/data/chunk/internal/comment_text.h>
#include <zurtl/data/chunk/internal/held_text.h>
#include <zurtl/data/chunk/internal/names.h>
#include <zurtl/data/chunk/internal/value_conversion.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

namespace rtl::chunk_detail {
namespace {

constexpr std::size_t kLongestNumber = 40;
constexpr std::size_t kHeaderWidth = 79;
constexpr const char* kHeaderStart = "#!Chunk";

// A name with one of these characters would end early on reading.
constexpr ByteSet MakeQuotedSet() {
    ByteSet set{};
    for (const char c : std::string_view("= \t\r\n#[(<{")) set[static_cast<unsigned char>(c)] = true;
    return set;
}
constexpr auto kQuotedSet = MakeQuotedSet();

// What the reader skips or takes as a mark before a name, and the bytes of `breakers`: such a name must stand in
// quotes to read back (or, for the bytes that the form cannot hold, lose them first).
bool NeedsCare(std::string_view name, bool isNode, const ByteSet& breakers) {
    if (name.empty()) return true;
    const auto first = static_cast<unsigned char>(name.front());
    if (first <= ' ' || first == '@' || first == '%' || first == '}' || first == '"') return true;
    if (name.size() >= 2 && name[0] == '/' && name[1] == '/') return true;
    for (const char c : name)
        if (breakers[static_cast<unsigned char>(c)]) return true;
    // Unquoted, a node named like a type keyword would read back as an item.
    ZuChunkItemType type{};
    return isNode && IsTypeKeyword(name, type);
}

bool NeedsQuotes(std::string_view name, bool isNode) { return NeedsCare(name, isNode, kQuotedSet); }

// Most names need no quotes and hold no zero byte: they are written as they are. (A carriage return, which the
// text form cannot hold either, is one of the quoted bytes.)
constexpr ByteSet kQuotedOrZero = [] {
    ByteSet set = kQuotedSet;
    set[0] = true;
    return set;
}();

bool IsPlainName(std::string_view name, bool isNode) { return !NeedsCare(name, isNode, kQuotedOrZero); }

// A string value that stands in quotes as it is: no quote or backslash to escape, no byte the form cannot hold.
constexpr ByteSet kNotInPlainValue = MakeByteSet("\r\"\\");

bool IsPlainValue(std::string_view text) {
    for (const char c : text)
        if (kNotInPlainValue[static_cast<unsigned char>(c)]) return false;
    return true;
}

// A tree that nests deeper than a file may is not written on: what a reader would refuse is no file.
void CheckDepth(int depth) {
    if (depth > ZuChunk::kMaxDepth) throw ZuChunkException("Nesting deeper than the limit");
}

bool IsVisibleAccess(ZuChunkBrowsAccess access) { return IsKnownAccess(access); }

// A zero byte ends every text of both forms. The text reader drops carriage returns, ends a browse type at the
// first ')' and a comment at the first ']'; the binary form holds everything else.
constexpr ByteSet kTextCannotHold = MakeByteSet("\r");
constexpr ByteSet kTextBrowsTypeCannotHold = MakeByteSet("\r)");
constexpr ByteSet kTextCommentCannotHold = MakeByteSet("\r]");
constexpr ByteSet kBinaryCannotHold = MakeByteSet("");

// The owner's path for a warning, which is printed as a terminated text: a zero byte of a name would cut it short.
com::zustring PrintablePath(Owner owner) {
    const com::zustring full = owner.Path();
    const HeldText path(full, kBinaryCannotHold);
    return {path.Text().data(), path.Text().data() + path.Text().size()};
}

// Neither form has a list mark for the top node.
constexpr const char* kTopListMarkLost = "\nList mark of the top node not saved";

com::zustring LostMessage(const char* what, Owner owner) {
    return com::zustring("\n") + what + " of " + PrintablePath(owner) +
           " saved without characters the file cannot hold";
}

// What a file cannot say of an access that differs from the usual one: a value without a name is not saved, and
// readers take likeParent on the top node (whose usual access is public) as public. Empty when it is held.
com::zustring AccessLoss(ZuChunkBrowsAccess access, ZuChunkBrowsAccess usual, Owner owner) {
    if (!IsVisibleAccess(access))
        return "\nAccess " + itos(static_cast<int>(access)) + " of " + PrintablePath(owner) + " not saved";
    if (access == ZuChunkBrowsAccess::kLikeParent && usual == ZuChunkBrowsAccess::kPublic)
        return "\nAccess likeParent of the top node loads as public";
    return {};
}

// The shortest text that reads back as `value`. Readers take it as a double first and then narrow it, so a text
// that reads back through that second rounding is checked; the shortest text of the double is exact.
char* WriteShortest(char* first, char* last, float value) {
    char* const end = std::to_chars(first, last, value).ptr;
    if (value != value) return end; // not a number: the text keeps only that and the sign
    char text[kLongestNumber + 1];
    const auto length = std::min(static_cast<std::size_t>(end - first), kLongestNumber);
    std::memcpy(text, first, length);
    text[length] = '\0';
    double read = 0;
    ReadNumber(text, read);
    if (std::bit_cast<std::uint32_t>(NarrowToFloat(read)) == std::bit_cast<std::uint32_t>(value)) return end;
    return std::to_chars(first, last, static_cast<double>(value)).ptr;
}

} // namespace

// The text form.

TextWriter::TextWriter(ZuChunk& chunk, ZuFile& file) : chunk_(chunk), out_(file), full_(chunk.m_fullMode) {
    WriteHeader(file);
}

void TextWriter::Write() {
    WriteNode(chunk_.GetTopNode(), 0);
    out_.Flush();
}

void TextWriter::WriteHeader(ZuFile& file) {
    // The name stands in a comment line: a line end inside it would end the comment.
    std::string_view name = file.GetFileName();
    name = name.substr(0, name.find_first_of(std::string_view("\0\r\n", 3)));
    out_.Put(kHeaderStart);
    out_.Put(std::string(kHeaderWidth - std::strlen(kHeaderStart), '#'));
    out_.Put("\n# \n# Chunk-script file:\n#   ");
    out_.Put(name);
    out_.Put("\n# \n# WARNING!!!\n# ~~~~~~~~~~ For internal use only. Don't edit directly.\n");
    out_.Put(std::string(kHeaderWidth, '#'));
    out_.Put('\n');
}

void TextWriter::Indent(int level) {
    if (!full_) return;
    for (int i = 0; i < level; ++i) out_.Put("  ", 2);
}

void TextWriter::StartLine(int level) {
    out_.Put('\n');
    Indent(level);
}

void TextWriter::WriteQuoted(std::string_view text) {
    out_.Put('"');
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* c = run; c != end; ++c) {
        if (*c != '"' && *c != '\\') continue;
        out_.Put(run, static_cast<std::size_t>(c - run));
        out_.Put('\\');
        run = c;
    }
    out_.Put(run, static_cast<std::size_t>(end - run));
    out_.Put('"');
}

void TextWriter::WriteName(const com::zustring& name, Owner owner) {
    if (IsPlainName(name, owner.item == nullptr)) {
        out_.Put(name);
        return;
    }
    const HeldText held(name, kTextCannotHold);
    if (held.Lost()) chunk_.ThrowException(LostMessage("Name", owner));
    if (NeedsQuotes(held.Text(), owner.item == nullptr))
        WriteQuoted(held.Text());
    else
        out_.Put(held.Text());
}

void TextWriter::WriteBrowsType(const com::zustring& browsType, Owner owner) {
    if (browsType.empty()) return;
    // The reader skips blanks and comments before the type, so they cannot be kept either.
    const HeldText held(browsType, kTextBrowsTypeCannotHold);
    const std::string_view text = held.Text();
    std::size_t start = 0;
    while (start < text.size()) {
        const auto c = static_cast<unsigned char>(text[start]);
        const bool comment = c == '#' || (c == '/' && start + 1 < text.size() && text[start + 1] == '/');
        if (c > ' ' && !comment) break;
        ++start;
    }
    if (held.Lost() || start != 0) chunk_.ThrowException(LostMessage("Browse type", owner));
    out_.Put(" (", 2);
    out_.Put(text.substr(start));
    out_.Put(')');
}

void TextWriter::WriteAccess(ZuChunkBrowsAccess access, ZuChunkBrowsAccess usual, Owner owner) {
    if (access == usual) return;
    const com::zustring loss = AccessLoss(access, usual, owner);
    if (!loss.empty()) chunk_.ThrowException(loss);
    if (!IsVisibleAccess(access)) return;
    out_.Put(" <", 2);
    out_.Put(BrowsAccessName(access));
    out_.Put('>');
}

void TextWriter::WriteComment(const ZuBrowsComment& comment, Owner owner) {
    if (comment.isEmpty()) return;
    bool exact = true;
    const std::string text = CommentText(comment, kTextCommentCannotHold, exact);
    if (!exact) chunk_.ThrowException(LostMessage("Comment", owner));
    if (text.empty()) return;
    out_.Put(" [", 2);
    out_.Put(text);
    out_.Put(']');
}

void TextWriter::PutInteger(std::int64_t value) {
    char* const start = out_.Reserve(kLongestNumber);
    out_.Commit(WriteNumber(start, start + kLongestNumber, value));
}

void TextWriter::PutReal(float value) {
    char* const start = out_.Reserve(kLongestNumber);
    out_.Commit(WriteShortest(start, start + kLongestNumber, value));
}

void TextWriter::WriteValue(const ZuChunkItem* item, Owner owner) {
    const ZuVariant& value = item->GetValue();
    switch (item->GetType()) {
        case ZuChunkItemType::kByte:
            PutInteger(value.GetByte());
            break;
        case ZuChunkItemType::kInt32:
            PutInteger(value.GetInt32());
            break;
        case ZuChunkItemType::kInt64:
            PutInteger(value.GetInt64());
            break;
        case ZuChunkItemType::kFloat:
            PutReal(value.GetFloat());
            break;
        case ZuChunkItemType::kString: {
            if (IsPlainValue(value.GetString())) {
                out_.Put('"');
                out_.Put(value.GetString());
                out_.Put('"');
                break;
            }
            const HeldText held(value.GetString(), kTextCannotHold);
            if (held.Lost()) chunk_.ThrowException(LostMessage("Value", owner));
            WriteQuoted(held.Text());
        } break;
    }
}

void TextWriter::WriteRange(const ZuChunkItem* item) {
    const bool isString = item->GetType() == ZuChunkItemType::kString;
    // The step is left out when its text is "0".
    char step[kLongestNumber];
    char* stepEnd = step;
    std::int64_t min = 0;
    std::int64_t max = 0;
    float realMin = 0;
    float realMax = 0;
    switch (item->GetType()) {
        case ZuChunkItemType::kByte: {
            unsigned char low, high, by;
            item->GetByteRange(low, high);
            item->GetByteStep(by);
            min = low, max = high;
            stepEnd = WriteNumber(step, step + sizeof step, std::int64_t{by});
            break;
        }
        case ZuChunkItemType::kInt32: {
            std::int32_t low, high, by;
            item->GetInt32Range(low, high);
            item->GetInt32Step(by);
            min = low, max = high;
            stepEnd = WriteNumber(step, step + sizeof step, std::int64_t{by});
            break;
        }
        case ZuChunkItemType::kInt64: {
            std::int64_t by;
            item->GetInt64Range(min, max);
            item->GetInt64Step(by);
            stepEnd = WriteNumber(step, step + sizeof step, by);
            break;
        }
        case ZuChunkItemType::kFloat: {
            float by;
            item->GetFloatRange(realMin, realMax);
            item->GetFloatStep(by);
            stepEnd = WriteShortest(step, step + sizeof step, by);
            break;
        }
        case ZuChunkItemType::kString: {
            std::int32_t low, high;
            item->GetStringRange(low, high);
            min = low, max = high;
            break;
        }
    }
    const std::string_view stepText(step, static_cast<std::size_t>(stepEnd - step));
    const bool writeStep = !isString && stepText != "0";
    const auto putBound = [&](std::int64_t integer, float real) {
        if (item->GetType() == ZuChunkItemType::kFloat)
            PutReal(real);
        else
            PutInteger(integer);
    };
    if (!item->HasDefaultRange()) {
        out_.Put(" (", 2);
        putBound(min, realMin);
        out_.Put(", ", 2);
        putBound(max, realMax);
        if (writeStep) {
            out_.Put(", ", 2);
            out_.Put(stepText);
        }
        out_.Put(')');
    } else if (writeStep) {
        out_.Put('(');
        out_.Put(stepText);
        out_.Put(')');
    }
}

void TextWriter::WriteItem(const ZuChunkItem* item, int level) {
    StartLine(level);
    out_.Put(TypeKeyword(item->GetType()));
    out_.Put(' ');
    if (full_ && item->m_browsTime) out_.Put('@');
    const Owner owner{nullptr, item};
    WriteName(item->GetName(), owner);
    if (full_)
        out_.Put(" =", 2);
    else
        out_.Put('=');
    WriteBrowsType(item->GetBrowsType(), owner);
    if (full_) out_.Put(' ');
    WriteValue(item, owner);
    if (full_) {
        if (!item->HasDefaultRange() || !item->HasDefaultStep()) WriteRange(item);
        WriteAccess(item->m_access, ZuChunkBrowsAccess::kLikeParent, owner);
        // The comment lives with the extras, which most items never have.
        if (item->m_extras) WriteComment(item->m_extras->comment, owner);
    }
    out_.Put(';');
}

void TextWriter::WriteNode(const ZuChunkNode* node, int level) {
    CheckDepth(level);
    const bool isTop = node == chunk_.GetTopNode();
    const Owner owner{node, nullptr};
    StartLine(level);
    if (full_ && node->m_browsTime) {
        // Readers pass over a time mark before the top node's name; it is written as for any node all the same.
        if (isTop) chunk_.ThrowException("\nTime mark of the top node loads as clear");
        out_.Put('@');
    }
    if (!isTop && node->m_browsList) out_.Put('%');
    if (isTop && node->m_browsList) chunk_.ThrowException(kTopListMarkLost);
    WriteName(node->GetName(), owner);
    WriteBrowsType(node->GetBrowsType(), owner);
    if (full_) {
        WriteAccess(node->m_access, isTop ? ZuChunkBrowsAccess::kPublic : ZuChunkBrowsAccess::kLikeParent, owner);
        if (node->m_extras) WriteComment(node->m_extras->comment, owner);
        out_.Put('\n');
    }
    Indent(level);
    out_.Put('{');
    for (const ZuChunkItem* item = node->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext())
        WriteItem(item, level + 1);
    for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext())
        WriteNode(child, level + 1);
    if (full_) out_.Put('\n');
    Indent(level);
    out_.Put('}');
}

// The binary form.

using namespace binary_tags;

BinaryWriter::BinaryWriter(ZuChunk& chunk, ZuFile& file) : chunk_(chunk), out_(file), full_(chunk.m_fullMode) {}

void BinaryWriter::Write() {
    out_.Put(kMagic);
    out_.Put(kVersion);
    WriteNode(chunk_.GetTopNode(), 0);
    out_.Flush();
}

void BinaryWriter::WriteText(std::string_view text) {
    out_.Put(text);
    out_.Put('\0');
}

namespace {

constexpr std::size_t kShortText = 32;

// Copies a text that holds no zero byte, and tells whether it held none.
bool CopyWithoutZero(char* out, const char* text, std::size_t length) {
    if (length > kShortText) {
        if (std::memchr(text, '\0', length)) return false;
        std::memcpy(out, text, length);
        return true;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\0') return false;
        out[i] = text[i];
    }
    return true;
}

} // namespace

void BinaryWriter::WriteText(const com::zustring& text, const char* what, Owner owner) {
    // Texts with a zero byte, which the form cannot hold, are rare: a text is copied as it is checked, and written
    // again without the zero bytes only when it had one.
    const std::size_t length = text.length();
    if (length < OutputBlock::kSize) {
        char* const out = out_.Reserve(length + 1);
        if (CopyWithoutZero(out, text.data(), length)) {
            out[length] = '\0';
            out_.Commit(out + length + 1);
            return;
        }
    }
    const HeldText held(text, kBinaryCannotHold);
    if (held.Lost()) chunk_.ThrowException(LostMessage(what, owner));
    WriteText(held.Text());
}

void BinaryWriter::WriteAccess(ZuChunkBrowsAccess access, ZuChunkBrowsAccess usual, Owner owner) {
    if (access == usual) return;
    const com::zustring loss = AccessLoss(access, usual, owner);
    if (!loss.empty()) chunk_.ThrowException(loss);
    if (!IsVisibleAccess(access)) return;
    out_.Put(kAccessTag);
    out_.Put(static_cast<char>(access));
}

void BinaryWriter::WriteNode(const ZuChunkNode* node, int depth) {
    CheckDepth(depth);
    const bool isTop = node == chunk_.GetTopNode();
    const Owner owner{node, nullptr};
    out_.Put(kNodeTag);
    WriteText(node->GetName(), "Name", owner);
    if (full_ && node->m_browsTime) out_.Put(kTimeTag);
    if (full_ && node->m_browsList && !isTop) out_.Put(kListTag);
    if (full_ && node->m_browsList && isTop) chunk_.ThrowException(kTopListMarkLost);
    if (!node->GetBrowsType().empty()) {
        out_.Put(kBrowsTypeTag);
        WriteText(node->GetBrowsType(), "Browse type", owner);
    }
    if (full_) {
        WriteAccess(node->m_access, isTop ? ZuChunkBrowsAccess::kPublic : ZuChunkBrowsAccess::kLikeParent, owner);
        if (node->m_extras && !node->m_extras->comment.isEmpty()) WriteComment(node->m_extras->comment, owner);
    }
    out_.Put(kBodyStart);
    for (const ZuChunkItem* item = node->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext())
        WriteItem(item);
    for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext())
        WriteNode(child, depth + 1);
    out_.Put(kBodyEnd);
}

void BinaryWriter::WriteRangeAndStep(const ZuChunkItem* item) {
    const bool range = !item->HasDefaultRange();
    const bool step = !item->HasDefaultStep();
    if (!range && !step) return;
    switch (item->GetType()) {
        case ZuChunkItemType::kByte: {
            unsigned char min, max, by;
            item->GetByteRange(min, max);
            item->GetByteStep(by);
            if (range) out_.Put(kRangeTag), WriteValue(min), WriteValue(max);
            if (step) out_.Put(kStepTag), WriteValue(by);
            return;
        }
        case ZuChunkItemType::kInt32: {
            std::int32_t min, max, by;
            item->GetInt32Range(min, max);
            item->GetInt32Step(by);
            if (range) out_.Put(kRangeTag), WriteValue(min), WriteValue(max);
            if (step) out_.Put(kStepTag), WriteValue(by);
            return;
        }
        case ZuChunkItemType::kInt64: {
            std::int64_t min, max, by;
            item->GetInt64Range(min, max);
            item->GetInt64Step(by);
            if (range) out_.Put(kRangeTag), WriteValue(min), WriteValue(max);
            if (step) out_.Put(kStepTag), WriteValue(by);
            return;
        }
        case ZuChunkItemType::kFloat: {
            float min, max, by;
            item->GetFloatRange(min, max);
            item->GetFloatStep(by);
            if (range) out_.Put(kRangeTag), WriteValue(min), WriteValue(max);
            if (step) out_.Put(kStepTag), WriteValue(by);
            return;
        }
        case ZuChunkItemType::kString: {
            std::int32_t min, max;
            item->GetStringRange(min, max);
            if (range) out_.Put(kRangeTag), WriteValue(min), WriteValue(max);
            return;
        }
    }
}

void BinaryWriter::WriteItem(const ZuChunkItem* item) {
    const Owner owner{nullptr, item};
    out_.Put(static_cast<char>(item->GetType()));
    WriteText(item->GetName(), "Name", owner);
    if (full_ && item->m_browsTime) out_.Put(kTimeTag);
    if (!item->GetBrowsType().empty()) {
        out_.Put(kBrowsTypeTag);
        WriteText(item->GetBrowsType(), "Browse type", owner);
    }
    out_.Put(kValueTag);
    const ZuVariant& value = item->GetValue();
    switch (item->GetType()) {
        case ZuChunkItemType::kByte:
            WriteValue(value.GetByte());
            break;
        case ZuChunkItemType::kInt32:
            WriteValue(value.GetInt32());
            break;
        case ZuChunkItemType::kInt64:
            WriteValue(value.GetInt64());
            break;
        case ZuChunkItemType::kFloat:
            WriteValue(value.GetFloat());
            break;
        case ZuChunkItemType::kString:
            WriteText(value.GetString(), "Value", owner);
            break;
    }
    if (!full_) return;
    WriteRangeAndStep(item);
    WriteAccess(item->m_access, ZuChunkBrowsAccess::kLikeParent, owner);
    // The comment lives with the extras, which most items never have.
    if (item->m_extras && !item->m_extras->comment.isEmpty()) WriteComment(item->m_extras->comment, owner);
}

void BinaryWriter::WriteComment(const ZuBrowsComment& comment, Owner owner) {
    bool exact = true;
    const std::string text = CommentText(comment, kBinaryCannotHold, exact);
    if (!exact) chunk_.ThrowException(LostMessage("Comment", owner));
    if (text.empty()) return;
    out_.Put(kCommentTag);
    WriteText(text);
}

} // namespace rtl::chunk_detail
