#pragma once

namespace platform {

/// Writes text to the debugger output: the process's standard error as it was when the library loaded, even while
/// standard error is captured. Safe from any thread and from a signal handler (one write call, no allocation).
void WriteDebugOutput(const char* text);

/// The descriptor of standard error as it was at load.
int DebugOutputDescriptor();

/// True when a tracer (a debugger) is attached to the process right now. Safe from a signal handler.
bool IsDebuggerAttached();

} // namespace platform
