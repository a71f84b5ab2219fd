#include <zurtl/core/system/cpu_id.h>

#include <zurtl/core/system/memory_status.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/monotonic_clock.h>
#include <zurtl/platform/processor.h>

#include <cstring>

namespace rtl {
namespace {

constexpr std::uint32_t kVendorLeaf = 0;
constexpr std::uint32_t kFeatureLeaf = 1;
constexpr std::uint32_t kExtendedBase = 0x80000000u;
constexpr std::uint32_t kExtendedFeatureLeaf = 0x80000001u;
constexpr std::uint32_t kBrandFirstLeaf = 0x80000002u;
constexpr std::uint32_t kBrandLastLeaf = 0x80000004u;

// Long enough for a reading well within a tenth of a percent, short enough not to be noticed.
constexpr unsigned kClockInterval = 10;
constexpr unsigned kMegabyteShift = 20;

enum Register { kEax, kEbx, kEcx, kEdx };

void NativeQuery(std::uint32_t leaf, std::uint32_t registers[4]) {
    const platform::CpuidRegisters r = platform::Cpuid(leaf);
    registers[kEax] = r.eax;
    registers[kEbx] = r.ebx;
    registers[kEcx] = r.ecx;
    registers[kEdx] = r.edx;
}

bool Bit(std::uint32_t word, int bit) { return ((word >> bit) & 1u) != 0; }

// Family, model and stepping sit in bits 8-11, 4-7 and 0-3 of a signature.
void SplitSignature(std::uint32_t signature, int& family, int& model, int& stepping) {
    family = static_cast<int>((signature >> 8) & 0xFu);
    model = static_cast<int>((signature >> 4) & 0xFu);
    stepping = static_cast<int>(signature & 0xFu);
}

double MeasureFrequency() {
    const std::uint64_t countsBefore = platform::ReadTimeStampCounter();
    const std::uint64_t timeBefore = platform::MonotonicNanoseconds();
    platform::SleepMilliseconds(kClockInterval);
    const std::uint64_t countsAfter = platform::ReadTimeStampCounter();
    const std::uint64_t timeAfter = platform::MonotonicNanoseconds();
    return cpu_id::FrequencyMHz(countsBefore, timeBefore, countsAfter, timeAfter);
}

} // namespace

cpu_id::cpu_id() : cpu_id(Clock::kMeasure) {}

cpu_id::cpu_id(Clock clock, Query query) {
    if (!query) {
        if (!platform::HasCpuid()) return;
        query = NativeQuery;
    }
    std::uint32_t r[4] = {};
    query(kFeatureLeaf, r);
    features = r[kEdx];
    query(kExtendedBase, r);
    const std::uint32_t highestExtended = r[kEax];
    std::uint32_t extendedSignature = 0;
    if (highestExtended > kExtendedBase) {
        query(kExtendedFeatureLeaf, r);
        extended_features = r[kEdx];
        extendedSignature = r[kEax];
    }
    has_cpuid = true;
    detect_manufacturer(query);
    detect_cpu_model(query, highestExtended);
    parse_features();
    SplitSignature(extendedSignature, extended_family, extended_model, extended_stepping);
    if (clock == Clock::kMeasure) frequency = MeasureFrequency();
}

cpu_id::~cpu_id() = default;

double cpu_id::FrequencyMHz(std::uint64_t countsBefore, std::uint64_t nanosecondsBefore, std::uint64_t countsAfter,
                            std::uint64_t nanosecondsAfter) {
    if (nanosecondsAfter <= nanosecondsBefore) return 0.0;
    constexpr double kNanosecondsPerMicrosecond = 1000.0;
    const double microseconds = static_cast<double>(nanosecondsAfter - nanosecondsBefore) / kNanosecondsPerMicrosecond;
    return static_cast<double>(countsAfter - countsBefore) / microseconds;
}

void cpu_id::detect_manufacturer(Query query) {
    std::uint32_t r[4] = {};
    query(kVendorLeaf, r);
    char text[12];
    std::memcpy(text, &r[kEbx], 4);
    std::memcpy(text + 4, &r[kEdx], 4);
    std::memcpy(text + 8, &r[kEcx], 4);
    vendor = com::zustring(text, text + sizeof text);
    const struct {
        const char* vendor;
        Manufacturer code;
    } known[] = {
        {"AuthenticAMD", kAmd}, {"GenuineIntel", kIntel}, {"CyrixInstead", kCyrix}, {"CentaurHauls", kCentaur}};
    manufacturer = kOther;
    for (const auto& k : known)
        if (vendor == k.vendor) manufacturer = k.code;
}

void cpu_id::detect_cpu_model(Query query, std::uint32_t highestExtendedLeaf) {
    std::uint32_t r[4] = {};
    query(kFeatureLeaf, r);
    SplitSignature(r[kEax], family, model, stepping);
    model_string.clear();
    if (highestExtendedLeaf < kBrandLastLeaf) return;
    char brand[48];
    for (std::uint32_t leaf = kBrandFirstLeaf; leaf <= kBrandLastLeaf; ++leaf) {
        query(leaf, r);
        std::memcpy(brand + (leaf - kBrandFirstLeaf) * sizeof r, r, sizeof r);
    }
    // The text ends at its first zero, or fills all 48 characters.
    const char* end = static_cast<const char*>(std::memchr(brand, 0, sizeof brand));
    model_string = com::zustring(brand, end ? end : brand + sizeof brand);
}

void cpu_id::parse_features() {
    fpu = Bit(features, 0);
    msr = Bit(features, 5);
    pae = Bit(features, 6);
    mce = Bit(features, 7);
    apic = Bit(features, 9);
    clflush = Bit(features, 19);
    acpi = Bit(features, 22);
    mmx = Bit(features, 23);
    fxsr = Bit(features, 24);
    sse = Bit(features, 25);
    sse2 = Bit(features, 26);
    self_snoop = Bit(features, 27);
    hyper_threading = Bit(features, 28);
    mmx_extended = Bit(extended_features, 23);
    amd_3dnow_extended = Bit(extended_features, 30);
    amd_3dnow = Bit(extended_features, 31);
}

com::zustring cpu_id::get_manufacturer_name() const {
    switch (manufacturer) {
        case kAmd:
            return "AMD";
        case kIntel:
            return "Intel";
        case kCyrix:
            return "Cyrix";
        case kCentaur:
            return "Centaur";
        default:
            return "Unknown";
    }
}

com::zustring cpu_id::get_amd_cpu_name() const {
    if (family == 5) {
        if (model <= 3) return "K5";
        if (model <= 7) return "MMX";
        if (model == 8) return "K6 2";
        if (model == 9) return "K6 3";
    }
    if (family == 6) return "Duron / Athlon / Athlon XP";
    return "Athlon XP or better";
}

com::zustring cpu_id::get_intel_cpu_name() const {
    if (family == 5) return model == 4 ? "Pentium MMX" : "Pentium";
    if (family == 6) {
        if (model == 1) return "Pentium Pro";
        if (model == 0 || (model >= 2 && model <= 5)) return "Pentium II";
        if (model == 6) return "Celeron";
        if (model == 7 || model == 8) return "Pentium III";
    }
    return "Pentium III or better";
}

com::zustring cpu_id::get_cpu_name() const {
    com::zustring name = get_manufacturer_name() + " ";
    if (manufacturer == kAmd) name += get_amd_cpu_name();
    if (manufacturer == kIntel) name += get_intel_cpu_name();
    return name;
}

const cpu_id& GetCPUCaps() {
    static const cpu_id caps;
    return caps;
}

void LogCPUCaps(ZuOutput& out, const cpu_id& cpu, const SystemMemoryStatus& memory) {
    out << "\n^6RTL: ============ Starting CPU Detect ============\n";
    out << "CPU:              " << cpu.get_cpu_name() << endl;
    out << "CPU string:       " << cpu.vendor << endl;
    if (!cpu.model_string.empty()) out << "Model string:     " << cpu.model_string << endl;
    out << "Family number:    " << cpu.family << "(" << cpu.extended_family << ")" << endl;
    out << "Model number:     " << cpu.model << "(" << cpu.extended_model << ")" << endl;
    out << "Stepping number:  " << cpu.stepping << "(" << cpu.extended_stepping << ")" << endl;
    out << "Frequency:        ";
    out.Printf("%0.1f MHz\n", cpu.frequency);
    out << "CPU capabilities: ";
    if (cpu.mmx) out << "MMX" << (cpu.mmx_extended ? "+ " : " ");
    if (cpu.sse) out << "SSE ";
    if (cpu.sse2) out << "SSE2 ";
    if (cpu.amd_3dnow) out << "3DNow!" << (cpu.amd_3dnow_extended ? "+ " : " ");
    if (cpu.hyper_threading) out << "HyperThread ";
    out << "\n\nMemory status:\n";
    out << "Physical memory:   " << static_cast<unsigned long long>(memory.total_physical >> kMegabyteShift) << " Mb\n";
    out << "Available:         " << static_cast<unsigned long long>(memory.available_physical >> kMegabyteShift)
        << " Mb"
        << "\n";
    out << "^6RTL: ============= CPU Detect Passed =============\n\n";
}

void LogCPUCaps() {
    const cpu_id cpu;
    const SystemMemoryStatus memory;
    LogCPUCaps(*g_pLog, cpu, memory);
}

} // namespace rtl
