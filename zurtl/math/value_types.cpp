#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>

#include <cfloat>

namespace mt {

constinit const Matrix4 Matrix4::ms_identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constinit const MatrixAf MatrixAf::ms_identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constinit const Box3D Box3D::g_impossible =
    Box3D::FromBounds({-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX});

} // namespace mt
