#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/frames/modificator.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

#include <cstdint>
#include <vector>

/// A modificator of three key tracks (position, rotation, scaling), each interpolated linearly between its keys.
///
///     mt::MTContainer tracks;
///     tracks.AddKeyPosition(1000, mt::Vector3(0, 0, 10));   // from the origin at 0 ms to z = 10 at 1000 ms
///     tracks.AddKeyRotation(500, mt::Angles(0, 0, 90));      // a quarter turn of yaw by 500 ms
///
/// Every track always holds a key at time 0 (position (0, 0, 0), rotation 0, scaling (1, 1, 1) until replaced) and
/// stays sorted by strictly increasing time. A point is scaled along the local axes, then rotated, then moved.
/// Angles are interpolated one by one in degrees, without wrapping. The animation has run out once the time lies
/// beyond the last key of every track. One thread at a time.
namespace mt {

class ZURTL_API MTContainer : public MTModificator {
public:
    /// A time in milliseconds and three values: x, y, z, or for rotation roll, pitch, yaw (the memory order of
    /// `mt::Angles`), in degrees.
    struct Key {
        std::uint32_t time;
        float value[3];
    };
    using Track = std::vector<Key>;

    /// The arguments are not used.
    explicit MTContainer(unsigned = 0, unsigned = 0, unsigned = 0);
    MTContainer(const MTContainer&);
    MTContainer& operator=(const MTContainer&);
    ~MTContainer() override;

    /// Adds a key: time 0 replaces the first key's values; a time that a key already has keeps the older key.
    void AddKeyPosition(unsigned time, const Vector3& v);
    void AddKeyRotation(unsigned time, const Angles& a);
    void AddKeyScaling(unsigned time, const Vector3& v);
    /// Every track back to its single default key.
    void ResetKeys();

    [[nodiscard]] const Track& GetPositionKeys() const { return m_position; }
    [[nodiscard]] const Track& GetRotationKeys() const { return m_rotation; }
    [[nodiscard]] const Track& GetScalingKeys() const { return m_scaling; }

    MTMResult GetTransform(MatrixAf* out, unsigned time) const override;

private:
    [[maybe_unused]] std::uint32_t m_reserved = 0;
    Track m_position;
    Track m_rotation;
    Track m_scaling;
};

} // namespace mt
