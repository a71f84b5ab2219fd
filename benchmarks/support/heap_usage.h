#pragma once

#include <cstddef>

namespace zurtl_bench {

/// The bytes that the C library's heap has handed out and not taken back, whoever asked for them, large blocks
/// included.
std::size_t HeapInUse();

} // namespace zurtl_bench
