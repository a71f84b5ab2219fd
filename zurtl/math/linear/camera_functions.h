#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// Camera helpers: where to stand to see a whole box, and a view and projection that frame a box from an eye.
///
///     mt::Vector3 eye = mt::CalculateZoomAllPosition(cameraAngles, 60, 0.75f, 0.1f, sceneBounds);
namespace mt {

/// A camera position, looking along the direction of `angles`, from which all eight corners of the box are in view
/// and at least `nearDistance` in front of the camera. `fov` is the horizontal field of view in degrees; `aspect`
/// is the tangent of the vertical half-angle over that of the horizontal one. (0, 0, 0) for an empty box.
ZURTL_API Vector3 CalculateZoomAllPosition(const Angles& angles, float fov, float aspect, float nearDistance,
                                           const Box3D& box);

/// A look-at view from `eye` towards the box's centre and a left-handed perspective projection whose sides and near
/// and far planes touch the box's corners. False, with both matrices untouched, when the box is empty, the eye is
/// inside it or on its surface, `up` is parallel to the viewing direction, or part of the box lies beside or behind
/// the eye.
ZURTL_API bool CalcViewProjToLookAtBox(const Vector3& eye, const Vector3& up, const Box3D& box, Matrix4& view,
                                       Matrix4& proj);

} // namespace mt
