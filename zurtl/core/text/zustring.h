#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring_allocator.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <string_view>

namespace com {

/// The string of every interface of the library: one pointer to a shared, reference-counted block. Copies share the
/// block and every mutation first makes it private (copy-on-write), so passing and copying never copy characters.
/// All empty strings share one static block. Positions and counts are 32-bit; a string holds at most 500,000,000
/// characters (`std::length_error` beyond), and a position past the end raises `std::out_of_range`.
///
/// Counts are plain, as everywhere in the library: a string and the strings sharing its block are used by one
/// thread at a time, and a block moves to another thread only when handed over under a lock. The pool itself is
/// safe to use from any thread.
///
///     com::zustring name = "data/maps";
///     com::zustring copy = name;          // shares the block
///     copy += "/level1.chk";              // copy now has a block of its own
class ZURTL_API zustring {
public:
    using size_type = unsigned int;
    using value_type = char;
    using iterator = char*;
    using const_iterator = const char*;

    static constexpr size_type npos = 0xFFFFFFFFu;
    static constexpr size_type kMaxLength = 500'000'000u;

    /// The shared block: count, capacity and length, then capacity + 1 characters. The text is terminated only when
    /// `c_str` asks for it.
    struct repository {
        std::int32_t refs;
        std::uint32_t capacity;
        std::uint32_t length;

        char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
        const char* chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }

        /// The allocator of every block.
        static zustring_allocator m_alloc;
    };

    /// The static empty block shared by every empty string, with room for its terminator; it is never freed.
    struct nil_block {
        repository rep;
        char terminator[sizeof(std::uint32_t)];
    };
    static nil_block nilrep;

    zustring() noexcept : rep_(Nil()) {}
    zustring(const zustring& other) noexcept : rep_(other.rep_) { AddRef(rep_); }
    zustring(zustring&& other) noexcept : rep_(other.rep_) { other.rep_ = Nil(); }
    zustring(const char* text); // NOLINT(google-explicit-constructor): text converts freely, as in every interface
    zustring(const zustring& source, size_type position, size_type count);
    /// The characters of [first, last); they may hold zero bytes.
    zustring(const char* first, const char* last);
    /// Reads a whole stream.
    zustring(std::istreambuf_iterator<char> first, std::istreambuf_iterator<char> last);
    ~zustring() { Release(rep_); }

    zustring& operator=(const zustring& other) noexcept {
        if (this != &other) {
            AddRef(other.rep_); // first: both may share one body
            Release(rep_);
            rep_ = other.rep_;
        }
        return *this;
    }
    zustring& operator=(zustring&& other) noexcept {
        if (this != &other) {
            Release(rep_);
            rep_ = other.rep_;
            other.rep_ = Nil();
        }
        return *this;
    }
    zustring& operator=(const char* text);

    [[nodiscard]] size_type length() const noexcept { return rep_->length; }
    [[nodiscard]] size_type size() const noexcept { return rep_->length; }
    [[nodiscard]] bool empty() const noexcept { return rep_->length == 0; }
    /// The characters this block has room for, not counting a terminator.
    [[nodiscard]] size_type capacity() const noexcept { return rep_->capacity; }
    /// Always terminated; an empty string gives a static "" and never writes into its block.
    [[nodiscard]] const char* c_str() const noexcept {
        if (rep_->length == 0) return "";
        rep_->chars()[rep_->length] = '\0';
        return rep_->chars();
    }
    /// The characters, not necessarily terminated.
    [[nodiscard]] const char* data() const noexcept { return rep_->chars(); }
    [[nodiscard]] operator std::string_view() const noexcept { return {rep_->chars(), rep_->length}; }

    [[nodiscard]] const_iterator begin() const noexcept { return rep_->chars(); }
    [[nodiscard]] const_iterator end() const noexcept { return rep_->chars() + rep_->length; }

    [[nodiscard]] char operator[](size_type position) const noexcept { return rep_->chars()[position]; }
    /// Writable access: a shared block is first copied, so that other strings keep their text.
    char& operator[](size_type position);

    zustring& operator+=(const zustring& other) { return append(other, 0, npos); }
    zustring& operator+=(const char* text) {
        const auto length = static_cast<size_type>(std::strlen(text));
        if (HasRoomInPlace(length) && !Overlaps(text)) {
            std::memcpy(rep_->chars() + rep_->length, text, length);
            rep_->length += length;
            return *this;
        }
        return replace(rep_->length, 0, text, length);
    }
    zustring& operator+=(char c) {
        if (HasRoomInPlace(1)) {
            rep_->chars()[rep_->length++] = c;
            return *this;
        }
        return replace(rep_->length, 0, 1, c);
    }
    zustring& append(const zustring& other, size_type position, size_type count) {
        return replace(rep_->length, 0, other, position, count);
    }
    zustring& append(const char* text, size_type count) { return replace(rep_->length, 0, text, count); }

    [[nodiscard]] zustring substr(size_type position = 0, size_type count = npos) const {
        return zustring(*this, position, count);
    }
    /// Cuts a longer string to `length`, or extends a shorter one with copies of `fill`.
    void resize(size_type length, char fill = '\0');
    void clear() noexcept { *this = zustring(); }

    /// Replaces min(count, length − position) characters at `position` by `textLength` characters of `text`. The text
    /// may lie inside this string.
    zustring& replace(size_type position, size_type count, const char* text, size_type textLength);
    /// The same with `number` copies of one character.
    zustring& replace(size_type position, size_type count, size_type number, char c);
    /// The same with min(sourceCount, source length − sourcePosition) characters of `source`; replacing the whole by
    /// the whole of another string shares its block.
    zustring& replace(size_type position, size_type count, const zustring& source, size_type sourcePosition,
                      size_type sourceCount);
    zustring& replace(const_iterator first, const_iterator last, const char* textFirst, const char* textLast);

    /// Byte-wise comparison of the characters from `position` (at most `count` of them) with `other`: negative, 0 or
    /// positive; a shorter common part sorts first.
    [[nodiscard]] int compare(size_type position, size_type count, const zustring& other) const;
    [[nodiscard]] int compare(const char* text, size_type position = 0) const;
    [[nodiscard]] int compare(const zustring& other) const { return compare(0, npos, other); }

    /// Searches as the standard string's members of the same names do; `npos` when nothing is found.
    [[nodiscard]] size_type find(const char* text, size_type position, size_type textLength) const;
    [[nodiscard]] size_type find(const char* text, size_type position = 0) const {
        return find(text, position, static_cast<size_type>(std::strlen(text)));
    }
    [[nodiscard]] size_type find(const zustring& text, size_type position = 0) const {
        return find(text.data(), position, text.length());
    }
    [[nodiscard]] size_type find(char c, size_type position = 0) const noexcept {
        if (position >= rep_->length) return npos;
        const void* found = std::memchr(rep_->chars() + position, c, rep_->length - position);
        return found ? static_cast<size_type>(static_cast<const char*>(found) - rep_->chars()) : npos;
    }
    [[nodiscard]] size_type rfind(const char* text, size_type position, size_type textLength) const;
    [[nodiscard]] size_type rfind(const char* text, size_type position = npos) const {
        return rfind(text, position, static_cast<size_type>(std::strlen(text)));
    }
    [[nodiscard]] size_type rfind(char c, size_type position = npos) const;
    [[nodiscard]] size_type find_first_of(const char* set, size_type position, size_type setLength) const;
    [[nodiscard]] size_type find_first_of(const char* set, size_type position = 0) const {
        return find_first_of(set, position, static_cast<size_type>(std::strlen(set)));
    }
    [[nodiscard]] size_type find_last_of(const char* set, size_type position, size_type setLength) const;
    [[nodiscard]] size_type find_last_of(const char* set, size_type position = npos) const {
        return find_last_of(set, position, static_cast<size_type>(std::strlen(set)));
    }
    [[nodiscard]] size_type find_first_not_of(const char* set, size_type position, size_type setLength) const;
    [[nodiscard]] size_type find_first_not_of(const char* set, size_type position = 0) const {
        return find_first_not_of(set, position, static_cast<size_type>(std::strlen(set)));
    }
    [[nodiscard]] size_type find_first_not_of(char c, size_type position = 0) const;
    [[nodiscard]] size_type find_last_not_of(const char* set, size_type position, size_type setLength) const;
    [[nodiscard]] size_type find_last_not_of(const char* set, size_type position = npos) const {
        return find_last_not_of(set, position, static_cast<size_type>(std::strlen(set)));
    }
    [[nodiscard]] size_type find_last_not_of(char c, size_type position = npos) const;

    /// True when both strings refer to one block (then they are equal without comparing).
    [[nodiscard]] bool shares_block_with(const zustring& other) const noexcept { return rep_ == other.rep_; }
    /// The number of strings that share this block; 0 for the static empty block, which is not counted.
    [[nodiscard]] std::int32_t use_count() const noexcept { return rep_ == Nil() ? 0 : rep_->refs; }

private:
    static repository* Nil() noexcept { return &nilrep.rep; }
    /// True when `added` characters can be appended without a new block: the block is private, big enough and not
    /// more than twice as large as the result needs.
    [[nodiscard]] bool HasRoomInPlace(size_type added) const noexcept {
        const std::uint64_t needed = std::uint64_t{rep_->length} + added + 1;
        return rep_->refs == 1 && needed <= rep_->capacity && 2 * (needed < 8 ? 8 : needed) >= rep_->capacity &&
               needed - 1 <= kMaxLength;
    }
    [[nodiscard]] bool Overlaps(const char* text) const noexcept {
        return text >= rep_->chars() && text <= rep_->chars() + rep_->capacity;
    }
    static void AddRef(repository* rep) noexcept {
        if (rep != Nil()) ++rep->refs;
    }
    static void Release(repository* rep) noexcept {
        if (rep != Nil() && --rep->refs == 0) Free(rep);
    }
    static void Free(repository* rep) noexcept;
    zustring& BecomeEmpty() noexcept;
    static repository* Allocate(size_type characters);
    /// Makes the block private and able to hold `characters`, keeping the text when `keep` is set.
    void alloc(size_type characters, bool keep);

    repository* rep_;
};

ZURTL_API zustring operator+(const zustring& left, const zustring& right);
ZURTL_API zustring operator+(const zustring& left, const char* right);
ZURTL_API zustring operator+(const char* left, const zustring& right);
ZURTL_API zustring operator+(const zustring& left, char right);

inline bool operator==(const zustring& a, const zustring& b) {
    return a.shares_block_with(b) || (a.length() == b.length() && a.compare(b) == 0);
}
inline bool operator!=(const zustring& a, const zustring& b) { return !(a == b); }
inline bool operator<(const zustring& a, const zustring& b) { return !a.shares_block_with(b) && a.compare(b) < 0; }
inline bool operator>(const zustring& a, const zustring& b) { return b < a; }
inline bool operator<=(const zustring& a, const zustring& b) { return !(b < a); }
inline bool operator>=(const zustring& a, const zustring& b) { return !(a < b); }
/// Equal only when the whole string equals the terminated text.
inline bool operator==(const zustring& a, const char* b) { return a.compare(b) == 0; }
inline bool operator==(const char* a, const zustring& b) { return b.compare(a) == 0; }
inline bool operator!=(const zustring& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const zustring& b) { return !(b == a); }

/// Formats into a new string of at most 1,023 characters.
ZURTL_API zustring vfmt(const char* format, va_list arguments) ZURTL_PRINTF(1, 0);
ZURTL_API zustring fmt(const char* format, ...) ZURTL_PRINTF(1, 2);

/// Reads one word, as the standard string's extractor does.
ZURTL_API std::istream& operator>>(std::istream& stream, zustring& text);
/// Reads one line up to `delimiter`, which is consumed and not stored; leading white space is skipped when the stream
/// skips white space.
ZURTL_API std::istream& getline(std::istream& stream, zustring& text, char delimiter = '\n');

} // namespace com

/// An exported empty string.
extern ZURTL_API const com::zustring EMPTY_STRING;
