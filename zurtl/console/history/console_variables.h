#pragma once

#include <zurtl/console/variables/bb_var.h>

/// The console's own variables, declared when the library loads so that listings show them before a console exists.
namespace rtl::console_variables {

extern ZuBBVar g_logged;        ///< con_logged: "logs/console.log" stays open while non-zero
extern ZuBBVar g_viewLog;       ///< con_viewLog: the console window shows while non-zero
extern ZuBBVar g_floodTime;     ///< con_floodTime: seconds a line stays in the recent list
extern ZuBBVar g_floodSize;     ///< con_floodSize: lines of the recent list, at most 10
extern ZuBBVar g_logTime;       ///< con_logTime: non-zero puts the time before each new line
extern ZuBBVar g_logToDebugger; ///< con_logToDebugger: non-zero copies new lines to an attached debugger

} // namespace rtl::console_variables
