#pragma once

#include <zurtl/core/export.h>

#include <cmath>

/// The vectors of every math, spatial, chunk and script interface: plain single-precision aggregates, laid out
/// exactly as their fields are listed, copied by value. A default-constructed vector is left unset.
///
///     mt::Vector3 up(0, 1, 0);
///     mt::Vector3 side = mt::Cross(up, mt::Vector3::x0y0z1);   // (1, 0, 0)
namespace mt {

struct ZURTL_API Vector2 {
    float x, y;

    Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static const Vector2 x0y0, x0y1, x1y0, x1y1;
};

struct ZURTL_API Vector3 {
    float x, y, z;

    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    [[nodiscard]] float LengthSq() const { return x * x + y * y + z * z; }
    [[nodiscard]] float Length() const { return std::sqrt(LengthSq()); }
    /// This vector scaled to length 1, with no threshold; only (0, 0, 0) stays (0, 0, 0). Any other finite vector,
    /// however long or short, becomes a unit vector.
    [[nodiscard]] Vector3 Normalized() const {
        const float lengthSq = LengthSq();
        // Components above about 1.8e19 square to infinity, and below about 1e-19 square to nothing or to a few
        // digits: such a vector is brought near unit size before squaring.
        if (!(lengthSq >= kSmallestNormal && lengthSq <= kLargestFinite)) return NormalizedFromFarScale();
        const float inverse = 1.0f / std::sqrt(lengthSq);
        return {x * inverse, y * inverse, z * inverse};
    }
    void Normalize() { *this = Normalized(); }

    Vector3& operator+=(const Vector3& v) {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& v) {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }

    static const Vector3 x0y0z0, x0y0z1, x0y1z0, x1y0z0, x0y1z1, x1y0z1, x1y1z0, x1y1z1;

private:
    static constexpr float kSmallestNormal = 1.17549435e-38f, kLargestFinite = 3.40282347e+38f;
    [[nodiscard]] Vector3 NormalizedFromFarScale() const;
};

struct ZURTL_API Vector4 {
    float x, y, z, w;

    Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Vector4 x0y0z0w0, x1y1z1w1;
};

inline constexpr Vector2 Vector2::x0y0{0, 0}, Vector2::x0y1{0, 1}, Vector2::x1y0{1, 0}, Vector2::x1y1{1, 1};
inline constexpr Vector3 Vector3::x0y0z0{0, 0, 0}, Vector3::x0y0z1{0, 0, 1}, Vector3::x0y1z0{0, 1, 0},
    Vector3::x1y0z0{1, 0, 0}, Vector3::x0y1z1{0, 1, 1}, Vector3::x1y0z1{1, 0, 1}, Vector3::x1y1z0{1, 1, 0},
    Vector3::x1y1z1{1, 1, 1};
inline constexpr Vector4 Vector4::x0y0z0w0{0, 0, 0, 0}, Vector4::x1y1z1w1{1, 1, 1, 1};

inline constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
inline constexpr Vector2 operator*(const Vector2& a, float s) { return {a.x * s, a.y * s}; }
inline constexpr Vector2 operator*(float s, const Vector2& a) { return a * s; }
inline constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }

inline constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline constexpr Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3 operator*(float s, const Vector3& a) { return a * s; }
inline constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
inline constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Component-wise maximum and minimum; on a tie, or when a comparison is unordered, the component of `b` wins.
inline constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
inline constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
/// a + (b − a)·t per component.
inline constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

inline constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline constexpr Vector4 operator*(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline constexpr Vector4 operator*(float s, const Vector4& a) { return a * s; }
inline constexpr float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

} // namespace mt
