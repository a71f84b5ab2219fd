/*
 * Wraps the compiler's processor intrinsics.
 */
#include <zurtl/platform/processor.h>

#include <cpuid.h>
#include <x86intrin.h>

namespace platform {

bool HasCpuid() { return __get_cpuid_max(0, nullptr) != 0; }

CpuidRegisters Cpuid(std::uint32_t leaf) {
    CpuidRegisters r{};
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

// Not a serializing instruction: earlier instructions may still be running when the counter is
// read.
std::uint64_t ReadTimeStampCounter() { return __rdtsc(); }

} // namespace platform
