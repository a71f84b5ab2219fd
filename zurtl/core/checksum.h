#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

namespace rtl {

/// The Adler-32 checksum of `length` bytes, continued from `seed`: 1 starts a new checksum, and the result of one
/// block is the seed of the next, so that blocks can be summed one after the other. A null `data` gives 1 and a
/// `length` of 0 gives `seed` unchanged. Safe from any thread.
///
///     std::uint32_t sum = rtl::CalculateCRC(1, header, headerSize);
///     sum = rtl::CalculateCRC(sum, body, bodySize);    // the checksum of both together
ZURTL_API std::uint32_t CalculateCRC(std::uint32_t seed, const unsigned char* data, std::uint32_t length);

} // namespace rtl
