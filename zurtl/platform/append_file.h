#pragma once

#include <cstddef>

namespace platform {

/// Appends `size` bytes to the file at `path` (relative to the current folder unless absolute), creating it for its
/// owner and group to read and write when missing; the file is locked against other writers meanwhile and its
/// folder is not created. False when it cannot be opened or the bytes were not all written. Async-signal safe, so
/// the crash report uses it too.
bool AppendToFile(const char* path, const char* data, std::size_t size);

} // namespace platform
