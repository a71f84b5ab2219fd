#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>

/// The math value types as text: components in memory order (x, y, z, w; roll, pitch, yaw; r, g, b, a), separated
/// by one blank, each with a fixed number of decimals. Written and read the same under every locale.
///
///     rtl::vtos(mt::Vector3(1, 2, 3), 2);                          // "(1.00 2.00 3.00)"
///     rtl::ToString(mt::Color4(1, 0.5f, 0, 1), 1);                 // "1.0 0.5 0.0 1.0"
///     rtl::FromString<mt::Vector2>("4 5 6");                       // (4, 5): only two are read
///
/// Reading takes one number per component and stops at the first text that is not one; components not read are 0.
namespace rtl {

/// The value in parentheses. The text lies in one of four buffers of the calling thread, one set per overload, and
/// stays valid for the next three calls of the same overload. At most 767 characters (1,023 for `mt::Vector4`).
ZURTL_API const char* vtos(const mt::Vector3& value, unsigned int precision);
ZURTL_API const char* vtos(const mt::Vector4& value, unsigned int precision);
ZURTL_API const char* vtos(const mt::Angles& value, unsigned int precision);

/// The value without parentheses, at most 255 characters.
ZURTL_API com::zustring ToString(const mt::Vector2& value, unsigned int precision);
ZURTL_API com::zustring ToString(const mt::Vector3& value, unsigned int precision);
ZURTL_API com::zustring ToString(const mt::Angles& value, unsigned int precision);
ZURTL_API com::zustring ToString(const mt::Color3& value, unsigned int precision);
ZURTL_API com::zustring ToString(const mt::Color4& value, unsigned int precision);

/// The value whose components the text holds; defined for the five types that `ToString` writes.
template <typename T>
T FromString(const com::zustring& text);

template <>
ZURTL_API mt::Vector2 FromString<mt::Vector2>(const com::zustring& text);
template <>
ZURTL_API mt::Vector3 FromString<mt::Vector3>(const com::zustring& text);
template <>
ZURTL_API mt::Angles FromString<mt::Angles>(const com::zustring& text);
template <>
ZURTL_API mt::Color3 FromString<mt::Color3>(const com::zustring& text);
template <>
ZURTL_API mt::Color4 FromString<mt::Color4>(const com::zustring& text);

/// The short text form of vectors and angles used by console variables: two decimals, at most 127 characters.
class ZURTL_API Variant {
public:
    static mt::Vector3 str2vec(const com::zustring& text);
    static mt::Angles str2ang(const com::zustring& text);
    static com::zustring vec2str(const mt::Vector3& value);
    static com::zustring ang2str(const mt::Angles& value);
};

} // namespace rtl
