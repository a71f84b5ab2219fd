#pragma once

#include <cstdint>

/// The processor's identification instruction and its time-stamp counter. Safe from any thread.
namespace platform {

/// Registers EAX, EBX, ECX and EDX of one identification leaf.
struct CpuidRegisters {
    std::uint32_t eax, ebx, ecx, edx;
};

/// True when the processor has the identification instruction (always, on x86-64).
bool HasCpuid();

/// The registers of `leaf` (sub-leaf 0).
CpuidRegisters Cpuid(std::uint32_t leaf);

/// The processor's time-stamp counter.
std::uint64_t ReadTimeStampCounter();

} // namespace platform
