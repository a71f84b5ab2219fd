#pragma once

// The bytes that frame the binary chunk form, shared by its reader and its writer: a file starts with the magic and
// the version, each node with its tag, and its body between the start and end tags; the other tags introduce the
// optional parts of a node or an item.
namespace rtl::chunk_detail::binary_tags {

inline constexpr char kMagic = '$';
inline constexpr char kVersion = 1;
inline constexpr char kNodeTag = '5';
inline constexpr char kBodyStart = '3';
inline constexpr char kBodyEnd = '4';
inline constexpr char kTimeTag = ';';
inline constexpr char kListTag = '<';
inline constexpr char kBrowsTypeTag = '6';
inline constexpr char kAccessTag = ':';
inline constexpr char kCommentTag = '9';
inline constexpr char kValueTag = '7';
inline constexpr char kRangeTag = '8';
inline constexpr char kStepTag = '=';

} // namespace rtl::chunk_detail::binary_tags
