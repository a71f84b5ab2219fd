#include <zurtl/core/system/memory_status.h>

#include <zurtl/platform/memory_figures.h>

namespace rtl {

SystemMemoryStatus::SystemMemoryStatus() {
    const platform::MemoryFigures figures = platform::QueryMemoryFigures();
    total_physical = figures.totalPhysical;
    available_physical = figures.availablePhysical;
    total_page_file = figures.totalCommit;
    available_page_file = figures.availableCommit;
    total_virtual = figures.totalVirtual;
    available_virtual = figures.availableVirtual;
    if (total_physical != 0 && available_physical <= total_physical) {
        constexpr std::uint64_t kPercent = 100;
        memory_load = static_cast<std::uint32_t>((total_physical - available_physical) * kPercent / total_physical);
    }
}

const SystemMemoryStatus& GetSystemMemoryStatus() {
    static const SystemMemoryStatus status;
    return status;
}

} // namespace rtl
