#pragma once

#include <cstdarg>
#include <cstddef>

namespace platform {

/// printf-style formatting that writes numbers the same under every locale (a host may call `setlocale`): the
/// conversion runs in the "C" locale on the calling thread only. Same results as std::vsnprintf.
int FormatText(char* buffer, std::size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

/// The same, written to standard output.
int PrintToStandardOutput(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

} // namespace platform
