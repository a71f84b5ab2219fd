#pragma once

/// Marks what the library exports; everything else in libzurtl.so is hidden.
#define ZURTL_API __attribute__((visibility("default")))

/// Printf-like functions carry this, so that the compiler checks their arguments.
#define ZURTL_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
