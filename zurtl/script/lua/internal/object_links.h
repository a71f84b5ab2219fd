#pragma once

#include <cstddef>

namespace lua::internal {

/// The userdata under an object table's link key holds the object's address, and after it the class mark of the
/// link's metatable (class_binding.cpp), or null. The link of an object that scripts own is exactly these two words
/// long, and only such a link gives a collector something to delete. The link of an object that native code owns
/// carries one unused word more, so that no collector deletes it, whoever calls it and however the class was bound.
inline constexpr std::size_t kOwnedLinkSize = 2 * sizeof(void*);
inline constexpr std::size_t kBorrowedLinkSize = 3 * sizeof(void*);

} // namespace lua::internal
