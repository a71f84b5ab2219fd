#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

class ZuOutput;

/// What the processor is and can do, as its identification instruction reports it, and the machine's memory.
///
///     const rtl::cpu_id& cpu = rtl::GetCPUCaps();
///     if (cpu.sse) UseFastPath();
///     rtl::LogCPUCaps();   // the whole description on the log output
///
/// Measuring the clock takes about 10 ms; only the default constructor (and so `rtl::GetCPUCaps` and
/// `rtl::LogCPUCaps`) does it. Any thread may build a description; the process-wide ones are built by the first
/// caller.
namespace rtl {

struct ZURTL_API cpu_id {
    /// Fills the four registers EAX, EBX, ECX, EDX of one identification leaf; tests describe processors with it.
    using Query = void (*)(std::uint32_t leaf, std::uint32_t registers[4]);
    enum class Clock { kMeasure, kSkip };

    /// Detects everything, the clock frequency included.
    cpu_id();
    /// Detects through `query` (the processor's own instruction when null), measuring the clock or leaving it 0.
    explicit cpu_id(Clock clock, Query query = nullptr);
    cpu_id(const cpu_id&) = default;
    cpu_id& operator=(const cpu_id&) = default;
    ~cpu_id();

    /// The manufacturer name, a blank, and for AMD and Intel processors the family name.
    [[nodiscard]] com::zustring get_cpu_name() const;
    /// "AMD", "Intel", "Cyrix", "Centaur", or "Unknown".
    [[nodiscard]] com::zustring get_manufacturer_name() const;

    /// Counts of the time-stamp counter per microsecond between two readings of it and of a clock in nanoseconds,
    /// that is, MHz; 0 when no time passed.
    [[nodiscard]] static double FrequencyMHz(std::uint64_t countsBefore, std::uint64_t nanosecondsBefore,
                                             std::uint64_t countsAfter, std::uint64_t nanosecondsAfter);

    enum Manufacturer { kOther = 0, kAmd = 1, kIntel = 2, kCyrix = 3, kCentaur = 4 };

    /// Register EDX of leaf 1.
    std::uint32_t features = 0;
    /// Register EDX of leaf 0x80000001; 0 when the processor lacks that leaf.
    std::uint32_t extended_features = 0;

    bool has_cpuid = false;
    bool fpu = false;
    bool msr = false;
    bool pae = false;
    bool mce = false;
    bool apic = false;
    bool clflush = false;
    bool acpi = false;
    bool fxsr = false;
    bool sse = false;
    bool sse2 = false;
    bool self_snoop = false;
    bool hyper_threading = false;
    bool mmx = false;
    bool mmx_extended = false;
    bool amd_3dnow = false;
    bool amd_3dnow_extended = false;

    /// The 12-character vendor text of leaf 0.
    com::zustring vendor;
    /// The brand text of leaves 0x80000002 to 0x80000004; empty when the processor lacks them.
    com::zustring model_string;
    int manufacturer = kOther;
    /// From register EAX of leaf 0x80000001; 0 when that leaf is missing.
    int extended_family = 0, extended_model = 0, extended_stepping = 0;
    /// From register EAX of leaf 1.
    int family = 0, model = 0, stepping = 0;
    /// The clock in MHz; 0 when not measured.
    double frequency = 0.0;

private:
    void detect_manufacturer(Query query);
    void detect_cpu_model(Query query, std::uint32_t highestExtendedLeaf);
    void parse_features();
    [[nodiscard]] com::zustring get_amd_cpu_name() const;
    [[nodiscard]] com::zustring get_intel_cpu_name() const;
};

/// The process's description, built on the first call.
ZURTL_API const cpu_id& GetCPUCaps();

/// Prints a fresh description of the processor and the memory on the log output.
ZURTL_API void LogCPUCaps();

struct SystemMemoryStatus;

/// Prints the description of `cpu` and `memory` on `out`, as `rtl::LogCPUCaps` does.
ZURTL_API void LogCPUCaps(ZuOutput& out, const cpu_id& cpu, const SystemMemoryStatus& memory);

} // namespace rtl
