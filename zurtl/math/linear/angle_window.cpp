/*
 * Tests a direction against an angular window and, when it lies outside, rewrites it in place on
 * the window's edge. Both public entry points end in Keep: the free function builds its Window on
 * each call, the guard once in its constructor. They differ only in whether Keep accepts a zero
 * vector early.
 */
#include <zurtl/math/linear/angle_window.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mt {
namespace {

constexpr float kTwoPi = 2 * kPi;
constexpr float kVertical = 0.00001f;
// A vector just placed on the edge must count as inside when checked again.
constexpr float kEdgeTolerance = 1e-5f;

using Window = VectorInAnglesGuard::Window;

Window MakeWindow(float a, float b) {
    a = std::clamp(a, 0.0f, kTwoPi);
    b = std::clamp(b, 0.0f, kTwoPi);
    // cos((π − a)/2) equals sin(a/2), so openings of π/2 and 3π/2 both give 0.707; the upward flag
    // tells them apart.
    return {std::cos((kPi - a) / 2), std::cos((kPi - b) / 2), a <= kPi, a == kTwoPi || b == kTwoPi};
}

// (c / s)², where a zero half-opening admits only a zero component.
float Scaled(float c, float s) {
    if (c == 0) return 0;
    if (s == 0) return std::numeric_limits<float>::infinity();
    return (c / s) * (c / s);
}

bool Keep(Vector3& v, const Window& w, bool zeroIsInside) {
    if (w.unrestricted) return true;
    if (!w.upward && v.y >= 0) return true;
    const float lengthSq = v.LengthSq();
    if (zeroIsInside && lengthSq == 0) return true;
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    // So short a horizontal part gives no reliable heading, and the divisions by h below need one.
    if (h < kVertical) {
        if (v.y > 0) return true;
        // Straight down: tip it towards +z onto the edge.
        const float y = v.y;
        v.x = 0;
        v.z = -w.sb * y;
        v.y = std::sqrt(1 - w.sb * w.sb) * y;
        if (w.upward) v.y = -v.y;
        return false;
    }
    const float ellipse = Scaled(v.x, w.sa) + Scaled(v.z, w.sb);
    const bool inside =
        w.upward ? ellipse <= lengthSq * (1 + kEdgeTolerance) && v.y >= 0 : ellipse >= lengthSq * (1 - kEdgeTolerance);
    if (inside) return true;

    // Scaling the unit heading by sa and sb makes the ellipse sum equal len². With both sines
    // 0.707, an upward window finds 8 > 5 for (2, 1, 0) and turns it into about (1.58, 1.58, 0).
    const float len = std::sqrt(lengthSq);
    const float nx = std::fabs(v.x) / h, nz = std::fabs(v.z) / h;
    const float y = std::sqrt(std::clamp(1 - nx * nx * w.sa * w.sa - nz * nz * w.sb * w.sb, 0.0f, 1.0f)) * len;
    v.y = w.upward ? y : -y;
    v.x = std::copysign(nx * w.sa * len, v.x);
    v.z = std::copysign(nz * w.sb * len, v.z);
    return false;
}

} // namespace

bool ReturnVectorIntoAngles(Vector3& v, float a, float b) { return Keep(v, MakeWindow(a, b), true); }

VectorInAnglesGuard::VectorInAnglesGuard(float a, float b) : m_window(MakeWindow(a, b)) {}

bool VectorInAnglesGuard::CheckVectorInAngles(Vector3& v) const { return Keep(v, m_window, false); }

} // namespace mt
