// The resource worker's console variables: the join of the worker to the console.

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/threads/thread_resource.h>

namespace rtl {
namespace {

ZuBBVar& EnableThreadingVariable() {
    static ZuBBVar variable("rtl_enableThreading", "0", "A", "Allows to load resources in a thread", true);
    return variable;
}

ZuBBVar& ThreadStallsVariable() {
    static ZuBBVar variable("rtl_threadStalls", "0", "",
                            "Allows to set a break point, on resource which caused a stall", true);
    return variable;
}

// Declared at load, so that the variables file and the console know them from the start.
[[maybe_unused]] const ZuBBVar& g_threadingDeclared = EnableThreadingVariable();
[[maybe_unused]] const ZuBBVar& g_stallsDeclared = ThreadStallsVariable();

} // namespace

void ThreadResource::EnableThreading(bool enabled) { EnableThreadingVariable().Set(enabled ? 1 : 0); }

bool ThreadResource::IsThreadingEnabled() { return EnableThreadingVariable().GetInt() != 0; }

} // namespace rtl
