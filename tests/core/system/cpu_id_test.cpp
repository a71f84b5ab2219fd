/*
 * Checks how rtl::cpu_id decodes the processor's answers, names the processor and measures its
 * clock, and how the memory status is taken and logged. FakeProcessor::Query stands in for the
 * CPUID instruction, so known register values can be traced to the decoded fields and to the log
 * text. Other tests run on the real machine and compare with what the system itself reports. The
 * fake's values are static and outlast a test, so a test sets those it relies on before it builds
 * a cpu_id.
 */
#include <zurtl/core/system/cpu_id.h>
#include <zurtl/core/system/memory_status.h>
#include <zurtl/core/text/output_sinks.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A described processor: every leaf it does not list answers zeros.
struct FakeProcessor {
    // The highest extended leaf the processor admits to. The default is the first extended leaf
    // itself, so no further ones exist and Query leaves their registers zero.
    static inline std::uint32_t highestExtended = 0x80000000u;
    static inline std::uint32_t signature = 0;
    static inline std::uint32_t featureEdx = 0;
    static inline std::uint32_t extendedSignature = 0;
    static inline std::uint32_t extendedEdx = 0;
    static inline const char* vendor = "GenuineIntel";
    static inline const char* brand = "";

    // The four registers are EAX, EBX, ECX and EDX, in this order.
    static void Query(std::uint32_t leaf, std::uint32_t r[4]) {
        r[0] = r[1] = r[2] = r[3] = 0;
        if (leaf == 0) {
            r[0] = 1;
            // CPUID spreads the vendor text over EBX, EDX and ECX, not in register order:
            // "GenuineIntel" goes out as "Genu" in r[1], "ineI" in r[3] and "ntel" in r[2].
            std::memcpy(&r[1], vendor, 4);
            std::memcpy(&r[3], vendor + 4, 4);
            std::memcpy(&r[2], vendor + 8, 4);
        } else if (leaf == 1) {
            r[0] = signature;
            r[3] = featureEdx;
        } else if (leaf == 0x80000000u) {
            r[0] = highestExtended;
        } else if (leaf == 0x80000001u && highestExtended >= leaf) {
            r[0] = extendedSignature;
            r[3] = extendedEdx;
        } else if (leaf >= 0x80000002u && leaf <= 0x80000004u && highestExtended >= leaf) {
            // The brand fills three leaves of 16 bytes; the 49th byte keeps a text of full length
            // terminated. "AMD Athlon(tm) XP 2400+" has 23 characters, so the first leaf carries
            // 16, the second the other 7 and zeros, the third zeros only.
            char text[49] = {};
            std::strncpy(text, brand, 48);
            std::memcpy(r, text + (leaf - 0x80000002u) * 16, 16);
        }
    }
};

std::string Log(const rtl::cpu_id& cpu, const rtl::SystemMemoryStatus& memory) {
    ZuStringOutput out;
    rtl::LogCPUCaps(out, cpu, memory);
    return out.GetString().c_str();
}

TEST(CpuId, DescribesAProcessorWithoutExtendedLeaves) {
    FakeProcessor::highestExtended = 0x80000000u;
    FakeProcessor::signature = 0x683;                                // family 6, model 8, stepping 3
    FakeProcessor::featureEdx = (1u << 0) | (1u << 23) | (1u << 25); // FPU, MMX, SSE
    FakeProcessor::vendor = "GenuineIntel";
    // kSkip leaves out the clock measurement, so the frequency stays exactly 0.0 and the log text
    // is predictable.
    const rtl::cpu_id cpu(rtl::cpu_id::Clock::kSkip, FakeProcessor::Query);

    EXPECT_TRUE(cpu.has_cpuid);
    EXPECT_EQ(cpu.extended_features, 0u);
    EXPECT_TRUE(cpu.model_string.empty());
    EXPECT_EQ(cpu.extended_family + cpu.extended_model + cpu.extended_stepping, 0);
    EXPECT_EQ(cpu.family, 6);
    EXPECT_EQ(cpu.model, 8);
    EXPECT_EQ(cpu.stepping, 3);
    EXPECT_TRUE(cpu.fpu && cpu.mmx && cpu.sse);
    EXPECT_FALSE(cpu.sse2 || cpu.amd_3dnow || cpu.hyper_threading);
    EXPECT_EQ(cpu.vendor, "GenuineIntel");
    EXPECT_EQ(cpu.get_cpu_name(), "Intel Pentium III");
    EXPECT_EQ(cpu.frequency, 0.0);

    rtl::SystemMemoryStatus memory;
    // 6144 MB are 6442450944 bytes, more than 32 bits can hold, so a size cut to 32 bits would
    // show in the log. The shift has to be done in 64 bits for the same reason.
    memory.total_physical = std::uint64_t{6144} << 20;
    memory.available_physical = std::uint64_t{1536} << 20;
    // The whole text is compared, blanks and line ends included. The brackets hold the extended
    // numbers, zero here, and the FPU bit is set but not listed among the capabilities.
    EXPECT_EQ(Log(cpu, memory), "\n^6RTL: ============ Starting CPU Detect ============\n"
                                "CPU:              Intel Pentium III\n"
                                "CPU string:       GenuineIntel\n"
                                "Family number:    6(0)\n"
                                "Model number:     8(0)\n"
                                "Stepping number:  3(0)\n"
                                "Frequency:        0.0 MHz\n"
                                "CPU capabilities: MMX SSE \n\n"
                                "Memory status:\n"
                                "Physical memory:   6144 Mb\n"
                                "Available:         1536 Mb\n"
                                "^6RTL: ============= CPU Detect Passed =============\n\n");
}

TEST(CpuId, ReadsTheExtendedLeavesAndTheBrand) {
    FakeProcessor::highestExtended = 0x80000004u;
    FakeProcessor::signature = 0x6A1;
    FakeProcessor::featureEdx = (1u << 23) | (1u << 28);
    // Four bits each, from the top: 7 is the extended family, B (11) the extended model and 2 the
    // extended stepping.
    FakeProcessor::extendedSignature = 0x7B2;
    // These bits turn on the extended MMX flag and both 3DNow! flags; hyper-threading comes from
    // bit 28 of the ordinary features.
    FakeProcessor::extendedEdx = (1u << 23) | (1u << 30) | (1u << 31);
    FakeProcessor::vendor = "AuthenticAMD";
    FakeProcessor::brand = "AMD Athlon(tm) XP 2400+";
    const rtl::cpu_id cpu(rtl::cpu_id::Clock::kSkip, FakeProcessor::Query);

    EXPECT_EQ(cpu.manufacturer, rtl::cpu_id::kAmd);
    EXPECT_EQ(cpu.model_string, "AMD Athlon(tm) XP 2400+");
    EXPECT_EQ(cpu.extended_family, 7);
    EXPECT_EQ(cpu.extended_model, 11);
    EXPECT_EQ(cpu.extended_stepping, 2);
    EXPECT_TRUE(cpu.mmx_extended && cpu.amd_3dnow && cpu.amd_3dnow_extended && cpu.hyper_threading);
    const std::string log = Log(cpu, rtl::SystemMemoryStatus());
    EXPECT_NE(log.find("Model string:     AMD Athlon(tm) XP 2400+\n"), std::string::npos);
    EXPECT_NE(log.find("Family number:    6(7)\n"), std::string::npos);
    // An extended capability replaces its plain form: MMX+ is printed and MMX is not.
    EXPECT_NE(log.find("CPU capabilities: MMX+ 3DNow!+ HyperThread \n"), std::string::npos);
}

TEST(CpuId, NamesManufacturersAndFamilies) {
    // Models without an entry of their own fall back to a general name, such as Intel family 6
    // model 9. For the last three makers no model is named, so the name is the maker and a
    // trailing blank.
    const struct {
        int manufacturer, family, model;
        const char* name;
    } cases[] = {
        {rtl::cpu_id::kAmd, 5, 2, "AMD K5"},
        {rtl::cpu_id::kAmd, 5, 6, "AMD MMX"},
        {rtl::cpu_id::kAmd, 5, 8, "AMD K6 2"},
        {rtl::cpu_id::kAmd, 5, 9, "AMD K6 3"},
        {rtl::cpu_id::kAmd, 5, 10, "AMD Athlon XP or better"},
        {rtl::cpu_id::kAmd, 6, 0, "AMD Duron / Athlon / Athlon XP"},
        {rtl::cpu_id::kAmd, 15, 0, "AMD Athlon XP or better"},
        {rtl::cpu_id::kIntel, 5, 4, "Intel Pentium MMX"},
        {rtl::cpu_id::kIntel, 5, 2, "Intel Pentium"},
        {rtl::cpu_id::kIntel, 6, 1, "Intel Pentium Pro"},
        {rtl::cpu_id::kIntel, 6, 0, "Intel Pentium II"},
        {rtl::cpu_id::kIntel, 6, 5, "Intel Pentium II"},
        {rtl::cpu_id::kIntel, 6, 6, "Intel Celeron"},
        {rtl::cpu_id::kIntel, 6, 7, "Intel Pentium III"},
        {rtl::cpu_id::kIntel, 6, 9, "Intel Pentium III or better"},
        {rtl::cpu_id::kIntel, 15, 0, "Intel Pentium III or better"},
        {rtl::cpu_id::kCyrix, 5, 0, "Cyrix "},
        {rtl::cpu_id::kCentaur, 6, 0, "Centaur "},
        {rtl::cpu_id::kOther, 6, 0, "Unknown "},
    };
    // One object serves all rows: get_cpu_name works from the current fields, so overwriting three
    // of them is enough.
    rtl::cpu_id cpu(rtl::cpu_id::Clock::kSkip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cpu.manufacturer = c.manufacturer;
        cpu.family = c.family;
        cpu.model = c.model;
        EXPECT_EQ(cpu.get_cpu_name(), c.name);
    }
}

TEST(CpuId, DetectsThisProcessor) {
    const rtl::cpu_id cpu(rtl::cpu_id::Clock::kSkip);
    EXPECT_TRUE(cpu.has_cpuid);
    EXPECT_TRUE(cpu.sse && cpu.sse2); // every x86-64 processor has both
    // Three registers of four bytes each.
    EXPECT_EQ(cpu.vendor.length(), 12u);
    const rtl::cpu_id copy = cpu;
    EXPECT_EQ(copy.vendor, cpu.vendor);
    EXPECT_EQ(copy.features, cpu.features);
}

// The counter and the clock are read together at both ends: neither's origin matters.
TEST(CpuId, FrequencyComesFromTheDifferencesOfBothClocks) {
    // Each reading is a pair of counter and clock, and only the differences count: 30,000,000
    // counts in 10,000 microseconds are 3000 per microsecond, which is 3000 MHz.
    const std::uint64_t counts = 987'654'321'000'000; // the counter ran long before the clock's origin
    const std::uint64_t nanoseconds = 5'000'000'000;  // and the clock's origin is far from the counter's
    // 30 million counts in 10 ms.
    EXPECT_DOUBLE_EQ(rtl::cpu_id::FrequencyMHz(counts, nanoseconds, counts + 30'000'000, nanoseconds + 10'000'000),
                     3000);
    // With no time elapsed there is no rate to compute, and the result is 0.0 rather than a
    // division by zero.
    EXPECT_EQ(rtl::cpu_id::FrequencyMHz(counts, nanoseconds, counts + 5, nanoseconds), 0.0);
}

// The first "cpu MHz" line of /proc/cpuinfo, or 0 when there is none.
double CpuInfoMHz() {
    std::ifstream cpuInfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuInfo, line);) {
        // With position 0, rfind compares only the start of the line, so this is a prefix test.
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const std::size_t colon = line.find(':');
        // atof skips the blank after the colon and stops at the first character that is not part
        // of the number.
        if (colon != std::string::npos) return std::atof(line.c_str() + colon + 1);
    }
    return 0;
}

TEST(CpuId, MeasuredFrequencyAgreesWithTheSystemsFigure) {
    const double reported = CpuInfoMHz();
    if (reported == 0) GTEST_SKIP() << "/proc/cpuinfo gives no clock";
    // The time-stamp counter runs at the nominal rate, which the system reports unless the clock is being scaled.
    const double measured = rtl::GetCPUCaps().frequency;
    // Allows five percent either way, such as 150 MHz at 3000.
    EXPECT_NEAR(measured, reported, reported * 0.05);
}

TEST(SystemMemoryStatus, GivesTheWholeMemoryIn64Bits) {
    const std::uint64_t physical =
        static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const rtl::SystemMemoryStatus& status = rtl::GetSystemMemoryStatus();
    EXPECT_EQ(status.total_physical, physical);
    EXPECT_LE(status.available_physical, status.total_physical);
    // The page file total includes physical memory; otherwise a machine without swap would fail
    // here.
    EXPECT_GE(status.total_page_file, status.total_physical);
    EXPECT_LE(status.memory_load, 100u);
    EXPECT_GT(status.total_virtual, std::uint64_t{1} << 32);
    EXPECT_EQ(&rtl::GetSystemMemoryStatus(), &status); // taken once, never refreshed
}

} // namespace
