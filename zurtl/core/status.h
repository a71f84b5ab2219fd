#pragma once

#include <cstdint>

namespace rtl {

/// The result of an operation at the library's boundary: 0 on success, negative on failure. It is 32 bits wide on
/// every platform, so that 0x80004005 stays negative where `long` has 64 bits.
using Status = std::int32_t;

inline constexpr Status kOk = 0;
/// The generic failure.
inline constexpr Status kFail = static_cast<Status>(0x80004005u);
/// Memory for the work could not be had.
inline constexpr Status kOutOfMemory = static_cast<Status>(0x8007000Eu);
/// Chunk trees: an item of another type than asked for.
inline constexpr Status kTypeError = static_cast<Status>(0xC0200000u);
/// Chunk trees: an operation that would break the tree's structure.
inline constexpr Status kStructureViolation = static_cast<Status>(0xC0200001u);
/// Chunk trees: an item that cannot be used.
inline constexpr Status kBadItem = static_cast<Status>(0xC0200004u);

inline constexpr bool Succeeded(Status status) { return status >= 0; }
inline constexpr bool Failed(Status status) { return status < 0; }

} // namespace rtl
