#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/output.h>

/// The library's four outputs: information, warnings, errors and debug text. All start at one shared debugger
/// output, usable from any load-time constructor. The library never writes to `g_pDebugLog`, which the host assigns.
///
///     ZuStringOutput captured;
///     rtl::SetErrOutput(&captured);   // rtl::SetErrOutput(nullptr) restores the debugger output
namespace rtl {

extern ZURTL_API ZuOutput* g_pLog;
extern ZURTL_API ZuOutput* g_pWarning;
extern ZURTL_API ZuOutput* g_pError;
extern ZURTL_API ZuOutput* g_pDebugLog;

/// Each stores the output, or the debugger output for null, and returns 0. The library does not take ownership.
ZURTL_API Status SetLogOutput(ZuOutput* output);
ZURTL_API Status SetWrnOutput(ZuOutput* output);
ZURTL_API Status SetErrOutput(ZuOutput* output);

/// The shared debugger output at which the four start.
ZURTL_API ZuOutput* GetDefaultOutput();

} // namespace rtl
