#pragma once

#include <zurtl/core/export.h>

namespace core {

/// Process-wide blocks found by name, for state that several modules must share (a singleton, the head of a
/// subscriber list) and that a static of one module cannot hold.
///
///     auto* counters = static_cast<Counters*>(core::GetNamedMemory("Counters", sizeof(Counters)));
///
/// The first request for a name allocates a zero-filled block of `size` bytes; every later request for the same name
/// gets that block, whatever size it gives. Names compare byte by byte, so case matters. Blocks are never resized and
/// live until the library unloads. A failed allocation raises `std::bad_alloc` and registers nothing.
///
/// Not thread-safe: blocks are requested on one thread (the host's, or load-time initialisers).
ZURTL_API void* GetNamedMemory(const char* name, unsigned size);

} // namespace core
