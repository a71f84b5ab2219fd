#include <zurtl/platform/memory_figures.h>

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The user half of the x86-64 address space with four-level page tables.
constexpr std::uint64_t kUserAddressSpace = std::uint64_t{1} << 47;

// One "Name:  value kB" line of a /proc status file, in bytes; false when the file lacks it.
bool ReadKilobytes(const char* path, const char* name, std::uint64_t& bytes) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) return false;
    char line[256];
    const std::size_t nameLength = std::strlen(name);
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file)) {
        unsigned long long kilobytes = 0;
        if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':' &&
            std::sscanf(line + nameLength + 1, "%llu", &kilobytes) == 1) {
            bytes = kilobytes * 1024u;
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

} // namespace

MemoryFigures QueryMemoryFigures() {
    MemoryFigures figures;
    struct sysinfo info {};
    std::uint64_t swapTotal = 0, swapFree = 0;
    if (::sysinfo(&info) == 0) {
        figures.totalPhysical = std::uint64_t{info.totalram} * info.mem_unit;
        figures.availablePhysical = (std::uint64_t{info.freeram} + info.bufferram) * info.mem_unit;
        swapTotal = std::uint64_t{info.totalswap} * info.mem_unit;
        swapFree = std::uint64_t{info.freeswap} * info.mem_unit;
    }
    // The kernel's own estimate counts reclaimable caches as available, as a desktop system would.
    ReadKilobytes("/proc/meminfo", "MemAvailable", figures.availablePhysical);
    figures.totalCommit = figures.totalPhysical + swapTotal;
    figures.availableCommit = figures.availablePhysical + swapFree;

    figures.totalVirtual = kUserAddressSpace;
    std::uint64_t mapped = 0;
    ReadKilobytes("/proc/self/status", "VmSize", mapped);
    figures.availableVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
    return figures;
}

} // namespace platform
