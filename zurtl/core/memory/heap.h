#pragma once

#include <zurtl/core/export.h>

/// The library's own heap: what its code and the default memory manager allocate with. Every block of the plain
/// functions is released with `rtl::Free`; every block of the aligned ones with `rtl::AlignFree`. A failed request
/// returns null. Safe from any thread.
///
///     void* block = rtl::Alloc(256);
///     block = rtl::Realloc(block, 512);
///     rtl::Free(block);
namespace rtl {

ZURTL_API void* Alloc(unsigned int size);
ZURTL_API void Free(void* block);
ZURTL_API void* Realloc(void* block, unsigned int size);

/// Blocks aligned to 16 bytes.
ZURTL_API void* AlignAlloc(unsigned int size);
ZURTL_API void* AlignRealloc(void* block, unsigned int size);
ZURTL_API void AlignFree(void* block);

} // namespace rtl

namespace com {

/// Copies `size` bytes from `source` to `destination`, front to back.
ZURTL_API void aligned_memcpy(void* destination, const void* source, unsigned int size);

} // namespace com
