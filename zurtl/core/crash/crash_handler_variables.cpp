// The crash handler's console variable: the join of the crash handler to the console.

#include <zurtl/console/variables/bb_var.h>

namespace com {
namespace {

rtl::ZuBBVar& EnableBugReports() {
    static rtl::ZuBBVar variable("rtl_enableBugReports", "1", "A", "enable/disable bug report generation", true);
    return variable;
}

// Declared at load, so that the variables file and the console know it from the start.
[[maybe_unused]] const rtl::ZuBBVar& g_declared = EnableBugReports();

} // namespace

bool BugReportsEnabled() { return EnableBugReports().GetInt() != 0; }

} // namespace com
