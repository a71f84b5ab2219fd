#pragma once

/// Declares the math value types without defining them, for headers that only pass them by pointer or reference.
namespace mt {
struct Angles;
struct Color3;
struct Color4;
struct Vector2;
struct Vector3;
struct Vector4;
} // namespace mt
