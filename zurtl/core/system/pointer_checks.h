#pragma once

#include <zurtl/core/export.h>

/// Whether memory of this process may be used, asked without touching it, so a check never crashes. For
/// diagnostics only: the answer may be stale as soon as another thread maps or unmaps memory. Safe from any thread
/// and from a crash handler.
///
///     if (com::IsGoodStringPointer(name, 256)) rtl::g_pLog->Printf("%s", name);
namespace com {

/// True when `code` does not lie in executable memory.
ZURTL_API bool IsBadCodePointer(const void* code);
/// True when any of the `size` bytes cannot be read; false for size 0.
ZURTL_API bool IsBadReadPointer(const void* address, unsigned int size);
/// True when any of the `size` bytes cannot be written; false for size 0.
ZURTL_API bool IsBadWritePointer(void* address, unsigned int size);
/// True when the text cannot be read up to its terminator or its first `limit` characters, whichever comes first;
/// false for limit 0.
ZURTL_API bool IsBadStringPointer(const char* text, unsigned int limit);

inline bool IsGoodCodePointer(const void* code) { return !IsBadCodePointer(code); }
inline bool IsGoodReadPointer(const void* address, unsigned int size) { return !IsBadReadPointer(address, size); }
inline bool IsGoodWritePointer(void* address, unsigned int size) { return !IsBadWritePointer(address, size); }
inline bool IsGoodStringPointer(const char* text, unsigned int limit) { return !IsBadStringPointer(text, limit); }

} // namespace com
