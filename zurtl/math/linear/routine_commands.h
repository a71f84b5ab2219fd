#pragma once

#include <zurtl/core/export.h>

/// What the console commands `mt_select`, `mt_show` and `mt_list` do. Each writes on the library's outputs; call
/// them from the host's thread.
///
///     mt::RunSelectCommand("mt_select FPU");
///     mt::RunShowCommand();   // "Currently selected: FPU"
namespace mt {

inline constexpr const char* kSelectCommandHelp = "Select math library implementation (SSE, 3DNow, FPU)";
inline constexpr const char* kShowCommandHelp = "Show currently selected math library implementation";
inline constexpr const char* kListCommandHelp = "List available math library implementations";

/// `text` is the whole command, its name first. The second word names the table to select; without one nothing
/// happens. An unknown name is reported on the error output and followed by the list.
ZURTL_API void RunSelectCommand(const char* text);

/// "Currently selected: " and the selected table's name, on the log output.
ZURTL_API void RunShowCommand();

/// The registered names in ascending order, one a line, under a heading, on the log output.
ZURTL_API void RunListCommand();

} // namespace mt
