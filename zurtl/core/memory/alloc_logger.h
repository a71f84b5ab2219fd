#pragma once

#include <zurtl/core/export.h>

/// The allocation logger: groups recorded allocations by the stack of call-site markers that was open when they
/// were made, and writes one line per group to a text report. The heap entry points record nothing, so the counts
/// stay 0 and the report stays empty; the markers still nest as they would. One process-wide logger, made on first
/// use; used from one thread at a time.
///
///     void LoadLevel() {
///         rtl::stack_marker marker(__FILE__, __func__, __LINE__);
///         ...
///     }
namespace rtl {

/// Pushes a marker for its scope when fewer than seven are open; otherwise it neither pushes nor pops. The texts
/// are kept by pointer and must outlive the logger (string literals do).
class ZURTL_API stack_marker {
public:
    stack_marker(const char* file, const char* function, long line);
    ~stack_marker();
    stack_marker(const stack_marker&) = delete;
    stack_marker& operator=(const stack_marker&) = delete;

private:
    bool pushed_;
};

/// Suspends logging for its scope; nested disablers leave it to the outermost.
class ZURTL_API mem_logger_disabler {
public:
    mem_logger_disabler();
    ~mem_logger_disabler();
    mem_logger_disabler(const mem_logger_disabler&) = delete;
    mem_logger_disabler& operator=(const mem_logger_disabler&) = delete;

private:
    bool suspended_;
};

/// The number of allocation records, and their summed sizes.
ZURTL_API unsigned int alloc_count();
ZURTL_API unsigned int alloc_size();

/// Frees the storage of the last report's groups.
ZURTL_API void clear_used();

/// Writes the report to `fileName` through the current file manager: one line per group of records, its summed size,
/// its record count and its markers from the innermost out. Nothing is written when the file cannot be made.
ZURTL_API void print_mem_data_to_txt(const char* fileName);

} // namespace rtl
