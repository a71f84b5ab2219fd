#pragma once

#include <cstddef>

namespace platform {

/// Appends the bytes to the file at `path` (relative to the current folder unless absolute), creating it when
/// missing. False when it cannot be opened or written; the folder is not created.
bool AppendToFile(const char* path, const char* data, std::size_t size);

} // namespace platform
