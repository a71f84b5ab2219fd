#include <zurtl/script/reflection/basic_tables.h>

#include <zurtl/math/vector.h>
#include <zurtl/script/reflection/base_object.h>

namespace meta {
namespace {

// The recorded sizes are those of the stored value types: "size_t" describes the same 32-bit value as "uint".
constexpr unsigned kSizeOfSizeT = 4;

// Each table's entry array holds only its terminator.
constexpr unsigned kBasicTables = 13;
Entry g_noEntries[kBasicTables][1] = {};

Table g_float("float", sizeof(float), g_noEntries[0], nullptr);
Table g_int("int", sizeof(int), g_noEntries[1], nullptr);
Table g_uint("uint", sizeof(unsigned int), g_noEntries[2], nullptr);
Table g_double("double", sizeof(double), g_noEntries[3], nullptr);
Table g_sizeT("size_t", kSizeOfSizeT, g_noEntries[4], nullptr);
Table g_int16("int16", sizeof(std::int16_t), g_noEntries[5], nullptr);
Table g_uint16("uint16", sizeof(std::uint16_t), g_noEntries[6], nullptr);
Table g_bool("bool", sizeof(bool), g_noEntries[7], nullptr);
Table g_char("char", sizeof(char), g_noEntries[8], nullptr);
Table g_uint8("uint8", sizeof(std::uint8_t), g_noEntries[9], nullptr);
Table g_vector2("Vector2", sizeof(mt::Vector2), g_noEntries[10], nullptr);
Table g_vector3("Vector3", sizeof(mt::Vector3), g_noEntries[11], nullptr);
Table g_vector4("Vector4", sizeof(mt::Vector4), g_noEntries[12], nullptr);

} // namespace

// The root class is defined here, after the basic types, because tables take their indexes in the order their
// units construct them, and the basic types come first.
template <>
Entry BaseObject::TableWrapper<BaseObject>::ms_table[] = {{}};

Table BaseObject::m_classMetaData("BaseObject", sizeof(BaseObject), BaseObject::TableWrapper<BaseObject>::ms_table,
                                  nullptr);

template <>
const Table* BasicTypeTable<float>::pointer = &g_float;
template <>
const Table* BasicTypeTable<int>::pointer = &g_int;
template <>
const Table* BasicTypeTable<unsigned int>::pointer = &g_sizeT;
template <>
const Table* BasicTypeTable<double>::pointer = &g_double;
template <>
const Table* BasicTypeTable<std::int16_t>::pointer = &g_int16;
template <>
const Table* BasicTypeTable<std::uint16_t>::pointer = &g_uint16;
template <>
const Table* BasicTypeTable<bool>::pointer = &g_bool;
template <>
const Table* BasicTypeTable<char>::pointer = &g_char;
template <>
const Table* BasicTypeTable<std::uint8_t>::pointer = &g_uint8;
template <>
const Table* BasicTypeTable<mt::Vector2>::pointer = &g_vector2;
template <>
const Table* BasicTypeTable<mt::Vector3>::pointer = &g_vector3;
template <>
const Table* BasicTypeTable<mt::Vector4>::pointer = &g_vector4;

} // namespace meta
