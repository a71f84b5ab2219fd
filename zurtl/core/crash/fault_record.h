#pragma once

#include <cstdint>

namespace com {

/// A fault as the crash handler hands it to filters and to the fault-description functions: valid only while the
/// filter runs, on the faulting thread.
struct FaultRecord {
    static constexpr int kRegisterCount = 24;

    /// One of the named exception codes (0xC0000005 for a bad memory access, 0xC00000FD for a stack overflow, ...);
    /// 0xE06D7363 for a C++ exception that nothing caught.
    std::uint32_t code = 0;
    /// The signal behind the fault; 0 for an exception that nothing caught.
    int signal = 0;
    /// The faulting instruction; for an exception, a call of `abort` or a call to an address that holds no code,
    /// the call in the function that made it (one byte before the call's return address).
    std::uint64_t address = 0;
    /// For a bad memory access: the address that was touched.
    std::uint64_t dataAddress = 0;
    /// The system's words for a fault without a fixed name; never null.
    const char* description = "";
    /// Full width, in the order RAX RBX RCX RDX RSI RDI RBP RSP R8-R15 RIP FLG CS DS SS ES FS GS.
    std::uint64_t registers[kRegisterCount] = {};
};

} // namespace com
