#include <zurtl/core/memory/heap.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace rtl {

// The heap aligns every block for the strictest fundamental type, which is 16 bytes here; so the aligned family
// needs no bookkeeping of its own.
inline constexpr std::size_t kHeapAlignment = 16;
static_assert(alignof(std::max_align_t) >= kHeapAlignment);

void* Alloc(unsigned int size) { return std::malloc(size); }
void Free(void* block) { std::free(block); }
void* Realloc(void* block, unsigned int size) { return std::realloc(block, size); }

void* AlignAlloc(unsigned int size) { return std::malloc(size); }
void* AlignRealloc(void* block, unsigned int size) { return std::realloc(block, size); }
void AlignFree(void* block) { std::free(block); }

} // namespace rtl

namespace com {

void aligned_memcpy(void* destination, const void* source, unsigned int size) {
    std::memmove(destination, source, size);
}

} // namespace com
