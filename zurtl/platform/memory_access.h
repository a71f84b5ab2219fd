#pragma once

#include <cstddef>

namespace platform {

/// What a range of this process's memory must allow.
enum class MemoryAccess { kRead, kWrite, kExecute };

/// True when every byte of [address, address + size) is mapped with `access`; true for size 0. Asks the kernel's
/// map of the process, so it never touches the memory and never faults. Allocates nothing and takes no lock, so it
/// may be called from a signal handler. The answer may be stale as soon as another thread maps or unmaps memory.
bool IsMemoryAccessible(const void* address, std::size_t size, MemoryAccess access);

/// True when a zero-terminated text starts at `address` and can be read up to its terminator, or for its first
/// `limit` bytes when it is longer; true for limit 0. The same guarantees as `IsMemoryAccessible`.
bool IsReadableText(const char* address, std::size_t limit);

} // namespace platform
