/*
 * Turns the tagged bytes of a binary chunk file into nodes and items through `builder_`. `Read`
 * takes the frame and the top node, then `ReadBody` loops over the records; nesting is held as the
 * builder's depth, not by recursion. Optional parts have a fixed order, and a tag out of its place
 * fails at the next required one. Texts come as views that the next read may overwrite, so they
 * are stored or copied first. The builder may give null for a part to be dropped; its bytes are
 * still read, so that the next record starts at the right place.
 */
#include <zurtl/data/chunk/internal/binary_reader.h>

#include <zurtl/data/chunk/chunk_exception.h>
#include <zurtl/data/chunk/internal/binary_tags.h>
#include <zurtl/data/chunk/internal/comment_text.h>
#include <zurtl/data/chunk/internal/names.h>

#include <cstring>

namespace rtl::chunk_detail {
namespace {

using namespace binary_tags;

com::zustring ToZuString(std::string_view text) { return com::zustring(text.data(), text.data() + text.size()); }

} // namespace

BinaryReader::BinaryReader(ZuChunk& chunk, FileBufferizator& reader)
    : chunk_(chunk), reader_(reader), in_(reader), builder_(chunk) {}

// The throw at the end keeps the promise of [[noreturn]] even when `ThrowException` comes back.
void BinaryReader::ThrowBadFileFormat() {
    chunk_.ThrowException("\n" + reader_.GetName() + " : Syntax error.");
    throw ZuChunkException("Bad file format");
}

// The byte is taken whether it fits or not. At the end of the file `Get` raises `endOfFile`
// instead of the syntax error.
void BinaryReader::Expect(char tag) {
    if (in_.Get() != tag) ThrowBadFileFormat();
}

// For a text whose zero byte is not in the current window: the rest of the window is taken whole,
// so it must hold no zero. With "wa" at the end of one window and "ter" and a zero in the next,
// `scratch_` ends as "water". The result views `scratch_`.
std::string_view BinaryReader::ReadTextAcross() {
    const char* const start = in_.Cursor();
    // Copied before `Refill`, which replaces the bytes of the window.
    scratch_.assign(start, in_.End());
    in_.Advance(in_.End());
    for (;;) {
        if (!in_.Refill()) throw endOfFile();
        const char* const piece = in_.Cursor();
        const auto* zero = static_cast<const char*>(std::memchr(piece, 0, static_cast<std::size_t>(in_.End() - piece)));
        if (zero) {
            scratch_.append(piece, zero);
            in_.Advance(zero + 1);
            return scratch_;
        }
        // No zero here either: the text fills the whole window and goes on in the next one.
        scratch_.append(piece, in_.End());
        in_.Advance(in_.End());
    }
}

ZuChunkBrowsAccess BinaryReader::ReadAccess() {
    // Compared as unsigned, so that a byte from 0x80 up counts as 128 or more and not as a
    // negative number that would pass the check.
    const auto access = static_cast<unsigned char>(in_.Get());
    // No name exists for another value, so the text form could not hold it.
    if (access > static_cast<unsigned char>(ZuChunkBrowsAccess::kLikeParent)) ThrowBadFileFormat();
    return static_cast<ZuChunkBrowsAccess>(access);
}

void BinaryReader::Read() {
    Expect(kMagic);
    Expect(kVersion);
    Expect(kNodeTag);
    ZuChunkNode* top = builder_.Top();
    top->SetName(ToZuString(ReadText()), false);
    // The top node has no list mark in this form.
    if (Optional(kTimeTag)) top->m_browsTime = true;
    top->SetBrowsType(Optional(kBrowsTypeTag) ? ToZuString(ReadText()) : com::zustring());
    const ZuChunkBrowsAccess access = Optional(kAccessTag) ? ReadAccess() : ZuChunkBrowsAccess::kLikeParent;
    // The top node has no parent to follow, so both a missing access and a stored `kLikeParent`
    // become public.
    top->m_access = access == ZuChunkBrowsAccess::kLikeParent ? ZuChunkBrowsAccess::kPublic : access;
    if (Optional(kCommentTag)) ApplyCommentTo(ReadText(), top);
    ReadBody();
}

void BinaryReader::ReadBody() {
    Expect(kBodyStart);
    for (;;) {
        const char tag = in_.Get();
        if (tag == kBodyEnd) {
            // At depth 0 no child is open, so this tag ends the top node's body, and anything
            // after it in the file is left unread. With one child, the first end tag closes the
            // child and the second returns.
            if (builder_.Depth() == 0) return;
            builder_.EndChild();
            continue;
        }
        if (tag == kNodeTag) {
            ReadChild();
            continue;
        }
        // An item has no tag of its own: its record begins with its type number.
        const auto type = static_cast<unsigned char>(tag);
        if (type >= kItemTypeCount) ThrowBadFileFormat();
        ReadItem(static_cast<ZuChunkItemType>(type));
    }
}

void BinaryReader::ReadChild() {
    // The copy below is needed only when fewer than two bytes are left, one for each mark, and not
    // when the name already lies in `scratch_`.
    std::string_view name = ReadText();
    // Looking at the two marks may need the next window, which would move the name away.
    if (in_.End() - in_.Cursor() < 2 && name.data() != scratch_.data()) name = scratch_.assign(name);
    const bool timeMark = Optional(kTimeTag);
    const bool listMark = Optional(kListTag);
    // Checked before the child is opened, so a damaged or endless nesting stops at `kMaxDepth`
    // levels.
    if (builder_.Depth() >= ZuChunk::kMaxDepth) ThrowBadFileFormat();
    // The name must be handed over here, since reading the browse type may overwrite it.
    ZuChunkNode* node = builder_.BeginChild(name, timeMark);
    com::zustring browsType = Optional(kBrowsTypeTag) ? ToZuString(ReadText()) : com::zustring();
    const ZuChunkBrowsAccess access = Optional(kAccessTag) ? ReadAccess() : ZuChunkBrowsAccess::kLikeParent;
    if (Optional(kCommentTag)) ApplyCommentTo(ReadText(), node);
    if (node) {
        node->m_browsList = listMark;
        node->SetBrowsType(browsType);
        node->m_access = access;
    }
    // The child's records are then read by the loop in `ReadBody`, which called this.
    Expect(kBodyStart);
}

void BinaryReader::ReadItem(ZuChunkItemType type) {
    // Interned at once, because the view does not outlast the next read.
    const TreeBuilder::Name name = builder_.InternItem(ReadText());
    const bool timeMark = Optional(kTimeTag);
    com::zustring browsType = Optional(kBrowsTypeTag) ? ToZuString(ReadText()) : com::zustring();
    Expect(kValueTag);
    ZuChunkItem* item = nullptr;
    switch (type) {
        case ZuChunkItemType::kByte: {
            // In each case the value is read before the builder is asked for the item, so a
            // dropped item still uses up its bytes.
            const auto value = ReadValue<unsigned char>();
            if ((item = builder_.Item(name, type))) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kInt32: {
            const auto value = ReadValue<std::int32_t>();
            if ((item = builder_.Item(name, type))) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kInt64: {
            const auto value = ReadValue<std::int64_t>();
            if ((item = builder_.Item(name, type))) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kFloat: {
            const auto value = ReadValue<float>();
            if ((item = builder_.Item(name, type))) TreeBuilder::Store(item, value);
            break;
        }
        case ZuChunkItemType::kString: {
            const std::string_view text = ReadText();
            if ((item = builder_.Item(name, type))) TreeBuilder::Store(item, text);
            break;
        }
    }
    if (item) {
        item->m_browsTime = timeMark;
        // An empty browse type is set only to clear one that the item already has.
        if (!browsType.empty() || !item->GetBrowsType().empty()) item->SetBrowsType(browsType);
    }
    // Bounds and step have the width of the value, except for strings, whose bounds are 32-bit
    // integers.
    switch (type) {
        case ZuChunkItemType::kByte:
            ReadRangeAndStep<unsigned char>(item, true);
            break;
        case ZuChunkItemType::kInt32:
            ReadRangeAndStep<std::int32_t>(item, true);
            break;
        case ZuChunkItemType::kInt64:
            ReadRangeAndStep<std::int64_t>(item, true);
            break;
        case ZuChunkItemType::kFloat:
            ReadRangeAndStep<float>(item, true);
            break;
        case ZuChunkItemType::kString:
            ReadRangeAndStep<std::int32_t>(item, false);
            break;
    }
    const ZuChunkBrowsAccess access = Optional(kAccessTag) ? ReadAccess() : ZuChunkBrowsAccess::kLikeParent;
    if (Optional(kCommentTag)) ApplyCommentTo(ReadText(), item);
    if (item) item->m_access = access;
}

namespace {

// These overloads must stand above `ReadRangeAndStep`: its calls find them by ordinary lookup
// where the template is defined.
void SetRange(ZuChunkItem* item, unsigned char min, unsigned char max) { item->SetByteRange(min, max); }
void SetRange(ZuChunkItem* item, std::int32_t min, std::int32_t max) {
    // Strings share this overload, so the item's type has to decide which range is meant.
    if (item->GetType() == ZuChunkItemType::kString)
        item->SetStringRange(min, max);
    else
        item->SetInt32Range(min, max);
}
void SetRange(ZuChunkItem* item, std::int64_t min, std::int64_t max) { item->SetInt64Range(min, max); }
void SetRange(ZuChunkItem* item, float min, float max) { item->SetFloatRange(min, max); }
void SetStep(ZuChunkItem* item, unsigned char step) { item->SetByteStep(step); }
void SetStep(ZuChunkItem* item, std::int32_t step) { item->SetInt32Step(step); }
void SetStep(ZuChunkItem* item, std::int64_t step) { item->SetInt64Step(step); }
void SetStep(ZuChunkItem* item, float step) { item->SetFloatStep(step); }

} // namespace

// Values are raw bytes in the machine's own order. For a 32-bit item with both parts this takes 14
// bytes: tag, 4, 4, tag, 4.
template <typename T>
void BinaryReader::ReadRangeAndStep(ZuChunkItem* item, bool hasStep) {
    if (Optional(kRangeTag)) {
        const T min = ReadValue<T>();
        const T max = ReadValue<T>();
        if (item) SetRange(item, min, max);
    }
    // Strings have no step: a '=' after them is the next record's business.
    if (hasStep && Optional(kStepTag)) {
        const T step = ReadValue<T>();
        if (item) SetStep(item, step);
    }
}

} // namespace rtl::chunk_detail
