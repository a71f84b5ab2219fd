#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/color.h>

/// The console's in-text codes: '^' and a digit 0 to 7 sets the colour of the text that follows (black, red, green,
/// yellow, blue, magenta, cyan, white) and is not shown; the bytes 14 and 15 are cursor characters.
///
///     com::ColorStrlen("^1Error! ");        // 7: the code is not shown
///     com::SanitizeString(line, sizeof line, "^3Warning! x");   // "Warning! x"
namespace com {

enum CursorStateEnum { kNoCursor = 0, kCursor14 = 1, kCursor15 = 2 };

inline constexpr char kColorCodeMark = '^';
inline constexpr char kCursorCharacter14 = 14;
inline constexpr char kCursorCharacter15 = 15;

/// Which cursor character, if any, `text` starts with.
ZURTL_API CursorStateEnum IsCursor(const char* text);

/// 2, the length of the code, when `text` starts with a colour code, whose colour then goes to `colour` (when not
/// null); 0 otherwise.
ZURTL_API unsigned int IsColorChange(const char* text, mt::Color4* colour);

/// The number of characters shown: colour codes count nothing, and a cursor character counts only when it ends the
/// text.
ZURTL_API unsigned int ColorStrlen(const char* text);

/// Copies `source` without its colour codes and cursor characters, at most size - 1 characters, and terminates.
ZURTL_API void SanitizeString(char* destination, unsigned int size, const char* source);

} // namespace com
