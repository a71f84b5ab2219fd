/*
 * Reads time through one atomic function pointer that is never null; a replaced clock changes the
 * readings but not how long sleeps last.
 */
#include <zurtl/platform/monotonic_clock.h>

#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr long kNanosecondsPerMillisecond = 1'000'000;

std::uint64_t SystemClock() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

constinit std::atomic<ClockSource> g_source{&SystemClock};

} // namespace

std::uint64_t MonotonicNanoseconds() { return g_source.load(std::memory_order_acquire)(); }

void SetMonotonicClock(ClockSource source) {
    g_source.store(source ? source : &SystemClock, std::memory_order_release);
}

void SleepMilliseconds(unsigned int milliseconds) {
    // 1500 ms becomes 1 s and 500,000,000 ns, as nanosleep refuses a nanosecond field of a full
    // second.
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * kNanosecondsPerMillisecond};
    // A signal leaves the unslept time in `left`, so the next round waits only for the rest.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

} // namespace platform
