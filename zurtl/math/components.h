#pragma once

#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

#include <cstddef>
#include <span>

/// The named components of the math value types, in the order in which chunks, archives and script tables list
/// them: one list per type, so that every form that stores a value by its components agrees on names and order.
///
///     for (const auto& component : mt::Components<mt::Vector3>()) write(component.name, value.*component.field);
///
/// `mt::Angles` lists "yaw", "pitch", "roll" although it lies in memory as roll, pitch, yaw. A matrix lists its
/// elements row by row of the `mt::Matrix4` form ("m11", "m12", ...); `mt::MatrixAf` has no fourth column there.
namespace mt {

template <typename T>
struct Component {
    const char* name;
    float T::*field;
};

namespace component_lists {

inline constexpr Component<Vector2> kVector2[] = {{"x", &Vector2::x}, {"y", &Vector2::y}};
inline constexpr Component<Vector3> kVector3[] = {{"x", &Vector3::x}, {"y", &Vector3::y}, {"z", &Vector3::z}};
inline constexpr Component<Vector4> kVector4[] = {
    {"x", &Vector4::x}, {"y", &Vector4::y}, {"z", &Vector4::z}, {"w", &Vector4::w}};
inline constexpr Component<Color3> kColor3[] = {{"r", &Color3::r}, {"g", &Color3::g}, {"b", &Color3::b}};
inline constexpr Component<Color4> kColor4[] = {
    {"r", &Color4::r}, {"g", &Color4::g}, {"b", &Color4::b}, {"a", &Color4::a}};
inline constexpr Component<Angles> kAngles[] = {
    {"yaw", &Angles::yaw}, {"pitch", &Angles::pitch}, {"roll", &Angles::roll}};
inline constexpr Component<Matrix4> kMatrix4[] = {
    {"m11", &Matrix4::m11}, {"m12", &Matrix4::m12}, {"m13", &Matrix4::m13}, {"m14", &Matrix4::m14},
    {"m21", &Matrix4::m21}, {"m22", &Matrix4::m22}, {"m23", &Matrix4::m23}, {"m24", &Matrix4::m24},
    {"m31", &Matrix4::m31}, {"m32", &Matrix4::m32}, {"m33", &Matrix4::m33}, {"m34", &Matrix4::m34},
    {"m41", &Matrix4::m41}, {"m42", &Matrix4::m42}, {"m43", &Matrix4::m43}, {"m44", &Matrix4::m44}};
// The fields of MatrixAf are named after the element of the Matrix4 form that each one holds.
inline constexpr Component<MatrixAf> kMatrixAf[] = {
    {"m11", &MatrixAf::m11}, {"m12", &MatrixAf::m12}, {"m13", &MatrixAf::m13}, {"m21", &MatrixAf::m21},
    {"m22", &MatrixAf::m22}, {"m23", &MatrixAf::m23}, {"m31", &MatrixAf::m31}, {"m32", &MatrixAf::m32},
    {"m33", &MatrixAf::m33}, {"m41", &MatrixAf::m41}, {"m42", &MatrixAf::m42}, {"m43", &MatrixAf::m43}};

} // namespace component_lists

template <typename T>
constexpr std::span<const Component<T>> Components();

template <>
constexpr std::span<const Component<Vector2>> Components<Vector2>() {
    return component_lists::kVector2;
}
template <>
constexpr std::span<const Component<Vector3>> Components<Vector3>() {
    return component_lists::kVector3;
}
template <>
constexpr std::span<const Component<Vector4>> Components<Vector4>() {
    return component_lists::kVector4;
}
template <>
constexpr std::span<const Component<Color3>> Components<Color3>() {
    return component_lists::kColor3;
}
template <>
constexpr std::span<const Component<Color4>> Components<Color4>() {
    return component_lists::kColor4;
}
template <>
constexpr std::span<const Component<Angles>> Components<Angles>() {
    return component_lists::kAngles;
}
template <>
constexpr std::span<const Component<Matrix4>> Components<Matrix4>() {
    return component_lists::kMatrix4;
}
template <>
constexpr std::span<const Component<MatrixAf>> Components<MatrixAf>() {
    return component_lists::kMatrixAf;
}

} // namespace mt
