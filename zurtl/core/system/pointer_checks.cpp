#include <zurtl/core/system/pointer_checks.h>

#include <zurtl/platform/memory_access.h>

namespace com {

bool IsBadCodePointer(const void* code) {
    return !platform::IsMemoryAccessible(code, 1, platform::MemoryAccess::kExecute);
}

bool IsBadReadPointer(const void* address, unsigned int size) {
    return !platform::IsMemoryAccessible(address, size, platform::MemoryAccess::kRead);
}

bool IsBadWritePointer(void* address, unsigned int size) {
    return !platform::IsMemoryAccessible(address, size, platform::MemoryAccess::kWrite);
}

bool IsBadStringPointer(const char* text, unsigned int limit) { return !platform::IsReadableText(text, limit); }

} // namespace com
