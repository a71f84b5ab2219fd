#pragma once

namespace lua {

/// The kind of a script value as the reflection layer sees it.
enum BaseType : int {
    kBaseNone = 0, ///< any kind not listed
    kBaseTable = 1,
    kBaseBoolean = 2,
    kBaseNumber = 3,
    kBaseString = 4,
};

} // namespace lua
