/*
 * Implements the out-of-line half of a copy-on-write string over reference-counted blocks.
 * Construction from text, assignment from C strings, resizing and longer appends all pass through
 * the replace overloads, which either edit a private block in place or build a fresh one and then
 * release the old. Replacing a whole string by another whole string only shares the block.
 * Searches go through std::string_view, with positions translated between the 32-bit npos and the
 * library's own. Formatting and stream reading collect characters in a temporary buffer first and
 * then build a string from it.
 */
#include <zurtl/core/text/zustring.h>

#include <zurtl/platform/formatting.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>

namespace com {

zustring_allocator zustring::repository::m_alloc;
// Capacity 0 is what protects this block: CanReuse and HasRoomInPlace both refuse it, so growing
// an empty string moves to an allocated block. The count stays 1 because AddRef and Release skip
// it.
zustring::nil_block zustring::nilrep{{1, 0, 0}, {}};

namespace {

constexpr zustring::size_type kSmallestCapacity = 8;
constexpr zustring::size_type kFirstDoubledCapacity = 16;
constexpr std::size_t kFormatBufferSize = 1024;

// Requests are a little larger than the header and text need; what counts is that the same capacity always falls
// on the same side of the pool's slot limit.
std::size_t BlockBytes(std::uint32_t capacity) { return sizeof(zustring::repository) + capacity + 4; }

// The result exceeds `characters` by at least one: 7 gives 8, 8 gives 16, 15 gives 16 and 16 gives
// 32. The sum is formed in 64 bits so that adding one cannot wrap.
zustring::size_type CapacityFor(zustring::size_type characters) {
    if (characters < kSmallestCapacity) return kSmallestCapacity;
    std::uint64_t capacity = kFirstDoubledCapacity;
    while (capacity < std::uint64_t{characters} + 1) capacity *= 2;
    return static_cast<zustring::size_type>(capacity);
}

// A private block is kept while it fits and is not more than twice as large as needed.
bool CanReuse(const zustring::repository* rep, zustring::size_type characters) {
    // The first test rules out the static empty block. With capacity 64, lengths 31 to 63 stay in
    // place, while 30 needs only 31, and twice that is below 64, so the text moves to a block of
    // 32. Blocks of 8 and 16 are not given up for being too large, because the need counts as at
    // least 8.
    return rep->capacity != 0 && rep->refs <= 1 && characters + 1 <= rep->capacity &&
           2 * std::max<std::uint64_t>(characters + 1, kSmallestCapacity) >= rep->capacity;
}

// Tests two half-open ranges for a common byte: the text, and the capacity + 1 characters of the
// block. Empty text overlaps nothing.
bool Overlaps(const char* text, zustring::size_type length, const zustring::repository* rep) {
    const char* begin = rep->chars();
    return length != 0 && text < begin + rep->capacity + 1 && begin < text + length;
}

[[noreturn]] void ThrowOutOfRange() { throw std::out_of_range(""); }
[[noreturn]] void ThrowLengthError() { throw std::length_error(""); }

} // namespace

// Returns a block with one reference owned by the caller and length 0. The characters are
// uninitialised, so the caller must write them and then set the length.
zustring::repository* zustring::Allocate(size_type characters) {
    const size_type capacity = CapacityFor(characters);
    void* memory = repository::m_alloc.allocate(BlockBytes(capacity));
    auto* rep = static_cast<repository*>(memory);
    rep->refs = 1;
    rep->capacity = capacity;
    rep->length = 0;
    return rep;
}

void zustring::Free(repository* rep) noexcept {
    // The size is worked out from the capacity before the header is destroyed. It matches the size
    // requested in Allocate because the capacity does not change during a block's life.
    const std::size_t bytes = BlockBytes(rep->capacity);
    rep->~repository();
    repository::m_alloc.deallocate(rep, bytes);
}

void zustring::alloc(size_type characters, bool keep) {
    if (CanReuse(rep_, characters)) {
        if (!keep) rep_->length = 0;
        return;
    }
    repository* fresh = Allocate(characters);
    if (keep) {
        const size_type kept = std::min(rep_->length, characters);
        std::memcpy(fresh->chars(), rep_->chars(), kept);
        fresh->length = kept;
    }
    Release(rep_);
    rep_ = fresh;
}

// Gives back this string's share of its block, so an emptied string keeps no capacity for later
// appends.
zustring& zustring::BecomeEmpty() noexcept {
    Release(rep_);
    rep_ = Nil();
    return *this;
}

zustring::zustring(const char* text) : rep_(Nil()) { replace(0, 0, text, static_cast<size_type>(std::strlen(text))); }

// Starting from the empty block lets replace do the range checks; if it throws, there is nothing
// to free. A range covering the whole source shares the source's block instead of copying.
zustring::zustring(const zustring& source, size_type position, size_type count) : rep_(Nil()) {
    replace(0, 0, source, position, count);
}

zustring::zustring(const char* first, const char* last) : rep_(Nil()) {
    replace(0, 0, first, static_cast<size_type>(last - first));
}

// The iterators can be walked only once, so the length is unknown until everything is collected.
// It is checked before being narrowed to 32 bits.
zustring::zustring(std::istreambuf_iterator<char> first, std::istreambuf_iterator<char> last) : rep_(Nil()) {
    std::string collected(first, last);
    if (collected.size() > kMaxLength) ThrowLengthError();
    replace(0, 0, collected.data(), static_cast<size_type>(collected.size()));
}

// The count npos is cut to the current length, so the whole text is replaced. `text` must not be
// null, but it may point into this string.
zustring& zustring::operator=(const char* text) {
    return replace(0, npos, text, static_cast<size_type>(std::strlen(text)));
}

// The position is not checked. Take the reference anew after copying or changing the string: a
// later copy shares the block it points into, and a change may release that block.
char& zustring::operator[](size_type position) {
    if (rep_ != Nil() && rep_->refs > 1) {
        repository* fresh = Allocate(rep_->length);
        std::memcpy(fresh->chars(), rep_->chars(), rep_->length);
        fresh->length = rep_->length;
        Release(rep_);
        rep_ = fresh;
    }
    return rep_->chars()[position];
}

// Both directions end in replace, so shortening can also change the block: 40 characters in a
// block of 64 cut to 10 move to a block of 16. Length 0 returns to the static empty block.
void zustring::resize(size_type length, char fill) {
    if (length > kMaxLength) ThrowLengthError();
    if (length <= rep_->length)
        replace(length, npos, "", 0);
    else
        replace(rep_->length, 0, length - rep_->length, fill);
}

// Example: replacing 2 characters at 1 of "abcdef" by "XYZ" leaves a tail of 3, which moves from
// index 3 to 4 before the new text is written, giving "aXYZdef".
zustring& zustring::replace(size_type position, size_type count, const char* text, size_type textLength) {
    if (position > rep_->length) ThrowOutOfRange();
    // The position check above keeps this subtraction from wrapping. A count of npos means up to
    // the end.
    count = std::min(count, rep_->length - position);
    const size_type kept = rep_->length - count;
    // Comparing by subtraction avoids a 32-bit overflow of the sum, and testing textLength first
    // keeps the subtraction itself from wrapping.
    if (textLength > kMaxLength || kept > kMaxLength - textLength) ThrowLengthError();
    const size_type newLength = kept + textLength;
    const size_type tail = rep_->length - position - count;
    if (newLength == 0) return BecomeEmpty();

    if (CanReuse(rep_, newLength)) {
        // Moving the tail first would change a source that lies in this block, so such a source is copied out first.
        std::unique_ptr<char[]> copy;
        // The qualifier is needed because the member Overlaps, which takes one argument, hides the
        // function of the same name above.
        if (com::Overlaps(text, textLength, rep_)) {
            copy.reset(new char[textLength]);
            std::memcpy(copy.get(), text, textLength);
            text = copy.get();
        }
        char* chars = rep_->chars();
        if (tail != 0 && count != textLength)
            std::memmove(chars + position + textLength, chars + position + count, tail);
        // The length test lets a null `text` come with length 0, which memcpy does not accept.
        if (textLength != 0) std::memcpy(chars + position, text, textLength);
        rep_->length = newLength;
        return *this;
    }

    // The old block is released only after all three pieces are copied, because `text` may lie in
    // it. If allocation throws, the string is still unchanged.
    repository* fresh = Allocate(newLength);
    char* chars = fresh->chars();
    std::memcpy(chars, rep_->chars(), position);
    std::memcpy(chars + position + textLength, rep_->chars() + position + count, tail);
    if (textLength != 0) std::memcpy(chars + position, text, textLength);
    fresh->length = newLength;
    Release(rep_);
    rep_ = fresh;
    return *this;
}

// Follows the same steps as the text overload, but a single character passed by value cannot
// overlap the block, so no temporary copy is needed.
zustring& zustring::replace(size_type position, size_type count, size_type number, char c) {
    if (position > rep_->length) ThrowOutOfRange();
    count = std::min(count, rep_->length - position);
    const size_type kept = rep_->length - count;
    if (number > kMaxLength || kept > kMaxLength - number) ThrowLengthError();
    const size_type newLength = kept + number;
    const size_type tail = rep_->length - position - count;
    if (newLength == 0) return BecomeEmpty();

    if (CanReuse(rep_, newLength)) {
        char* chars = rep_->chars();
        if (tail != 0 && count != number) std::memmove(chars + position + number, chars + position + count, tail);
        std::memset(chars + position, c, number);
        rep_->length = newLength;
        return *this;
    }

    repository* fresh = Allocate(newLength);
    char* chars = fresh->chars();
    std::memcpy(chars, rep_->chars(), position);
    std::memcpy(chars + position + number, rep_->chars() + position + count, tail);
    std::memset(chars + position, c, number);
    fresh->length = newLength;
    Release(rep_);
    rep_ = fresh;
    return *this;
}

zustring& zustring::replace(size_type position, size_type count, const zustring& source, size_type sourcePosition,
                            size_type sourceCount) {
    // Also covers appending a whole string to an empty one: position 0, count 0 and length 0
    // satisfy the test, so the block is shared.
    if (position == 0 && count >= rep_->length && sourcePosition == 0 && sourceCount >= source.length())
        return *this = source;
    if (sourcePosition > source.length()) ThrowOutOfRange();
    sourceCount = std::min(sourceCount, source.length() - sourcePosition);
    // When the source is this very string, a copy held for the call keeps its characters alive.
    if (&source == this) return replace(position, count, zustring(source), sourcePosition, sourceCount);
    // If `source` is a different string sharing this block, the count is above 1. The call then
    // builds a new block, and `source` keeps the old characters alive.
    return replace(position, count, source.data() + sourcePosition, sourceCount);
}

// `first` and `last` must point into the current block, in that order; iterators taken before a
// change of block do not qualify.
zustring& zustring::replace(const_iterator first, const_iterator last, const char* textFirst, const char* textLast) {
    const auto position = static_cast<size_type>(first - rep_->chars());
    return replace(position, static_cast<size_type>(last - first), textFirst,
                   static_cast<size_type>(textLast - textFirst));
}

// Bytes compare as unsigned, so 0x80 and above sort after ASCII. Only the common part is compared,
// then the lengths decide: "abc" against "abcd" gives -1.
int zustring::compare(size_type position, size_type count, const zustring& other) const {
    if (position > rep_->length) ThrowOutOfRange();
    const size_type mine = std::min(count, rep_->length - position);
    const size_type common = std::min(mine, other.length());
    if (common != 0) {
        const int order = std::memcmp(rep_->chars() + position, other.data(), common);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return mine < other.length() ? -1 : (mine > other.length() ? 1 : 0);
}

// The other text ends at its first zero byte, while this string's zero bytes count as characters:
// the three characters 'a', 0, 'b' compare greater than "a".
int zustring::compare(const char* text, size_type position) const {
    if (position > rep_->length) ThrowOutOfRange();
    const size_type mine = rep_->length - position;
    const std::size_t theirs = std::strlen(text);
    const std::size_t common = std::min<std::size_t>(mine, theirs);
    if (common != 0) {
        const int order = std::memcmp(rep_->chars() + position, text, common);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

namespace {

using size_type = zustring::size_type;

// The library's npos is wider than 32 bits on 64-bit platforms, so it is mapped explicitly. Real
// positions lie within the string's length limit and fit.
size_type FromStd(std::string_view::size_type position) {
    return position == std::string_view::npos ? zustring::npos : static_cast<size_type>(position);
}

// Needed only by the backward searches, where npos is the usual start. Forward searches pass the
// position as it is, since a start past the end simply finds nothing.
std::string_view::size_type ToStd(size_type position) {
    return position == zustring::npos ? std::string_view::npos : position;
}

} // namespace

size_type zustring::find(const char* text, size_type position, size_type textLength) const {
    return FromStd(std::string_view(*this).find(text, position, textLength));
}

// The position is the last index at which a match may start: "abc" in "abcabc" is found at 3 from
// position 4, and at 0 from position 2.
size_type zustring::rfind(const char* text, size_type position, size_type textLength) const {
    return FromStd(std::string_view(*this).rfind(text, ToStd(position), textLength));
}

size_type zustring::rfind(char c, size_type position) const {
    return FromStd(std::string_view(*this).rfind(c, ToStd(position)));
}

size_type zustring::find_first_of(const char* set, size_type position, size_type setLength) const {
    return FromStd(std::string_view(*this).find_first_of(set, position, setLength));
}

size_type zustring::find_last_of(const char* set, size_type position, size_type setLength) const {
    return FromStd(std::string_view(*this).find_last_of(set, ToStd(position), setLength));
}

size_type zustring::find_first_not_of(const char* set, size_type position, size_type setLength) const {
    return FromStd(std::string_view(*this).find_first_not_of(set, position, setLength));
}

size_type zustring::find_first_not_of(char c, size_type position) const {
    return FromStd(std::string_view(*this).find_first_not_of(c, position));
}

size_type zustring::find_last_not_of(const char* set, size_type position, size_type setLength) const {
    return FromStd(std::string_view(*this).find_last_not_of(set, ToStd(position), setLength));
}

// Yields npos when the string is empty or consists only of `c`. Adding 1 then wraps to 0, so the
// result plus 1 is the length without the trailing run in that case too.
size_type zustring::find_last_not_of(char c, size_type position) const {
    return FromStd(std::string_view(*this).find_last_not_of(c, ToStd(position)));
}

// The copy shares left's block, so the append has to build a new one and `left` keeps its text.
// With an empty `left`, the result just shares right's block.
zustring operator+(const zustring& left, const zustring& right) {
    zustring result(left);
    return result += right;
}

zustring operator+(const zustring& left, const char* right) {
    zustring result(left);
    return result += right;
}

zustring operator+(const char* left, const zustring& right) {
    zustring result(left);
    return result += right;
}

zustring operator+(const zustring& left, char right) {
    zustring result(left);
    return result += right;
}

// A negative result gives an empty string. A larger count is cut to the buffer: 2,000 becomes
// 1,023. The caller still owns `arguments` and must end it, as fmt does.
zustring vfmt(const char* format, va_list arguments) {
    char buffer[kFormatBufferSize];
    const int written = platform::FormatText(buffer, sizeof buffer, format, arguments);
    if (written < 0) return zustring();
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(written), sizeof buffer - 1);
    return zustring(buffer, buffer + length);
}

zustring fmt(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    zustring result = vfmt(format, arguments);
    va_end(arguments);
    return result;
}

std::istream& operator>>(std::istream& stream, zustring& text) {
    // Reading the width also resets it to 0, so it applies to this extraction only, even if that
    // fails. A width of 5 admits 4 characters.
    const std::streamsize width = stream.width(0);
    // A width of 0 or 1 places no bound of its own; the string's limit then applies.
    const std::uint64_t limit = width >= 2 ? static_cast<std::uint64_t>(width - 1) : zustring::kMaxLength;
    const std::istream::sentry sentry(stream);
    // On failure here `text` keeps its old value; past this point it is overwritten.
    if (!sentry) return stream;
    text.clear();
    std::string word;
    std::streambuf* buffer = stream.rdbuf();
    const auto& ctype = std::use_facet<std::ctype<char>>(stream.getloc());
    for (;;) {
        if (word.size() >= limit) break;
        // Peeks without consuming, so the white space that ends the word, or the first character
        // beyond the limit, stays in the stream for the next read.
        const int c = buffer->sgetc();
        if (c == std::char_traits<char>::eof()) {
            stream.setstate(std::ios::eofbit);
            break;
        }
        if (ctype.is(std::ctype_base::space, static_cast<char>(c))) break;
        word.push_back(static_cast<char>(c));
        buffer->sbumpc();
    }
    // Reached with no characters when, for example, the stream does not skip white space and the
    // next character is a blank.
    if (word.empty()) stream.setstate(std::ios::failbit);
    text = zustring(word.data(), word.data() + word.size());
    return stream;
}

std::istream& getline(std::istream& stream, zustring& text, char delimiter) {
    // The stream's sentry skips leading white space when the stream skips it, as it does by default.
    const std::istream::sentry sentry(stream, (stream.flags() & std::ios::skipws) == 0);
    // Line breaks are white space too: with default flags, "\n\nabc\n" yields "abc" on the first
    // call, not an empty line.
    if (!sentry) return stream;
    text.clear();
    constexpr std::size_t kLongestLine = 0xFFFFFFFEu;
    std::string line;
    std::streambuf* buffer = stream.rdbuf();
    bool tookAny = false;
    for (;;) {
        // Checked before the next character is taken, so the rest of an overlong line stays in the
        // stream. The part already read is still stored in `text`, along with the failure.
        if (line.size() >= std::min<std::size_t>(kLongestLine, zustring::kMaxLength)) {
            stream.setstate(std::ios::failbit);
            break;
        }
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a delimiter counts as read and sets only eofbit. Failure is
            // reported only when the end comes before any character.
            stream.setstate(tookAny ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            break;
        }
        tookAny = true;
        if (static_cast<char>(c) == delimiter) break;
        line.push_back(static_cast<char>(c));
    }
    text = zustring(line.data(), line.data() + line.size());
    return stream;
}

} // namespace com

// Refers to the static empty block, so it allocates nothing. The extern declaration in the header
// gives this constant external linkage, which a const at namespace scope otherwise lacks.
const com::zustring EMPTY_STRING;
