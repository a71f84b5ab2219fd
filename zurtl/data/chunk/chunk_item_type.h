#pragma once

#include <cstdint>

/// The type of a chunk item's value, stored as a 32-bit value in chunk files; its keywords in text files are
/// "byte", "int32", "int64", "float" and "string". A leaf header: every layer may use it.
enum class ZuChunkItemType : std::int32_t {
    kByte = 0,   ///< unsigned 8-bit integer
    kInt32 = 1,  ///< signed 32-bit integer
    kInt64 = 2,  ///< signed 64-bit integer
    kFloat = 3,  ///< IEEE single-precision number
    kString = 4, ///< `com::zustring`
};
