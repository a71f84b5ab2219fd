#include <zurtl/platform/processor.h>

#include <cpuid.h>
#include <time.h>
#include <x86intrin.h>

namespace platform {

bool HasCpuid() { return __get_cpuid_max(0, nullptr) != 0; }

CpuidRegisters Cpuid(std::uint32_t leaf) {
    CpuidRegisters r{};
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

std::uint64_t ReadTimeStampCounter() { return __rdtsc(); }

std::uint64_t MonotonicMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void SleepMilliseconds(unsigned milliseconds) {
    timespec rest{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000L};
    while (::nanosleep(&rest, &rest) != 0) {}
}

} // namespace platform
