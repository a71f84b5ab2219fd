/*
 * Three readings of one nanosecond counter, which differ only in their divisor, plus a sleep
 * handed to the platform layer.
 */
#include <zurtl/core/time/clocks.h>

#include <zurtl/platform/monotonic_clock.h>

namespace {

// 1'000'000'000 counts per second give 1'000'000 here and 1'000 below.
constexpr std::uint64_t kCountsPerMillisecond = rtl::kCounterFrequency / 1000;
constexpr std::uint64_t kCountsPerMicrosecond = kCountsPerMillisecond / 1000;

} // namespace

std::uint32_t Sys_GetTime() {
    return static_cast<std::uint32_t>(platform::MonotonicNanoseconds() / kCountsPerMillisecond);
}

std::uint64_t Sys_GetTime6() { return platform::MonotonicNanoseconds() / kCountsPerMicrosecond; }

std::uint64_t Sys_GetTimeU() { return platform::MonotonicNanoseconds(); }

void Sys_Sleep(unsigned int milliseconds) { platform::SleepMilliseconds(milliseconds); }
