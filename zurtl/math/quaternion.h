#pragma once

#include <zurtl/core/export.h>

namespace mt {

/// A rotation quaternion: the vector part first, the scalar `w` last.
struct ZURTL_API Quaternion {
    float x, y, z, w;

    Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

} // namespace mt
