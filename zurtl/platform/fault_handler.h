#pragma once

#include <cstdint>

namespace platform {

/// What the fault handler knows of a fault, filled while the faulting thread waits in the handler.
struct FaultContext {
    /// RAX RBX RCX RDX RSI RDI RBP RSP R8-R15 RIP FLG CS DS SS ES FS GS, full width.
    static constexpr int kRegisterCount = 24;
    static constexpr int kInstructionPointer = 16;
    static constexpr int kCodeSegment = 18;

    std::uint32_t code = 0;        ///< the exception code the fault maps onto (see `fault_codes` in the core)
    int signal = 0;                ///< the signal, or 0 for an unhandled exception
    std::uint64_t address = 0;     ///< the faulting instruction, or where the exception was thrown from
    std::uint64_t dataAddress = 0; ///< the address an access fault touched
    const char* description = "";  ///< for faults without a fixed name: the system's words for them
    std::uint64_t registers[kRegisterCount] = {};
};

/// The exception codes that signals map onto.
namespace fault_codes {
inline constexpr std::uint32_t kDatatypeMisalignment = 0x80000002;
inline constexpr std::uint32_t kBreakpoint = 0x80000003;
inline constexpr std::uint32_t kSingleStep = 0x80000004;
inline constexpr std::uint32_t kAccessViolation = 0xC0000005;
inline constexpr std::uint32_t kInPageError = 0xC0000006;
inline constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
inline constexpr std::uint32_t kArrayBoundsExceeded = 0xC000008C;
inline constexpr std::uint32_t kFltDenormalOperand = 0xC000008D;
inline constexpr std::uint32_t kFltDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kFltInexactResult = 0xC000008F;
inline constexpr std::uint32_t kFltInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t kFltOverflow = 0xC0000091;
inline constexpr std::uint32_t kFltUnderflow = 0xC0000093;
inline constexpr std::uint32_t kIntDivideByZero = 0xC0000094;
inline constexpr std::uint32_t kIntOverflow = 0xC0000095;
inline constexpr std::uint32_t kPrivInstruction = 0xC0000096;
inline constexpr std::uint32_t kStackOverflow = 0xC00000FD;
/// A call of `abort`, a failed assertion among them.
inline constexpr std::uint32_t kFatalAppExit = 0x40000015;
/// A C++ exception that nothing caught.
inline constexpr std::uint32_t kUnhandledException = 0xE06D7363;
} // namespace fault_codes

/// Decides a fault: 1 when it is handled and the process is to end, 0 to pass it on to whatever handled faults
/// before. Runs on the faulting thread, inside a signal handler: it may use async-signal-safe calls only.
using FaultCallback = int (*)(const FaultContext& fault);

/// Catches faults (bad memory access, illegal instructions, arithmetic faults, traps, `abort`) on an alternate stack,
/// so that a stack overflow is caught too, and exceptions that nothing catches. Faults are decided one at a time:
/// a fault on another thread waits until the one before it is passed on, and for good once one ends the process.
/// The deciding thread delivers what waits in the standard-error capture, calls the callback under a guard (a fault
/// inside the callback gives 0), and delivers what the callback wrote. Afterwards the process dies by the fault's
/// own signal (SIGABRT for an unhandled exception), so that shells and core dumps see a crash, or, for 0, the fault
/// goes to the handler that was installed before, which usually ends it the same way. Installing again only
/// replaces the callback. Call from one thread at a time.
void InstallFaultHandler(FaultCallback callback);
/// Gives the signals and the unhandled-exception hook back to what was installed before. Called by the callback
/// while it decides a fault, it takes effect once that fault is passed on; until then other threads' faults wait.
void RemoveFaultHandler();

/// Raises the fault of an exception code on the calling thread, as the system would raise it: with the signal that
/// the code belongs to (a memory fault for codes without one of their own), which the handler reports under that
/// very code, at the place of the call. The process then ends by that signal, whether or not a handler is installed.
[[noreturn, gnu::noinline]] void RaiseFault(std::uint32_t code);

/// Gives the calling thread an alternate signal stack of its own while it lives, so that the thread's stack
/// overflows are caught; nothing when the thread has one already. The thread that installs the handler gets one for
/// good, and every thread started through `pthread_create` (`std::thread` too) or `thrd_create` one for its life,
/// from the library's stand-ins for them. Made and destroyed on the same thread.
class AlternateSignalStack {
public:
    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

private:
    void* memory_ = nullptr;
};

} // namespace platform
