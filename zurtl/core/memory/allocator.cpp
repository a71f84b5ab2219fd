#include <zurtl/core/memory/allocator.h>

// Defined here so that the interfaces' type information lives in the library, where `com::strdup` asks for it.
ZuAllocator::~ZuAllocator() = default;
ZuDynamicAllocator::~ZuDynamicAllocator() = default;
ZuFrameAllocator::~ZuFrameAllocator() = default;
