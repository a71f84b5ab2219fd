#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <cstdint>

class ZuChunkNode;

/// One named value of a chunk node, read into or written from a program variable. A scalar is one item of the
/// node (text as a string item; truth values and integers up to 32 bits as int32 items, 1 or 0 for truth; bytes as
/// byte items; 64-bit integers as int64 items; reals as float items). A math value is a child node of that name
/// holding one float item per component, named as `mt::Components` lists them; a rectangle holds "Left", "Top",
/// "Width" and "Height".
///
///     mt::Vector3 position;
///     if (rtl::Read(level.GetNode("player"), "position", position) != 0) position = mt::Vector3::x0y0z0;
///     rtl::Write(node, "health", 100);
///
/// Names match without regard to case. A missing value prints one warning line on `rtl::g_pWarning` and returns
/// `rtl::kFail`: a missing scalar reads as zero (an empty string, false), a math value keeps the components that
/// were read. Writing creates what is missing (except a rectangle, which only updates an existing node) and
/// announces changed items to the chunk's users; only a name taken by another type fails. Nothing is thrown.
namespace rtl {

ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, com::zustring& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, bool& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, signed char& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, unsigned char& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, short& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, unsigned short& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, int& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, unsigned int& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, long& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, long long& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, float& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, double& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Vector2& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Vector3& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Vector4& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Color3& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Color4& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Angles& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Matrix4& value);
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::MatrixAf& value);
/// Only when all four items exist is the rectangle set.
ZURTL_API Status Read(const ZuChunkNode* node, const com::zustring& name, mt::MTBasicRect<float>& value);

ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, const com::zustring& value);
/// Text, not a truth value.
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, const char* value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, bool value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, signed char value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, unsigned char value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, short value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, unsigned short value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, int value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, unsigned int value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, long value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, long long value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, float value);
/// Stored in single precision.
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, double value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Vector2 value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Vector3 value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Vector4 value);
/// The node gets the browse type "COLOR_RGB".
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Color3 value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Color4 value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Angles value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::Matrix4 value);
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::MatrixAf value);
/// Updates the four items of an existing node, silently; creates nothing.
ZURTL_API Status Write(ZuChunkNode* node, const com::zustring& name, mt::MTBasicRect<float> value);

} // namespace rtl
