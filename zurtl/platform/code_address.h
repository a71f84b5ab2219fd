#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// What is known of one code address. Texts point into the caller's buffers or into the loaded modules; each is
/// empty when unknown.
struct CodeInfo {
    std::uintptr_t moduleBase = 0; ///< 0 when no loaded module holds the address
    const char* moduleName = "";   ///< the module file's base name
    const char* function = "";     ///< the readable name of the function, without its parameters
    std::uint64_t offset = 0;      ///< from the start of the function
    const char* file = "";
    int line = 0;
};

/// One frame of a stack walk.
struct StackFrame {
    std::uintptr_t pc = 0;           ///< the frame's instruction address
    std::uintptr_t frameAddress = 0; ///< the canonical frame address; 0 ends a walk
    bool interrupted = false;        ///< the frame was stopped by a signal: `pc` is the faulting instruction itself
};

/// Sets up symbol lookup once per process (the only step that may allocate); later lookups need no heap, so they
/// serve crash handlers too. Safe to call again.
void PrepareSymbols();

/// Describes `pc`. A return address (`isReturnAddress`) is looked up one byte earlier, inside the call. Async-signal
/// safe once `PrepareSymbols` ran; `functionBuffer` receives the demangled name.
void DescribeCode(std::uintptr_t pc, bool isReturnAddress, char* functionBuffer, std::size_t bufferSize,
                  CodeInfo& info);

/// Walks the calling thread's stack into `frames`, innermost first, the walker's own frame left out; returns how many.
/// Async-signal safe, and it follows a signal handler's frames back into the interrupted code.
int WalkStack(StackFrame* frames, int capacity);

/// Where an exception that nothing caught was thrown from: one byte before the return address of the first frame
/// outside the run-time's throwing and unwinding machinery, so inside the call that threw, on the stack of the
/// terminate hook that calls this; 0 when unknown.
std::uintptr_t ThrowSite();

/// Who called `abort`: one byte before the return address of the first frame outside the C library (an assertion's
/// own function, say), on the stack of the signal handler that calls this; 0 when unknown.
std::uintptr_t AbortSite();

/// Copies `size` bytes of this process's memory at `address`; false, with nothing faulting, when they are not all
/// readable. Async-signal safe.
bool ReadOwnMemory(std::uintptr_t address, void* buffer, std::size_t size);

/// The base name of the running program's file; kept from the first call, which `PrepareSymbols` makes.
const char* ProgramName();

} // namespace platform
