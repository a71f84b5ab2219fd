#include <zurtl/core/memory/heap.h>
#include <zurtl/spatial/bsp/memory.h>

#include <limits>

namespace bsp {
namespace {

// The heap counts in 32 bits; a larger request cannot be met and must not wrap into a small one.
bool Fits(unsigned long size) { return size <= std::numeric_limits<unsigned int>::max(); }

} // namespace

void* Plat_Alloc(unsigned long size) { return Fits(size) ? rtl::Alloc(static_cast<unsigned int>(size)) : nullptr; }

void* Plat_Realloc(void* block, unsigned long size) {
    return Fits(size) ? rtl::Realloc(block, static_cast<unsigned int>(size)) : nullptr;
}

void Plat_Free(void* block) { rtl::Free(block); }

} // namespace bsp
