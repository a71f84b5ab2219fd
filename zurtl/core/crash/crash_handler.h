#pragma once

#include <zurtl/core/crash/fault_record.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

/// Catches the faults that nothing else handles: bad memory accesses, stack overflows, illegal instructions,
/// arithmetic faults, breakpoints, calls of `abort` (failed assertions among them) and C++ exceptions that nothing
/// catches, on any thread, the host's own threads included. One fault is reported at a time: a fault on another
/// thread meanwhile waits, and once a report is written the process ends with the fault that it describes. The library
/// installs the handler when it loads and removes it when it unloads. Each fault goes to the user filter, by default
/// `com::DefaultCrashHandlerFilter`, which appends a report (the fault, the stack, the registers) to
/// "Bug report.txt" in the current folder; the process then dies by the fault's own signal. Limit modules restrict
/// the user filter to faults inside them; other faults go to whatever handled faults before the library.
///
/// A filter returns 1 when the fault is handled and the process is to end, 0 to pass it on. It runs on the faulting
/// thread inside a signal handler, so it may use only what is safe there, as the fault-description functions are.
/// The set-up functions are called from one thread at a time.
///
///     std::int32_t MyFilter(const com::FaultRecord* fault) { ...; return com::DefaultCrashHandlerFilter(fault); }
///     com::SetCrashHandlerFilter(MyFilter);
///     com::AddCrashHandlerLimitModule(myModuleBase);
namespace com {

using CrashHandlerFilter = std::int32_t (*)(const FaultRecord* fault);

/// Sets the default filter; true when that worked.
ZURTL_API bool SetupCrashHandler();

/// Hands fault handling back to what was installed before, forgets the user filter and empties the limit list.
ZURTL_API void RemoveCrashHandler();

/// Null: as `RemoveCrashHandler`, and 1. Otherwise 0 when `filter` does not point at executable code; else it becomes
/// the user filter, the library's handler is installed if it is not yet, and 1.
ZURTL_API int SetCrashHandlerFilter(CrashHandlerFilter filter);

/// Adds a module, named by the address at which it is loaded (its base), to the limit list; 0 for null, else 1.
ZURTL_API int AddCrashHandlerLimitModule(void* module);

ZURTL_API unsigned GetLimitModuleCount();

/// Copies the limit list into `modules`: 1; -1 when the array is not writable for `size` entries; -2 when `size` is
/// below the count.
ZURTL_API int GetLimitModulesArray(void** modules, unsigned size);

/// Writes the crash report, once per process: nothing when reports are off (then 1) or a debugger is attached (then
/// 0, so that the debugger stops at the fault). It removes the crash handler first, so that a fault while reporting
/// goes on to the earlier handler; faults on other threads still wait for the report. 1 after the report, 0 for any
/// later fault.
ZURTL_API std::int32_t DefaultCrashHandlerFilter(const FaultRecord* fault);

/// Keeps a product version text; no report prints it.
ZURTL_API void SetProductVersionString(const zustring& version);

} // namespace com
