#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/math_forward.h>
#include <zurtl/script/lua/base_type.h>

#include <cstdint>
#include <vector>

/// The closed set of field types that reflected objects move by name. A field name announces its type by a prefix
/// before its first '_': "f_speed" is a float called "speed", "v2_size" a `mt::Vector2` called "size".
///
///     com::zustring prefix, name;
///     const meta::TypeParams& type = meta::ParseName(prefix, name, "f_speed");   // type.type == meta::kTypeFloat
///
/// The table is built by the first lookup and lives until unload; `LoadPrefixTable` rebuilds it, which invalidates
/// every record reference taken before. One thread at a time, like the rest of the reflection registry.
namespace meta {

/// Field type ids; 1 to 16 are the value types that serialisers move.
enum TYPE_ID_VAL : std::uint32_t {
    kTypeNone = 0,
    kTypeBool = 1,
    kTypeChar = 2,
    kTypeShort = 3,
    kTypeUShort = 4,
    kTypeInt = 5,
    kTypeUInt = 6,
    kTypeInt64 = 7,
    kTypeUInt64 = 8,
    kTypeFloat = 9,
    kTypeDouble = 10,
    kTypeString = 11,
    kTypeVector2 = 12,
    kTypeVector3 = 13,
    kTypeAngles = 14,
    kTypeColor3 = 15,
    kTypeColor4 = 16,
    /// A prefix ("r") carried in a table, with no value type of its own.
    kTypeTableRef = 17,
};
inline constexpr unsigned kFieldTypeCount = 18;

/// One field type: its id, the script value kind that carries it and its name prefix (empty for types without one).
struct ZURTL_API TypeParams {
    TYPE_ID_VAL type = kTypeNone;
    lua::BaseType luaType = lua::kBaseNone;
    com::zustring prefix;
    /// Not used by the library; 0.
    std::uint32_t userWord = 0;
    /// Not used by the library; empty.
    com::zustring userText;
};

/// The text name of each value type: `meta::TypeDesc<float>::name` is "float".
template <typename T>
struct TypeDesc {
    static com::zustring name;
};

template <>
ZURTL_API com::zustring TypeDesc<bool>::name;
template <>
ZURTL_API com::zustring TypeDesc<char>::name;
template <>
ZURTL_API com::zustring TypeDesc<short>::name;
template <>
ZURTL_API com::zustring TypeDesc<unsigned short>::name;
template <>
ZURTL_API com::zustring TypeDesc<int>::name;
template <>
ZURTL_API com::zustring TypeDesc<unsigned int>::name;
template <>
ZURTL_API com::zustring TypeDesc<std::int64_t>::name;
template <>
ZURTL_API com::zustring TypeDesc<std::uint64_t>::name;
template <>
ZURTL_API com::zustring TypeDesc<float>::name;
template <>
ZURTL_API com::zustring TypeDesc<double>::name;
template <>
ZURTL_API com::zustring TypeDesc<com::zustring>::name;
template <>
ZURTL_API com::zustring TypeDesc<mt::Vector2>::name;
template <>
ZURTL_API com::zustring TypeDesc<mt::Vector3>::name;
template <>
ZURTL_API com::zustring TypeDesc<mt::Angles>::name;
template <>
ZURTL_API com::zustring TypeDesc<mt::Color3>::name;
template <>
ZURTL_API com::zustring TypeDesc<mt::Color4>::name;

/// (Re)builds the type table from scratch.
ZURTL_API void LoadPrefixTable();
/// The type with exactly that prefix (case matters); record 0 when none has it, the empty prefix included.
ZURTL_API const TypeParams& GetTypeParams(const com::zustring& prefix);
/// Ids 0 to 17 only.
ZURTL_API const TypeParams& GetTypeParams(TYPE_ID_VAL id);
/// The type a script value of that kind reads as: booleans as bool, numbers as float, strings as string, the rest
/// (tables included) as record 0. Kinds 0 to 4 only.
ZURTL_API const TypeParams& GetTypeParams(lua::BaseType kind);
/// All 18 records, in id order.
ZURTL_API const std::vector<TypeParams>& GetKnownTypes();
/// Splits `fullName` at its first '_' into `prefix` and `name` and returns the prefix's type. A name without '_',
/// or whose first '_' ends it, keeps its whole text in `name`, an empty `prefix`, and gives record 0.
ZURTL_API const TypeParams& ParseName(com::zustring& prefix, com::zustring& name, const com::zustring& fullName);

} // namespace meta
