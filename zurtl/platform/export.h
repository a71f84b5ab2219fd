#pragma once

/// Marks what the library exports; everything else in libzurtl.so is hidden.
#define ZURTL_API __attribute__((visibility("default")))

/// Marks a header's static that every module keeps a copy of: a cache of process-wide state, say. Shared between
/// modules, such a static would be bound once for the whole process and keep every module that uses it from
/// unloading.
#define ZURTL_MODULE_LOCAL __attribute__((visibility("hidden")))

/// Printf-like functions carry this, so that the compiler checks their arguments.
#define ZURTL_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
