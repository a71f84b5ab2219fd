#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/classification.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// A camera's viewing volume: six planes whose normals point out of it and its eight corners. The tests err on one
/// side only: near an edge of the volume they may report a meeting for an object just outside, and they never
/// report an object inside as outside.
///
///     mt::Frustum view(cameraView, projection);
///     for (const Object& o : scene)
///         if (view.IntersectFast(o.bounds)) Draw(o);
///
/// A plain value; the builders use the routine table's product and inverse.
namespace mt {

class ZURTL_API Frustum {
public:
    enum eFrustumFaces { kNear = 0, kFar = 1, kRight = 2, kLeft = 3, kTop = 4, kBottom = 5 };
    /// Bit 0 of a corner's index picks the far end, bit 1 the right side, bit 2 the top.
    enum eFrustumVertices {
        kNearLeftBottom = 0,
        kFarLeftBottom = 1,
        kNearRightBottom = 2,
        kFarRightBottom = 3,
        kNearLeftTop = 4,
        kFarLeftTop = 5,
        kNearRightTop = 6,
        kFarRightTop = 7,
    };
    static constexpr int kFaces = 6;
    static constexpr int kVertices = 8;

    /// From a view matrix and a camera: `fov` is the full vertical angle in radians, `aspect` width over height.
    Frustum(const Matrix4& view, float zNear, float zFar, float fov, float aspect);
    /// From a view and a projection that maps the visible points to −w ≤ x, y ≤ w and 0 ≤ z ≤ w.
    Frustum(const Matrix4& view, const Matrix4& projection);

    void Set(const Matrix4& view, float zNear, float zFar, float fov, float aspect);
    void Set(const Matrix4& view, const Matrix4& projection);

    [[nodiscard]] const Plane3D& GetPlane(eFrustumFaces i) const { return m_planes[i]; }
    [[nodiscard]] const Vector3& GetVertex(eFrustumVertices i) const { return m_vertices[i]; }

    /// One corner of the box against each plane, with a margin of 0.01.
    [[nodiscard]] bool IntersectFast(const Box3D& box) const;
    /// `IntersectFast`, then the frustum's corners against the box's sides (touching counts as apart).
    [[nodiscard]] bool Intersect(const Box3D& box) const;
    [[nodiscard]] bool Intersect(const Sphere3D& sphere) const;
    /// Points on the boundary are inside.
    [[nodiscard]] bool Intersect(const Vector3& point) const;
    /// The segment from a to b; false only when both ends lie more than 0.01 outside one plane.
    [[nodiscard]] bool Intersect(const Vector3& a, const Vector3& b) const;
    /// An empty box never meets the volume.
    [[nodiscard]] bool IntersectFast(const Obb& box) const;
    /// Inside, outside, or crossing the boundary; a sphere that touches a plane from outside crosses it.
    [[nodiscard]] class_t_enum Classify(const Sphere3D& sphere) const;

    /// The frustum carried by the matrix; this one is unchanged.
    [[nodiscard]] Frustum operator*(const Matrix4& m) const;
    [[nodiscard]] Frustum operator*(const MatrixAf& m) const;

private:
    Frustum() = default;
    void PlanesFromVertices();
    void UpdateMasks();

    Plane3D m_planes[kFaces];
    std::uint32_t m_masks[kFaces];
    Vector3 m_vertices[kVertices];
};

} // namespace mt
