#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <utility>

/// A set of key=value properties kept in one string, a property a line ("a=1\nb=2"). Keys and values hold no '=',
/// line feed or zero byte, and keys are not empty: `Set` and `Get` refuse such a key or value with a line on the
/// error output. A position is the index of a line's first character, -1 for none.
///
///     com::zustring props;
///     PropString::Set(props, "width", "640");                 // "width=640"
///     PropString::Get(props.c_str(), "width");                // "640"
///     for (int at = PropString::FirstKey(props.c_str()); at != -1; at = PropString::NextKey(props.c_str(), at))
///         use(PropString::PairAtPos(props.c_str(), at));
///
/// A key matches the line whose text up to its '=' is exactly that key: "ab" does not find "abc=1", as a match by
/// prefix would, so that no key reads, replaces or removes another's line. Not thread-safe for one string.
namespace PropString {

/// 0, or -1 for a null text.
ZURTL_API int FirstKey(const char* text);
/// The line after the one at `position`; -1 when none follows.
ZURTL_API int NextKey(const char* text, int position);
/// The value of the first line with this key; `EMPTY_STRING` when there is none or the key is refused.
ZURTL_API com::zustring Get(const char* text, const char* key);
/// Removes the key's line and appends key=value at the end, so a property set again moves last. A refused key or
/// value changes nothing.
ZURTL_API void Set(com::zustring& text, const com::zustring& key, const com::zustring& value);
/// Cuts out the first line with this key and its line feed; a last line leaves the line feed before it.
ZURTL_API void Remove(com::zustring& text, const com::zustring& key);
/// The key and value of the line at `position`: the key up to the line's '=', the value after it; a line without
/// '=' is all key.
ZURTL_API std::pair<com::zustring, com::zustring> PairAtPos(const char* text, int position);

} // namespace PropString
