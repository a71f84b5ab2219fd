#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/vector.h>

/// Boxes, spheres, planes and rectangles.
namespace mt {

/// An axis-aligned box, maximum corner first. It is empty when its maximum lies below its minimum on some axis.
///
///     mt::Box3D bounds = mt::Box3D::g_impossible;
///     for (const mt::Vector3& p : points) bounds.Include(p);
struct ZURTL_API Box3D {
    Vector3 max, min;

    Box3D() = default;
    /// The box of two corners given in any order.
    constexpr Box3D(const Vector3& a, const Vector3& b) : max(Max(a, b)), min(Min(a, b)) {}
    /// The box with exactly these corners, empty or not.
    static constexpr Box3D FromBounds(const Vector3& maximum, const Vector3& minimum) {
        Box3D box;
        box.max = maximum;
        box.min = minimum;
        return box;
    }

    /// Grows the box to hold `p`; a box that was empty becomes the point.
    void Include(const Vector3& p) {
        if (!(max.x > p.x)) max.x = p.x;
        if (!(max.y > p.y)) max.y = p.y;
        if (!(max.z > p.z)) max.z = p.z;
        if (!(min.x < p.x)) min.x = p.x;
        if (!(min.y < p.y)) min.y = p.y;
        if (!(min.z < p.z)) min.z = p.z;
    }
    [[nodiscard]] constexpr bool IsEmpty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }

    [[nodiscard]] constexpr Vector3 GetCenter() const { return (max + min) * 0.5f; }
    [[nodiscard]] constexpr Vector3 GetHalfExtents() const { return (max - min) * 0.5f; }
    /// The corners that minimise (`nearest`) and maximise (`farthest`) n·x over the box. An axis on which n is 0
    /// or NaN gives `nearest` the maximum and `farthest` the minimum.
    constexpr void GetMinMaxVertex(const Vector3& n, Vector3& nearest, Vector3& farthest) const {
        nearest = {n.x > 0 ? min.x : max.x, n.y > 0 ? min.y : max.y, n.z > 0 ? min.z : max.z};
        farthest = {n.x > 0 ? max.x : min.x, n.y > 0 ? max.y : min.y, n.z > 0 ? max.z : min.z};
    }
    /// Grows the box to hold `b` corner by corner, without looking at whether either box is empty.
    constexpr void IncludeBox(const Box3D& b) {
        max = Max(max, b.max);
        min = Min(min, b.min);
    }
    /// The box grown by `margin` on every side; an empty box gives `g_impossible`.
    [[nodiscard]] Box3D GetExpanded(float margin) const {
        if (IsEmpty()) return g_impossible;
        const Vector3 grow(margin, margin, margin);
        return FromBounds(max + grow, min - grow);
    }

    /// The empty box that any included point replaces.
    static const Box3D g_impossible;
};

struct ZURTL_API Sphere3D {
    Vector3 center;
    float radius;

    Sphere3D() = default;
    constexpr Sphere3D(const Vector3& center_, float radius_) : center(center_), radius(radius_) {}
};

/// The plane a·x + b·y + c·z + d = 0 with normal (a, b, c).
struct ZURTL_API Plane3D {
    float a, b, c, d;

    Plane3D() = default;
    constexpr Plane3D(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
    /// The plane through three points with the normal (p1 − p0) × (p2 − p0), made unit length when `normalize` is
    /// set (a zero normal stays zero); d = −(normal · p0).
    Plane3D(const Vector3& p0, const Vector3& p1, const Vector3& p2, bool normalize) {
        Vector3 n = Cross(p1 - p0, p2 - p0);
        if (normalize) n.Normalize();
        a = n.x, b = n.y, c = n.z, d = -Dot(n, p0);
    }

    /// a·x + b·y + c·z + d: positive on the side the normal points to.
    [[nodiscard]] constexpr float Distance(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    [[nodiscard]] constexpr Vector3 GetNormal() const { return {a, b, c}; }
    /// The same plane with the normal reversed.
    [[nodiscard]] constexpr Plane3D GetNegated() const { return {-a, -b, -c, -d}; }
    /// The foot of `p` on the plane; the normal need not be unit length, but must not be zero.
    [[nodiscard]] constexpr Vector3 ProjectPoint(const Vector3& p) const {
        const Vector3 n = GetNormal();
        return p - n * (Distance(p) / Dot(n, n));
    }
};

/// A rectangle by its edges, not by width and height.
template <typename T>
struct MTBasicRect {
    T left, right, top, bottom;

    MTBasicRect() = default;
    constexpr MTBasicRect(T left_, T right_, T top_, T bottom_)
        : left(left_), right(right_), top(top_), bottom(bottom_) {}
};

} // namespace mt
