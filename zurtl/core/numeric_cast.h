#pragma once

#include <concepts>
#include <limits>

/// The one conversion of outside reals (from files, scripts, the console) to integers. It is defined for every
/// input: NaN gives 0, a value beyond the integer's range gives the nearest end of that range, anything else is
/// truncated toward zero as a plain cast would be.
///
///     rtl::ClampedCast<int>(-2.7);     // -2
///     rtl::ClampedCast<int>(1e20f);    // 2147483647
///     rtl::ClampedCast<unsigned>(-1.0);  // 0
namespace rtl {

template <std::integral To, std::floating_point From>
[[nodiscard]] constexpr To ClampedCast(From value) noexcept {
    using Limits = std::numeric_limits<To>;
    // Both bounds are powers of two (or zero), so they are exact in any floating-point type. The upper one is
    // built from half of it, which is the largest power of two that the integer holds.
    constexpr To kHalfBeyondHighest = Limits::max() / 2 + 1;
    constexpr From kLowest = static_cast<From>(Limits::lowest());
    constexpr From kBeyondHighest = static_cast<From>(kHalfBeyondHighest) * From{2};
    if (value > kLowest && value < kBeyondHighest) return static_cast<To>(value);
    if (value <= kLowest) return Limits::lowest();
    if (value >= kBeyondHighest) return Limits::max();
    return 0; // NaN, for which no comparison holds
}

} // namespace rtl
