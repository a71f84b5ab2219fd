#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>

#include <cfloat>
#include <cmath>

namespace mt {

constinit const Matrix4 Matrix4::ms_identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constinit const MatrixAf MatrixAf::ms_identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constinit const Box3D Box3D::g_impossible =
    Box3D::FromBounds({-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX});

Vector3 Vector3::NormalizedFromFarScale() const {
    const float largest = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
    if (largest == 0) return {0, 0, 0};
    // Infinities and NaNs have no direction to keep; they go through the plain formula.
    if (!(largest <= FLT_MAX)) {
        const float inverse = 1.0f / std::sqrt(LengthSq());
        return {x * inverse, y * inverse, z * inverse};
    }
    const Vector3 near(x / largest, y / largest, z / largest);
    const float inverse = 1.0f / std::sqrt(near.LengthSq()); // the squared length lies in [1, 3]
    return {near.x * inverse, near.y * inverse, near.z * inverse};
}

} // namespace mt
