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
    if (value != value) return 0;
    // Both bounds are powers of two (or zero), so they are exact in any floating-point type.
    constexpr From kLowest = static_cast<From>(Limits::lowest());
    constexpr From kBeyondHighest = static_cast<From>(Limits::max() / 2 + 1) * From{2};
    if (value <= kLowest) return Limits::lowest();
    if (value >= kBeyondHighest) return Limits::max();
    return static_cast<To>(value);
}

} // namespace rtl
