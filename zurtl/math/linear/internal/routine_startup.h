#pragma once

// What the math start-up calls once, and hosts never: kept out of the public headers.
namespace mt {

/// Registers `mt_select`, `mt_show` and `mt_list` with the command processor.
void RegisterRoutineCommands();

} // namespace mt
