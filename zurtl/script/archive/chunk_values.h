#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

class ZuChunkNode;

/// The chunk forms that archives and serialisers write and read: a math value is a child node of named float items
/// (`mt::Components` names them; a sphere holds "x", "y", "z" and "r"; a hit record holds the nodes "point", "dir"
/// and "normal" and the item "dist"); scalars are single items; raw bytes are letters.
///
///     rtl::WriteChunk(node, "position", player.position);
///     rtl::ChunkUtils::ReadChunk(node, "position", player.position, &mt::Vector3::x0y0z0);
///
/// Unlike `rtl::Read` and `rtl::Write`, these raise `rtl::SerializeException` for a node or item that cannot be
/// written, and for one that reading needs but the node lacks (a default given instead is taken). One thread.
namespace rtl {

/// For `mt::Color3`, `mt::Color4`, `mt::Vector2`, `mt::Vector3`, `mt::Vector4`, `mt::Angles`, `mt::MatrixAf`,
/// `mt::Matrix4`, `mt::Sphere3D` and `mt::PointInfo`.
template <typename T>
ZURTL_API void WriteChunk(ZuChunkNode* node, const com::zustring& name, const T& value);

namespace ChunkUtils {

/// A missing item of the child reads as 0 (a missing vector node of a hit record as all 0).
template <typename T>
ZURTL_API void ReadChunk(const ZuChunkNode* node, const com::zustring& name, T& value, const T* defaultValue);

} // namespace ChunkUtils

ZURTL_API void WriteChunkInt(ZuChunkNode* node, const com::zustring& name, int value);
ZURTL_API void WriteChunkString(ZuChunkNode* node, const com::zustring& name, const com::zustring& value);
/// A null default makes the item required.
ZURTL_API void ReadChunkInt(const ZuChunkNode* node, const com::zustring& name, int& value, const int* defaultValue);
ZURTL_API void ReadChunkFloat(const ZuChunkNode* node, const com::zustring& name, float& value,
                              const float* defaultValue);
ZURTL_API void ReadChunkString(const ZuChunkNode* node, const com::zustring& name, com::zustring& value,
                               const com::zustring* defaultValue);

/// Each byte as two letters 'a' to 'p', the low four bits first.
ZURTL_API void WriteChunkBinary(ZuChunkNode* node, const com::zustring& name, const void* data, unsigned size);
/// Fills `size` bytes; an item of fewer than 2 × size letters, or of other letters, raises `SerializeException`.
ZURTL_API void ReadChunkBinary(const ZuChunkNode* node, const com::zustring& name, void* data, unsigned size);

} // namespace rtl
