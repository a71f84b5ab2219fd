#include <zurtl/math/linear/camera_functions.h>

#include <zurtl/math/linear/matrix_builders.h>

#include <algorithm>
#include <cmath>

namespace mt {
namespace {

constexpr float kTiny = 0.00001f;
constexpr float kNearMargin = 0.001f;
constexpr int kCorners = 8;

// The box corners with the smallest and the largest projection on an axis.
void ExtremeCorners(const Box3D& box, const Vector3& axis, Vector3& nearest, Vector3& farthest) {
    nearest = {axis.x > 0 ? box.min.x : box.max.x, axis.y > 0 ? box.min.y : box.max.y,
               axis.z > 0 ? box.min.z : box.max.z};
    farthest = {axis.x > 0 ? box.max.x : box.min.x, axis.y > 0 ? box.max.y : box.min.y,
                axis.z > 0 ? box.max.z : box.min.z};
}

// Corner k takes the minimum x when bit 0 is set, y for bit 1, z for bit 2.
Vector3 Corner(const Box3D& box, int k) {
    return {(k & 1) ? box.min.x : box.max.x, (k & 2) ? box.min.y : box.max.y, (k & 4) ? box.min.z : box.max.z};
}

// How much further back along d the camera at p must go for every corner to lie within the view's sides.
float PullBackToFit(const Box3D& box, const Vector3& p, const Vector3& r, const Vector3& u, const Vector3& d,
                    float tanHorizontal, float tanVertical) {
    if (!(tanHorizontal > 0) || !(tanVertical > 0)) return 0;
    float pull = 0;
    for (int k = 0; k < kCorners; ++k) {
        const Vector3 offset = Corner(box, k) - p;
        const float depth = Dot(offset, d);
        pull = std::max(
            {pull, std::fabs(Dot(offset, r)) / tanHorizontal - depth, std::fabs(Dot(offset, u)) / tanVertical - depth});
    }
    return pull;
}

} // namespace

Vector3 CalculateZoomAllPosition(const Angles& angles, float fov, float aspect, float nearDistance, const Box3D& box) {
    if (box.max.x - box.min.x < 0 || box.max.y - box.min.y < 0 || box.max.z - box.min.z < 0) return {0, 0, 0};
    const Matrix4 basis = MatrixRotate(angles);
    const Vector3 r = Vector3(basis.m11, basis.m12, basis.m13).Normalized();
    const Vector3 u = Vector3(basis.m21, basis.m22, basis.m23).Normalized();
    const Vector3 d = Vector3(basis.m31, basis.m32, basis.m33).Normalized();

    Vector3 nearD, farD, nearR, farR, nearU, farU;
    ExtremeCorners(box, d, nearD, farD);
    ExtremeCorners(box, r, nearR, farR);
    ExtremeCorners(box, u, nearU, farU);
    const float width = Dot(farR - nearR, r);
    const float height = Dot(farU - nearU, u);

    const float t = std::tan(fov * kDegreesToRadians / 2);
    float distance = 0;
    if (width >= kTiny) {
        distance = (height < kTiny || height / width < aspect) ? width / (2 * t) : height / (2 * t * aspect);
    } else if (height >= kTiny) {
        distance = height / (2 * t * aspect);
    }

    // Centre the nearest of the four side corners across the view, at its own depth.
    const Vector3 sides[4] = {farR, nearR, farU, nearU};
    Vector3 q = sides[0];
    for (const Vector3& side : sides)
        if (Dot(side, d) < Dot(q, d)) q = side;
    q += r * (Dot(nearR, r) + width / 2 - Dot(q, r));
    q += u * (Dot(nearU, u) + height / 2 - Dot(q, u));

    Vector3 p = q - d * distance;
    const float limit = Dot(nearD, d) - nearDistance - kNearMargin;
    if (Dot(p, d) > limit) p -= d * (Dot(p, d) - limit);

    // The distance above fits the box's extent at one depth only; corners nearer to the camera can still fall
    // outside the sides of the view, so step back until all eight are in.
    return p - d * PullBackToFit(box, p, r, u, d, t, t * aspect);
}

bool CalcViewProjToLookAtBox(const Vector3& eye, const Vector3& up, const Box3D& box, Matrix4& view, Matrix4& proj) {
    if (box.IsEmpty()) return false;
    if (box.min.x <= eye.x && eye.x <= box.max.x && box.min.y <= eye.y && eye.y <= box.max.y && box.min.z <= eye.z &&
        eye.z <= box.max.z)
        return false;
    const Vector3 centre = (box.max + box.min) * 0.5f;
    const Vector3 dir = (centre - eye).Normalized();
    const Vector3 side = Cross(up, dir);
    // An up along the viewing direction leaves no sideways axis to build the view on.
    constexpr float kParallel = 1e-12f;
    if (!(side.LengthSq() > kParallel * up.LengthSq())) return false;
    const Vector3 right = side.Normalized();
    const Vector3 upright = Cross(dir, right).Normalized();

    const Matrix4 v(right.x, upright.x, dir.x, 0, right.y, upright.y, dir.y, 0, right.z, upright.z, dir.z, 0,
                    -Dot(eye, right), -Dot(eye, upright), -Dot(eye, dir), 1);
    float sx = 0, sy = 0, zn = 0, zf = 0;
    for (int k = 0; k < kCorners; ++k) {
        const Vector3 offset = Corner(box, k) - eye;
        const float x = Dot(offset, right), y = Dot(offset, upright), z = Dot(offset, dir);
        // A corner beside or behind the eye has no place in a perspective view.
        if (!(z > 0)) return false;
        sx = std::max(sx, std::fabs(x / z));
        sy = std::max(sy, std::fabs(y / z));
        zn = k == 0 ? z : std::min(zn, z);
        zf = k == 0 ? z : std::max(zf, z);
    }
    if (!(sx > 0) || !(sy > 0) || !(zf > zn)) return false;

    view = v;
    proj = Matrix4(1 / sx, 0, 0, 0, 0, 1 / sy, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, zn * zf / (zn - zf), 0);
    return true;
}

} // namespace mt
