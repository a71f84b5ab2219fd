#pragma once

#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk_browse.h>

#include <cstddef>
#include <cstring>
#include <string_view>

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

/// The item types run from 0 to the last, string.
inline constexpr int kItemTypeCount = static_cast<int>(ZuChunkItemType::kString) + 1;

/// The keywords of the item types, by type (`rtl::ItemTypeKeyword` hands them out as strings).
inline constexpr std::string_view kItemTypeKeywords[kItemTypeCount] = {"byte", "int32", "int64", "float", "string"};

/// The keyword of a type as it lies, empty outside the enumeration.
inline std::string_view TypeKeyword(ZuChunkItemType type) {
    const auto index = static_cast<unsigned>(type);
    return index < static_cast<unsigned>(kItemTypeCount) ? kItemTypeKeywords[index] : std::string_view();
}

/// True when the token is the text form's keyword of an item type, in any case; `type` then receives that type.
/// The reader asks this of every name it meets, so the keywords are compared where they lie.
inline bool IsTypeKeyword(std::string_view token, ZuChunkItemType& type) {
    for (int i = 0; i < kItemTypeCount; ++i) {
        const std::string_view keyword = kItemTypeKeywords[i];
        if (keyword.size() != token.size()) continue;
        std::size_t at = 0;
        while (at < keyword.size() && com::fast_tolower(token[at]) == keyword[at]) ++at;
        if (at == keyword.size()) {
            type = static_cast<ZuChunkItemType>(i);
            return true;
        }
    }
    return false;
}

} // namespace rtl::chunk_detail
