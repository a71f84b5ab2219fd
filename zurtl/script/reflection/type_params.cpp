/*
 * Maps field name prefixes, type ids and script value kinds to shared type records. A constant row
 * list is expanded on the first lookup into one vector of records, and three indexes hold pointers
 * into that vector. ParseName splits a field name and ends in the prefix lookup, where anything
 * unknown falls back to the first record. The text names of the value types are defined at the
 * end.
 */
#include <zurtl/script/reflection/type_params.h>

#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace meta {
namespace {

struct TypeRow {
    TYPE_ID_VAL id;
    lua::BaseType luaType;
    const char* prefix;
};

// The kTypeNone row must stay first, because a failed prefix lookup returns the front of the list
// built from these rows.
constexpr TypeRow kRows[kFieldTypeCount] = {
    {kTypeNone, lua::kBaseNone, ""},       {kTypeBool, lua::kBaseBoolean, "b"},  {kTypeChar, lua::kBaseNumber, ""},
    {kTypeShort, lua::kBaseNumber, ""},    {kTypeUShort, lua::kBaseNumber, ""},  {kTypeInt, lua::kBaseNumber, "i"},
    {kTypeUInt, lua::kBaseNumber, "u"},    {kTypeInt64, lua::kBaseNumber, ""},   {kTypeUInt64, lua::kBaseNumber, ""},
    {kTypeFloat, lua::kBaseNumber, "f"},   {kTypeDouble, lua::kBaseNumber, ""},  {kTypeString, lua::kBaseString, "s"},
    {kTypeVector2, lua::kBaseTable, "v2"}, {kTypeVector3, lua::kBaseTable, "v"}, {kTypeAngles, lua::kBaseTable, "a"},
    {kTypeColor3, lua::kBaseTable, "c3"},  {kTypeColor4, lua::kBaseTable, "c4"}, {kTypeTableRef, lua::kBaseTable, "r"},
};

// What a script value of each kind reads as, by id.
constexpr TYPE_ID_VAL kByLuaKind[] = {kTypeNone, kTypeNone, kTypeBool, kTypeFloat, kTypeString};

// The three indexes point into `list`, so adding to it or copying the whole struct would leave
// them referring to the wrong storage.
struct TypeTable {
    std::vector<TypeParams> list;
    std::array<const TypeParams*, kFieldTypeCount> byId{};
    std::array<const TypeParams*, std::size(kByLuaKind)> byLuaKind{};
    std::vector<std::pair<com::zustring, const TypeParams*>> byPrefix;
};

// A function-local static is constructed on first use, so lookups also work from static
// initialisers in other source files.
TypeTable& Table() {
    static TypeTable table;
    return table;
}

TypeTable& BuiltTable() {
    TypeTable& table = Table();
    // An empty list means "not built yet". LoadPrefixTable has to fetch the table through Table(),
    // since calling this function from there would recurse without end.
    if (table.list.empty()) LoadPrefixTable();
    return table;
}

} // namespace

void LoadPrefixTable() {
    TypeTable& table = Table();
    table.list.clear();
    // The old entries point at records that have just been destroyed; byId and byLuaKind need no
    // clearing because every slot is overwritten below.
    table.byPrefix.clear();
    table.list.reserve(kFieldTypeCount);
    for (const TypeRow& row : kRows) table.list.push_back(TypeParams{row.id, row.luaType, row.prefix, 0, {}});
    // Addresses are taken only in this second pass, once the list is complete and can no longer
    // reallocate.
    for (const TypeParams& type : table.list) {
        table.byId[type.type] = &type;
        // Types without a prefix stay out of the index; otherwise looking up an empty prefix could
        // return one of them instead of record 0.
        if (!type.prefix.empty()) table.byPrefix.emplace_back(type.prefix, &type);
    }
    // The order must match the comparison in the prefix lookup, which searches by halving: "v"
    // comes before "v2".
    std::sort(table.byPrefix.begin(), table.byPrefix.end(),
              [](const auto& a, const auto& b) { return std::string_view(a.first) < std::string_view(b.first); });
    // Runs last because it reads byId, which the loop above fills.
    for (std::size_t kind = 0; kind < std::size(kByLuaKind); ++kind) {
        table.byLuaKind[kind] = table.byId[kByLuaKind[kind]];
    }
}

const TypeParams& GetTypeParams(const com::zustring& prefix) {
    const TypeTable& table = BuiltTable();
    const std::string_view key(prefix);
    const auto found =
        std::lower_bound(table.byPrefix.begin(), table.byPrefix.end(), key,
                         [](const auto& entry, std::string_view k) { return std::string_view(entry.first) < k; });
    // The search gives the first prefix not less than the key, so equality still has to be
    // checked: "d" lands on "f" and yields record 0.
    if (found != table.byPrefix.end() && std::string_view(found->first) == key) return *found->second;
    return table.list.front();
}

const TypeParams& GetTypeParams(TYPE_ID_VAL id) { return *BuiltTable().byId[id]; }

const TypeParams& GetTypeParams(lua::BaseType kind) { return *BuiltTable().byLuaKind[kind]; }

const std::vector<TypeParams>& GetKnownTypes() { return BuiltTable().list; }

const TypeParams& ParseName(com::zustring& prefix, com::zustring& name, const com::zustring& fullName) {
    // `fullName` must not be the same object as `prefix`, which is emptied before the name is
    // read.
    prefix.clear();
    name = fullName;
    const std::string_view text(fullName);
    const auto underscore = text.find('_');
    // For "v2_size" the underscore is at 2, giving "v2" and "size"; "f_max_speed" gives "f" and
    // "max_speed". "speed_" returns here unsplit, while "_x" goes on with an empty prefix and
    // still ends at record 0.
    if (underscore == std::string_view::npos || underscore + 1 == text.size()) return GetTypeParams(kTypeNone);
    prefix = com::zustring(text.data(), text.data() + underscore);
    name = com::zustring(text.data() + underscore + 1, text.data() + text.size());
    return GetTypeParams(prefix);
}

// The primary template only declares `name`, so using it for a type without a definition below
// fails at link time.
template <>
com::zustring TypeDesc<bool>::name = "bool";
template <>
com::zustring TypeDesc<char>::name = "char";
template <>
com::zustring TypeDesc<short>::name = "short";
template <>
com::zustring TypeDesc<unsigned short>::name = "ushort";
template <>
com::zustring TypeDesc<int>::name = "int";
template <>
com::zustring TypeDesc<unsigned int>::name = "uint";
template <>
com::zustring TypeDesc<std::int64_t>::name = "int64";
template <>
com::zustring TypeDesc<std::uint64_t>::name = "uint64";
template <>
com::zustring TypeDesc<float>::name = "float";
template <>
com::zustring TypeDesc<double>::name = "double";
template <>
com::zustring TypeDesc<com::zustring>::name = "string";
template <>
com::zustring TypeDesc<mt::Vector2>::name = "vector2";
template <>
com::zustring TypeDesc<mt::Vector3>::name = "vector3";
template <>
com::zustring TypeDesc<mt::Angles>::name = "angles";
template <>
com::zustring TypeDesc<mt::Color3>::name = "colour3";
template <>
com::zustring TypeDesc<mt::Color4>::name = "colour4";

} // namespace meta
