#pragma once

#include <zurtl/core/crash/fault_record.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

/// The texts of a crash report: a one-line description of a fault, one line per frame of the faulting thread's
/// stack, and the registers; and the current call stack as text for any caller. Symbols and source lines come from
/// the modules' debug information where they have it. Every function returns null for a null record.
///
/// The texts share one static buffer: each call overwrites the text that the previous one returned. The stack
/// walk is static state too. So one description is made at a time; they need no heap and take no lock, so crash
/// handlers may call them.
///
///     for (const char* line = com::GetFirstStackTraceString(com::kStackAll, fault); line;
///          line = com::GetNextStackTraceString(com::kStackAll, fault))
///         Append(line);
namespace com {

/// Options of the stack lines: what each line adds after the code address.
inline constexpr std::uint32_t kStackParameters = 1; ///< the four words at the frame's address
inline constexpr std::uint32_t kStackModule = 2;     ///< the name of the module that holds the code
inline constexpr std::uint32_t kStackSymbol = 4;     ///< the function and the offset into it
inline constexpr std::uint32_t kStackLine = 8;       ///< the source file and line
inline constexpr std::uint32_t kStackAll = 15;

/// "<program> caused an <fault> in module <module> at <cs>:<address>", then the function and the source line
/// when known.
ZURTL_API const char* GetFaultReason(const FaultRecord* fault);

/// The registers in three lines.
ZURTL_API const char* GetRegisterString(const FaultRecord* fault);

/// Starts a walk of the calling thread's stack at the faulting frame (at the caller when the fault's address is not
/// on the stack) and returns the first frame's line; null at the end.
ZURTL_API const char* GetFirstStackTraceString(std::uint32_t options, const FaultRecord* fault);
/// The next frame's line; null at the end.
ZURTL_API const char* GetNextStackTraceString(std::uint32_t options, const FaultRecord* fault);

/// "\nStack:\n" and one line per frame of the caller's stack, each ended by "\n"; empty when there is none.
ZURTL_API zustring GetCurrentStackPosition();

/// The fixed name of an exception code ("EXCEPTION_ACCESS_VIOLATION"), or null for a code without one.
ZURTL_API const char* GetExceptionName(std::uint32_t code);

} // namespace com
