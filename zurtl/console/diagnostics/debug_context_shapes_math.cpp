// The Add operations of the debug context build their transforms with the math subsystem.
#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/math/geometry/frustum.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/shapes.h>

#include <cmath>
#include <numbers>

namespace dbg {
namespace {

mt::MatrixAf AffineForm(const mt::Matrix4& m) {
    return {m.m11, m.m21, m.m31, m.m41, m.m12, m.m22, m.m32, m.m42, m.m13, m.m23, m.m33, m.m43};
}

mt::Matrix4 Product(const mt::Matrix4& a, const mt::Matrix4& b) {
    mt::Matrix4 out;
    mt::MatrixMultiply_(&out, &a, &b);
    return out;
}

mt::Matrix4 Diagonal(float a, float b, float c) {
    mt::Matrix4 m = mt::Matrix4::ms_identity;
    m.m11 = a, m.m22 = b, m.m33 = c;
    return m;
}

// A sphere's unit shape stands on its pole; the pitch lays it on the ground as the renderer expects.
constexpr float kSpherePitch = 90;

} // namespace

std::uint32_t Context::AddHeavyArrow(SHADER shader, const mt::Vector3& position, const mt::Angles& angles) {
    return DrawArrow(shader, AffineForm(mt::MatrixDirectTransform(position, angles)));
}

std::uint32_t Context::AddRectangle(SHADER shader, const mt::Vector3& position, const mt::Vector3& size,
                                    const mt::Angles& angles) {
    return DrawRectangle(shader, mt::MatrixAf::MatrixDirectTransform(position, angles, size));
}

std::uint32_t Context::AddBox(SHADER shader) { return DrawBox(shader, mt::MatrixAf::ms_identity); }

std::uint32_t Context::AddBox(SHADER shader, const mt::Obb& box) { return DrawBox(shader, AffineForm(box.matrix)); }

std::uint32_t Context::AddBox(SHADER shader, const mt::Box3D& box) { return AddBox(shader, mt::Obb(box)); }

std::uint32_t Context::AddBox(SHADER shader, const mt::Vector3& centre, float size) {
    const float half = 0.5f * size;
    const mt::Vector3 h(half, half, half);
    return AddBox(shader, mt::Box3D(centre + h, centre - h));
}

std::uint32_t Context::AddSphere(SHADER shader, const mt::Vector3& centre, float radius) {
    return DrawSphere(shader, mt::MatrixAf::MatrixDirectTransform(centre, mt::Angles(0, kSpherePitch, 0),
                                                                  mt::Vector3(radius, radius, radius)));
}

std::uint32_t Context::AddSphere(SHADER shader, const mt::Sphere3D& sphere) {
    return AddSphere(shader, sphere.center, sphere.radius);
}

std::uint32_t Context::AddSphere(SHADER shader, const mt::Vector3& centre, const mt::Angles& angles, float a, float b,
                                 float c) {
    return DrawSphere(shader, mt::MatrixAf::MatrixDirectTransform(centre, angles, mt::Vector3(a, b, c)));
}

std::uint32_t Context::AddCylinder(SHADER shader, const mt::Vector3& position, const mt::Angles& angles, float radius,
                                   float height) {
    return DrawCylinder(shader,
                        mt::MatrixAf::MatrixDirectTransform(position, angles, mt::Vector3(radius, radius, height)));
}

std::uint32_t Context::AddCone(SHADER shader, const mt::Vector3& position, const mt::Angles& angles, float a, float b) {
    // The unit cone points down z from its apex; move it forward by one, then size and place it.
    const float r = a / b, h = b / 2;
    mt::Matrix4 forward = mt::Matrix4::ms_identity;
    forward.m43 = 1;
    const mt::Matrix4 m = Product(Product(Product(Diagonal(r, -r, -1), forward), Diagonal(h, h, h)),
                                  mt::MatrixDirectTransform(position, angles));
    return DrawCone(shader, AffineForm(m));
}

std::uint32_t Context::AddFrustum(SHADER shader, const mt::Vector3& position, const mt::Angles& angles, float fov,
                                  float far) {
    constexpr float kNearPart = 0.001f;
    const float near = far * kNearPart;
    const float t = std::tan(fov * std::numbers::pi_v<float> / 180.0f / 2.0f);
    mt::Matrix4 projection{};
    projection.m11 = projection.m22 = 1.0f / t;
    projection.m33 = far / (far - near);
    projection.m34 = 1;
    projection.m43 = far * near / (near - far);
    return DrawFrustum(shader, mt::Frustum(mt::MatrixInverseTransform(position, angles), projection));
}

} // namespace dbg
