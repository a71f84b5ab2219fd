#pragma once

#include <cstdint>

/// The machine's memory figures, in bytes. Safe from any thread.
namespace platform {

struct MemoryFigures {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    /// Physical memory and swap together: what may be committed.
    std::uint64_t totalCommit = 0;
    std::uint64_t availableCommit = 0;
    /// The process's user address space and the part of it not yet mapped.
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
};

/// The figures right now; fields that cannot be read stay 0.
MemoryFigures QueryMemoryFigures();

} // namespace platform
