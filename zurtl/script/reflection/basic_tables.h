#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/math_forward.h>
#include <zurtl/script/reflection/class_table.h>

#include <cstdint>

/// The class tables of the basic value types (numbers and vectors, which have no fields of their own), so that
/// pointer members may name them as their targets:
///
///     meta::MakeItem<pk::InternalLinkEntry>(offsetOfWeights, &meta::BasicTypeTable<float>::pointer);
///
/// The tables "float", "int", "uint", "double", "size_t", "int16", "uint16", "bool", "char", "uint8", "Vector2",
/// "Vector3" and "Vector4" register in that order while the library loads, each with no entries and no parent.
/// "uint" and "size_t" describe one value type and share its pointer, which ends on "size_t".
namespace meta {

template <typename T>
struct BasicTypeTable {
    static const Table* pointer;
};

template <>
ZURTL_API const Table* BasicTypeTable<float>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<int>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<unsigned int>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<double>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<std::int16_t>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<std::uint16_t>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<bool>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<char>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<std::uint8_t>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<mt::Vector2>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<mt::Vector3>::pointer;
template <>
ZURTL_API const Table* BasicTypeTable<mt::Vector4>::pointer;

} // namespace meta
