#pragma once

#include <cstddef>

namespace lua::internal {

/// The userdata under an object table's link key holds the object's address. The link of an object that scripts own
/// is exactly one address long, and only such a link gives a collector something to delete. The link of an object
/// that native code owns carries one unused word more, so that no collector deletes it, whoever calls it and however
/// the class was bound.
inline constexpr std::size_t kOwnedLinkSize = sizeof(void*);
inline constexpr std::size_t kBorrowedLinkSize = 2 * sizeof(void*);

} // namespace lua::internal
