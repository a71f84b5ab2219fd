#pragma once

#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/zustring.h>

#include <cstddef>
#include <cstring>

namespace rtl::chunk_detail {

/// Chunk names are equal when their lengths are and every byte is after folding; names that differ mostly differ
/// at their ends (counters, suffixes), so the bytes are compared from the last.
inline bool SameName(const com::zustring& name, const char* other, std::size_t length) {
    if (name.length() != length) return false;
    const char* chars = name.data();
    for (std::size_t i = length; i-- > 0;)
        if (com::fast_tolower(chars[i]) != com::fast_tolower(other[i])) return false;
    return true;
}

inline bool SameName(const com::zustring& name, const com::zustring& other) {
    return SameName(name, other.data(), other.length());
}

inline bool SameName(const com::zustring& name, const char* other) { return SameName(name, other, std::strlen(other)); }

} // namespace rtl::chunk_detail
