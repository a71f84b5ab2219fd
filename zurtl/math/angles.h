#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// Orientations in degrees.
///
/// `mt::Angles` lies in memory as roll, pitch, yaw and means roll about Z first, then pitch about X, then yaw about
/// Y: for row vectors RotateZ(roll)·RotateX(pitch)·RotateY(yaw).
///
/// `mt::EulerAngles` adds a packed axis-order code: bit 0 frame (1: rotating axes, x and z swap before use), bit 1
/// repetition (first and last axis the same), bit 2 parity (odd: all angles negated before use), bits 3-4 the first
/// axis through {X, Y, Z, X}; the next axes follow the table {Y, Z, X, Y}. Code 16 is Z, X, Y with static axes,
/// the order of `mt::Angles`.
namespace mt {

inline constexpr float kPi = 3.14159265358979f;

/// Degrees become radians by this single-precision factor.
inline constexpr float kDegreesToRadians = 0.0174532924f;

struct ZURTL_API Angles {
    float roll, pitch, yaw;

    Angles() = default;
    constexpr Angles(float roll_, float pitch_, float yaw_) : roll(roll_), pitch(pitch_), yaw(yaw_) {}

    static const Angles r0p0y0;
};

inline constexpr Angles Angles::r0p0y0{0, 0, 0};

struct ZURTL_API EulerAngles {
    float x, y, z;
    std::uint32_t order;

    /// The order code of `mt::Angles`.
    static constexpr std::uint32_t kRollPitchYaw = 16;

    EulerAngles() = default;
    constexpr EulerAngles(float x_, float y_, float z_, std::uint32_t order_) : x(x_), y(y_), z(z_), order(order_) {}
};

} // namespace mt
