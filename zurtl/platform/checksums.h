#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// The Adler-32 of `length` bytes at `data`, continued from `seed` (1 for a new checksum). Safe from any thread.
std::uint32_t Adler32(std::uint32_t seed, const unsigned char* data, std::size_t length);

/// The CRC-32 (the polynomial of zip archives) of `length` bytes at `data`, continued from `seed` (0 for a new
/// checksum). Safe from any thread.
std::uint32_t Crc32(std::uint32_t seed, const unsigned char* data, std::size_t length);

/// The 256 entries of the CRC-32 table behind `Crc32`, for formats that step a register one byte at a time
/// (`register = table[(register ^ byte) & 0xFF] ^ (register >> 8)`). Valid for the life of the process.
const std::uint32_t* Crc32Table();

} // namespace platform
