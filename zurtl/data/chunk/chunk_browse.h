#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk_item_type.h>

#include <cstdint>

/// What an editor may do with a node or an item, from the most to the least restrictive; stored as a 32-bit value,
/// one byte in binary chunk files. Multi-node editing keeps the smaller of two accesses, and merging leaves const
/// items alone unless forced.
enum class ZuChunkBrowsAccess : std::int32_t {
    kHidden = 0,     ///< "hidden"
    kConst = 1,      ///< "const"
    kPublic = 2,     ///< "public": the access of every top node
    kLikeParent = 3, ///< "likeParent": the access of every other new node and item
};

/// The display name and the comment text that an editor shows for a node or an item.
struct ZURTL_API ZuBrowsComment {
    com::zustring browsName;
    com::zustring comment;

    [[nodiscard]] bool isEmpty() const { return browsName.empty() && comment.empty(); }
};

namespace rtl {

/// The keyword of an item type in text files and messages: "byte", "int32", "int64", "float", "string". The
/// strings live as long as the process; a value outside the enumeration gives the empty string.
ZURTL_API const com::zustring& ItemTypeKeyword(ZuChunkItemType type);

/// The name of an access in text files: "hidden", "const", "public", "likeParent"; empty outside the enumeration.
ZURTL_API const com::zustring& BrowsAccessName(ZuChunkBrowsAccess access);

/// True for the four accesses that files can hold.
[[nodiscard]] inline bool IsKnownAccess(ZuChunkBrowsAccess access) {
    return access >= ZuChunkBrowsAccess::kHidden && access <= ZuChunkBrowsAccess::kLikeParent;
}

} // namespace rtl
