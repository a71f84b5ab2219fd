#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// The Adler-32 of `length` bytes at `data`, continued from `seed` (1 for a new checksum). Safe from any thread.
std::uint32_t Adler32(std::uint32_t seed, const unsigned char* data, std::size_t length);

} // namespace platform
