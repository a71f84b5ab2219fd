#pragma once

#include <zurtl/core/export.h>

#include <cstdarg>

class ZuAllocator;

/// Small functions on zero-terminated text. Every size is the destination's whole size in characters, terminator
/// included; every bounded function cuts silently and always leaves the destination terminated (except with size 0,
/// where nothing is written). Text is bytes: nothing here knows an encoding.
///
///     char name[16];
///     com::strcpy(name, sizeof name, source);          // at most 15 characters
///     com::sprintf(line, sizeof line, "%s: %d", name, count);
///
/// `com::va` and `com::parse` return text in buffers of the calling thread, valid as each says.
namespace com {

/// Copies at most size - 1 characters, zero-fills the rest of those size - 1 bytes and terminates at size - 1.
ZURTL_API void strcpy(char* destination, unsigned int size, const char* source);
/// Appends as much of `source` as fits after the terminated text already in `destination`.
ZURTL_API void strcat(char* destination, unsigned int size, const char* source);
/// Formats at most size - 1 characters and terminates. The format is the caller's, never outside text.
ZURTL_API void sprintf(char* destination, unsigned int size, const char* format, ...) ZURTL_PRINTF(3, 4);
ZURTL_API void vsprintf(char* destination, unsigned int size, const char* format, va_list arguments) ZURTL_PRINTF(3, 0);

/// Formats at most 1,023 characters into the other of two buffers and returns it: two results may be used together,
/// a third call reuses the first buffer. The buffers belong to the calling thread.
ZURTL_API const char* va(const char* format, ...) ZURTL_PRINTF(1, 2);

/// The next token of the text at `*cursor`, which moves past it. Separators are control characters and blanks;
/// "//" comments run to the line end; a token in double quotes keeps its blanks and loses its quotes. At the end of
/// the text the cursor becomes null and the result is empty. A token holds at most 127 characters: a longer plain
/// token comes back empty, a longer quoted one is cut. The result lives in a buffer of the calling thread until its
/// next call.
ZURTL_API const char* parse(const char** cursor);

/// Widens each byte to the 16-bit character of the same value.
ZURTL_API void FromAnsiToUnicode(char16_t* destination, unsigned int size, const char* source);
/// Narrows each 16-bit character below 256 to its byte; every other becomes 255.
ZURTL_API void FromUnicodeToAnsi(char* destination, unsigned int size, const char16_t* source);

/// A copy of `text` in memory from `allocator`, which is a `ZuDynamicAllocator` or a `ZuFrameAllocator`. The
/// memory belongs to the allocator's owner. Null when either argument is null or the allocator gives no memory.
ZURTL_API char* strdup(const char* text, ZuAllocator* allocator);

} // namespace com
