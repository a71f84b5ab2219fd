#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// The library's clocks, all read from one monotonic clock that never goes back; the console, the profiler, the
/// time log and the library clock stand on them. Safe from any thread.
///
///     const std::uint32_t start = Sys_GetTime();
///     ...
///     const std::uint32_t elapsed = Sys_GetTime() - start;   // correct across the wrap, too

/// Milliseconds, cut to 32 bits: wraps after about 49.7 days of clock time.
ZURTL_API std::uint32_t Sys_GetTime();
/// Microseconds.
ZURTL_API std::uint64_t Sys_GetTime6();
/// The raw counter: nanoseconds.
ZURTL_API std::uint64_t Sys_GetTimeU();
/// Suspends the calling thread for at least `milliseconds`.
ZURTL_API void Sys_Sleep(unsigned int milliseconds);

namespace rtl {

/// The counter's ticks per second, to turn differences of `Sys_GetTimeU` into time.
inline constexpr std::uint64_t kCounterFrequency = 1'000'000'000;

} // namespace rtl
