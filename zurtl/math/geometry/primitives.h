#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/shapes.h>

/// The geometric primitives of the intersection tests and their cheap bounding tests.
///
///     if (!mt::IntersectBoxBox(a.bounds, b.bounds)) return;   // cannot touch
namespace mt {

/// True when the boxes overlap on every axis; the comparisons are closed, so boxes that touch overlap. A NaN
/// coordinate gives false, as does the empty `mt::Box3D::g_impossible` against any finite box.
ZURTL_API bool IntersectBoxBox(const Box3D& a, const Box3D& b);

} // namespace mt
