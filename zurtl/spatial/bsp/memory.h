#pragma once

#include <zurtl/core/export.h>

/// The allocation functions behind every array of the spatial tree, exported so that engine modules that keep
/// their own records beside the tree can use the same heap. They pass straight to the library heap: a failed request
/// returns null, and a block from either `Plat_Alloc` or `Plat_Realloc` is released with `Plat_Free`. Safe from any
/// thread.
namespace bsp {

ZURTL_API void* Plat_Alloc(unsigned long size);
ZURTL_API void* Plat_Realloc(void* block, unsigned long size);
ZURTL_API void Plat_Free(void* block);

} // namespace bsp
