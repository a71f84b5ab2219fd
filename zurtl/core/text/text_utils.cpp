/*
 * Bounded copying, formatting, tokenizing and widening of zero-terminated text. The formatting
 * functions all end in `vsprintf`, which settles failure and termination for them. `va` and
 * `parse` return per-thread buffers, so a result that must last has to be copied, for instance
 * with `strdup`.
 */
#include <zurtl/core/text/text_utils.h>

#include <zurtl/core/memory/allocator.h>
#include <zurtl/platform/formatting.h>

#include <cstdio>
#include <cstring>

namespace com {
namespace {

constexpr unsigned int kVaBufferSize = 1024;
constexpr unsigned int kTokenSize = 128;
constexpr char16_t kUnrepresentable = 255;

// The length of `text`, or `limit` when no terminator comes first.
std::size_t BoundedLength(const char* text, std::size_t limit) {
    const void* end = std::memchr(text, '\0', limit);
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : limit;
}

// Bytes up to the blank separate tokens; bytes above 127 belong to tokens, so UTF-8 words stay whole.
bool IsSeparator(char c) {
    // Plain `char` may be signed; without the cast, bytes above 127 would be negative and pass as
    // separators.
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte <= ' ';
}

// Loops because blanks and further comments may follow a comment. The line feed that ends a
// comment is skipped as a separator in the next round.
const char* SkipSeparatorsAndComments(const char* text) {
    for (;;) {
        while (IsSeparator(*text)) ++text;
        if (text[0] != '/' || text[1] != '/') return text;
        while (*text != '\0' && *text != '\n') ++text;
    }
}

} // namespace

void strcpy(char* destination, unsigned int size, const char* source) {
    if (size == 0) return;
    std::strncpy(destination, source, size - 1);
    // `std::strncpy` writes no terminator when the source fills the whole count.
    destination[size - 1] = '\0';
}

void strcat(char* destination, unsigned int size, const char* source) {
    if (size == 0) return;
    const std::size_t used = BoundedLength(destination, size);
    // The destination is full or has no terminator within `size`; it is only terminated.
    if (used + 1 >= size) {
        destination[size - 1] = '\0';
        return;
    }
    // With size 8 and "abcde" in place, room is 2, so appending "fgh" gives "abcdefg".
    const std::size_t room = size - 1 - used;
    const std::size_t taken = BoundedLength(source, room);
    std::memcpy(destination + used, source, taken);
    destination[used + taken] = '\0';
}

void vsprintf(char* destination, unsigned int size, const char* format, va_list arguments) {
    if (size == 0) return;
    // A negative result means formatting failed; the caller then gets empty text instead of a
    // partial one.
    if (platform::FormatText(destination, size, format, arguments) < 0) destination[0] = '\0';
    destination[size - 1] = '\0';
}

void sprintf(char* destination, unsigned int size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsprintf(destination, size, format, arguments);
    va_end(arguments);
}

const char* va(const char* format, ...) {
    thread_local char buffers[2][kVaBufferSize];
    thread_local unsigned int last = 0;
    // Switches between 0 and 1, so the result of the previous call on this thread stays intact.
    last ^= 1u;
    char* buffer = buffers[last];
    va_list arguments;
    va_start(arguments, format);
    vsprintf(buffer, kVaBufferSize, format, arguments);
    va_end(arguments);
    return buffer;
}

// Callers should detect the end by the null cursor, not by an empty result: `""` and an overlong
// plain token are empty as well. After the last token the cursor may still point at the
// terminator; the next call then makes it null.
const char* parse(const char** cursor) {
    thread_local char token[kTokenSize];
    token[0] = '\0';
    if (cursor == nullptr || *cursor == nullptr) return token;

    const char* text = SkipSeparatorsAndComments(*cursor);
    if (*text == '\0') {
        *cursor = nullptr;
        return token;
    }

    std::size_t length = 0;
    if (*text == '"') {
        ++text;
        for (; *text != '\0' && *text != '"'; ++text) {
            // Characters past the 127th are dropped but still consumed, so the cursor ends up
            // behind the whole token.
            if (length + 1 < kTokenSize) token[length++] = *text;
        }
        // A missing closing quote lets the token run to the end of the text.
        if (*text == '"') ++text;
    } else {
        // Only a separator ends a plain token, so `a//b` and `a"b` are one token each.
        for (; *text != '\0' && !IsSeparator(*text); ++text) ++length;
        if (length < kTokenSize) {
            std::memcpy(token, text - length, length);
        } else {
            length = 0; // too long for the buffer: consumed, and given back empty
        }
    }
    token[length] = '\0';
    *cursor = text;
    return token;
}

void FromAnsiToUnicode(char16_t* destination, unsigned int size, const char* source) {
    if (size == 0) return;
    unsigned int i = 0;
    // Without the unsigned cast, byte 0xE9 could widen to 0xFFE9 instead of 0x00E9.
    for (; i + 1 < size && source[i] != '\0'; ++i) destination[i] = static_cast<unsigned char>(source[i]);
    destination[i] = 0;
}

void FromUnicodeToAnsi(char* destination, unsigned int size, const char16_t* source) {
    if (size == 0) return;
    unsigned int i = 0;
    for (; i + 1 < size && source[i] != 0; ++i) {
        const char16_t c = source[i] < 256 ? source[i] : kUnrepresentable;
        destination[i] = static_cast<char>(static_cast<unsigned char>(c));
    }
    destination[i] = '\0';
}

char* strdup(const char* text, ZuAllocator* allocator) {
    if (text == nullptr || allocator == nullptr) return nullptr;
    const std::size_t bytes = std::strlen(text) + 1;
    // The allocators take a 32-bit size; a larger count would wrap in the cast, and the copy would
    // overrun the block.
    if (bytes > 0xFFFFFFFFu) return nullptr;
    const auto size = static_cast<std::uint32_t>(bytes);
    void* memory = nullptr;
    // The two kinds are told apart at run time; for another kind `memory` stays null and so does
    // the result.
    if (auto* dynamic = dynamic_cast<ZuDynamicAllocator*>(allocator))
        memory = dynamic->Alloc(size);
    else if (auto* frame = dynamic_cast<ZuFrameAllocator*>(allocator))
        memory = frame->Alloc(size);
    if (memory == nullptr) return nullptr;
    std::memcpy(memory, text, bytes);
    return static_cast<char*>(memory);
}

} // namespace com
