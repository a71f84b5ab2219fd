#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// Comparisons that ignore the case of ASCII letters, all folding through `com::fast_tolower`. Names of commands,
/// console variables, chunk nodes and packed files compare this way; `com::NameLess` orders the maps keyed by them.
///
///     com::stricmp("Alpha", "ALPHA");          // 0
///     com::iequals(a, b) == 0                  // equal, whatever the case
namespace com {

/// -1, 0 or 1 as the first text sorts before, with or after the second, byte by byte after folding.
ZURTL_API int stricmp(const char* first, const char* second);
/// The same on the strings' terminated texts: a zero byte inside ends the comparison.
ZURTL_API int stricmp(const zustring& first, const zustring& second);

/// 0 when the two strings are equal but for case, -1 otherwise. (Callers test it against 0.)
ZURTL_API int iequals(const zustring& first, const zustring& second);

/// A private lower-cased copy.
ZURTL_API zustring ToLower(const zustring& text);

/// The ordering of the library's name-keyed maps.
struct NameLess {
    bool operator()(const zustring& a, const zustring& b) const { return stricmp(a, b) < 0; }
};

} // namespace com
