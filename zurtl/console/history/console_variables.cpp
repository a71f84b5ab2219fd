/*
 * Defines the console's settings as namespace-scope objects; the console reads their values again
 * while it runs.
 */
#include <zurtl/console/history/console_variables.h>

namespace rtl::console_variables {

ZuBBVar g_logged("con_logged", "1", "N", "write console to log file", true);
ZuBBVar g_viewLog("con_viewLog", "1", "N", "show text console", true);
ZuBBVar g_floodTime("con_floodTime", "1", "A", "last command delay time", true);
// At 0 no line enters the recent list; above 10 is set back to 10.
ZuBBVar g_floodSize("con_floodSize", "0", "A", "last command count", true);
ZuBBVar g_logTime("con_logTime", "0", "N", "show time for each command", true);
ZuBBVar g_logToDebugger("con_logToDebugger", "1", "A", "enable log to debugger", true);

} // namespace rtl::console_variables
