#pragma once

// Flag letters of commands and console variables; not part of the library's interface.

#include <zurtl/core/text/zustring.h>

namespace rtl {

/// True when `letters` holds the capital letter `upper` or its small form anywhere.
inline bool HasFlagLetter(const com::zustring& letters, char upper) {
    const char lower = static_cast<char>(upper - 'A' + 'a');
    return letters.find(upper) != com::zustring::npos || letters.find(lower) != com::zustring::npos;
}

} // namespace rtl
