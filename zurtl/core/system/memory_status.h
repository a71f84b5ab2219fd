#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// The machine's memory figures, in bytes (64-bit, so that figures above 4 GB are right).
///
///     std::uint64_t megabytes = rtl::GetSystemMemoryStatus().total_physical >> 20;
///
/// The page-file figures are what may be committed: physical memory and swap together. The virtual figures are the
/// process's user address space and the part of it that is not yet mapped.
namespace rtl {

struct ZURTL_API SystemMemoryStatus {
    /// Asks the system for its figures now.
    SystemMemoryStatus();

    /// Percent of physical memory in use.
    std::uint32_t memory_load = 0;
    std::uint64_t total_physical = 0;
    std::uint64_t available_physical = 0;
    std::uint64_t total_page_file = 0;
    std::uint64_t available_page_file = 0;
    std::uint64_t total_virtual = 0;
    std::uint64_t available_virtual = 0;
};

/// The process's figures, taken on the first call and never refreshed. Any thread.
ZURTL_API const SystemMemoryStatus& GetSystemMemoryStatus();

} // namespace rtl
