#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

/// An oriented box: the image of the cube [−1, 1]³ under `matrix` (row vectors), whose rows 1 to 3 are the
/// half-extent axes a0, a1, a2 (fourth element 0) and whose row 4 is the centre (fourth element 1). The axes need be
/// neither unit length nor orthogonal. A box with `empty` set contains nothing.
///
///     mt::Obb crate(mt::Vector3(1, 0, 0), mt::Vector3(0, 2, 0), mt::Vector3(0, 0, 1), centre);
namespace mt {

class ZURTL_API Obb {
public:
    /// The empty box, with the identity as its matrix.
    Obb() : matrix(Matrix4::ms_identity), empty(true) {}
    Obb(const Vector3& a0, const Vector3& a1, const Vector3& a2, const Vector3& centre)
        : matrix(a0.x, a0.y, a0.z, 0, a1.x, a1.y, a1.z, 0, a2.x, a2.y, a2.z, 0, centre.x, centre.y, centre.z, 1),
          empty(false) {}

    /// The offset from the centre of the vertex farthest along d; an axis perpendicular to d contributes −a_k.
    [[nodiscard]] Vector3 GetFarthestOffset(const Vector3& d) const {
        Vector3 offset(0, 0, 0);
        for (const float* row = &matrix.m11; row != &matrix.m41; row += 4) {
            const Vector3 axis(row[0], row[1], row[2]);
            offset += Dot(axis, d) <= 0 ? -axis : axis;
        }
        return offset;
    }

    Matrix4 matrix;
    bool empty;
};

} // namespace mt
