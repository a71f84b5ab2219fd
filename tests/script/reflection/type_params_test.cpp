/*
 * Checks the table of field types through its lookups by id, by name prefix and by script kind,
 * then the run-time tables that describe basic types and the base class. The prefix table is
 * loaded before the types are read. ParseName builds on the prefix lookup: it cuts a field name in
 * two and answers with the type that the first part stands for. The class server is likewise
 * initialized before tables are sought in it by name.
 */
#include <zurtl/math/vector.h>
#include <zurtl/script/reflection/base_object.h>
#include <zurtl/script/reflection/basic_tables.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/type_params.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TypeParams, ListsEveryFieldTypeInIdOrderWithItsPrefixAndScriptKind) {
    meta::LoadPrefixTable();
    const auto& types = meta::GetKnownTypes();
    ASSERT_EQ(types.size(), meta::kFieldTypeCount);
    const struct {
        meta::TYPE_ID_VAL id;
        const char* prefix;
        lua::BaseType kind;
    } expected[] = {
        {meta::kTypeNone, "", lua::kBaseNone},       {meta::kTypeBool, "b", lua::kBaseBoolean},
        {meta::kTypeChar, "", lua::kBaseNumber},     {meta::kTypeShort, "", lua::kBaseNumber},
        {meta::kTypeUShort, "", lua::kBaseNumber},   {meta::kTypeInt, "i", lua::kBaseNumber},
        {meta::kTypeUInt, "u", lua::kBaseNumber},    {meta::kTypeInt64, "", lua::kBaseNumber},
        {meta::kTypeUInt64, "", lua::kBaseNumber},   {meta::kTypeFloat, "f", lua::kBaseNumber},
        {meta::kTypeDouble, "", lua::kBaseNumber},   {meta::kTypeString, "s", lua::kBaseString},
        {meta::kTypeVector2, "v2", lua::kBaseTable}, {meta::kTypeVector3, "v", lua::kBaseTable},
        {meta::kTypeAngles, "a", lua::kBaseTable},   {meta::kTypeColor3, "c3", lua::kBaseTable},
        {meta::kTypeColor4, "c4", lua::kBaseTable},  {meta::kTypeTableRef, "r", lua::kBaseTable},
    };
    // Rows are matched by position and the bound is the library's count, so a new type needs its
    // row above at the same place as in the table.
    for (unsigned i = 0; i < meta::kFieldTypeCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(types[i].type, expected[i].id);
        EXPECT_EQ(std::string(types[i].prefix), expected[i].prefix);
        EXPECT_EQ(types[i].luaType, expected[i].kind);
        // Addresses are compared, not contents: the lookup has to return the entry of this very
        // table and not a copy.
        EXPECT_EQ(&meta::GetTypeParams(expected[i].id), &types[i]);
        // Seven types share the empty prefix, so it cannot lead back to each of them.
        if (*expected[i].prefix) { EXPECT_EQ(&meta::GetTypeParams(com::zustring(expected[i].prefix)), &types[i]); }
    }
}

TEST(TypeParams, FindsPrefixesExactlyAndScriptKindsByTheirReading) {
    const struct {
        const char* prefix;
        meta::TYPE_ID_VAL id;
    } prefixes[] = {{"v", meta::kTypeVector3}, {"v2", meta::kTypeVector2}, {"", meta::kTypeNone},
                    {"B", meta::kTypeNone},    {"F", meta::kTypeNone},     {"v3", meta::kTypeNone},
                    {"c", meta::kTypeNone}};
    // The whole prefix must match, case included: "v" and "v2" are told apart, and "v3" does not
    // fall back to "v". A prefix that matches nothing yields the kTypeNone entry.
    for (const auto& c : prefixes) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(meta::GetTypeParams(com::zustring(c.prefix)).type, c.id);
    }
    // A script kind says less than a type. Nine types are numbers and the answer is float; six are
    // tables and the answer is kTypeNone.
    EXPECT_EQ(meta::GetTypeParams(lua::kBaseNone).type, meta::kTypeNone);
    EXPECT_EQ(meta::GetTypeParams(lua::kBaseTable).type, meta::kTypeNone);
    EXPECT_EQ(meta::GetTypeParams(lua::kBaseBoolean).type, meta::kTypeBool);
    EXPECT_EQ(meta::GetTypeParams(lua::kBaseNumber).type, meta::kTypeFloat);
    EXPECT_EQ(meta::GetTypeParams(lua::kBaseString).type, meta::kTypeString);
}

TEST(TypeParams, SplitsAFieldNameAtItsFirstUnderscore) {
    const struct {
        const char *full, *prefix, *name;
        meta::TYPE_ID_VAL id;
    } cases[] = {
        {"f_speed", "f", "speed", meta::kTypeFloat},
        {"v2_max_size", "v2", "max_size", meta::kTypeVector2},
        {"s_title", "s", "title", meta::kTypeString},
        {"x_pos", "x", "pos", meta::kTypeNone},
        {"_pos", "", "pos", meta::kTypeNone},
        {"f_", "", "f_", meta::kTypeNone},
        {"s_", "", "s_", meta::kTypeNone},
        {"plain", "", "plain", meta::kTypeNone},
    };
    // Only the first underscore cuts, so "v2_max_size" gives "v2" and "max_size". An unknown
    // prefix is still cut off, but with nothing after the underscore, as in "f_", the whole text
    // stays the name and the type is none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        // The old texts show that both outputs are overwritten, even when the result is empty.
        com::zustring prefix = "old", name = "old";
        EXPECT_EQ(meta::ParseName(prefix, name, c.full).type, c.id);
        EXPECT_EQ(std::string(prefix), c.prefix);
        EXPECT_EQ(std::string(name), c.name);
    }
}

TEST(TypeParams, NamesEachValueType) {
    EXPECT_EQ(std::string(meta::TypeDesc<unsigned short>::name), "ushort");
    EXPECT_EQ(std::string(meta::TypeDesc<std::uint64_t>::name), "uint64");
    EXPECT_EQ(std::string(meta::TypeDesc<com::zustring>::name), "string");
    EXPECT_EQ(std::string(meta::TypeDesc<mt::Color3>::name), "colour3");
}

TEST(BasicTables, RegisterAtLoadAndShareTheUnsignedPointer) {
    meta::ClassServer::GetInstance()->Initialize();
    const auto* server = meta::ClassServer::GetInstance();
    const struct {
        const char* name;
        unsigned size;
    } tables[] = {{"float", 4},   {"int", 4},      {"uint", 4},    {"double", 8}, {"size_t", 4},
                  {"int16", 2},   {"uint16", 2},   {"bool", 1},    {"char", 1},   {"uint8", 1},
                  {"Vector2", 8}, {"Vector3", 12}, {"Vector4", 16}};
    // Starting at -1 lets the first table have index 0. From there each index must exceed the one
    // before, so the list above has to keep the order of registration.
    int previousIndex = -1;
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        const meta::Table* table = server->Find(t.name);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetSize(), t.size);
        EXPECT_EQ(table->GetParent(), nullptr);
        EXPECT_EQ(table->GetEntries(), table->GetEntriesEnd());
        EXPECT_GT(table->GetIndex(), previousIndex);
        previousIndex = table->GetIndex();
    }
    // "uint" and "size_t" are two tables with different indices, yet the one pointer for unsigned
    // int leads to "size_t", the later of the two.
    EXPECT_EQ(meta::BasicTypeTable<unsigned int>::pointer, server->Find("size_t"));
    EXPECT_EQ(meta::BasicTypeTable<mt::Vector3>::pointer, server->Find("Vector3"));

    const meta::Table* base = server->Find("BaseObject");
    EXPECT_EQ(base, &meta::BaseObject::m_classMetaData);
    EXPECT_EQ(base->GetSize(), 8u);
    EXPECT_EQ(base->GetParent(), nullptr);
    EXPECT_EQ(base->GetEntries(), base->GetEntriesEnd());
    EXPECT_GT(base->GetIndex(), previousIndex);
    EXPECT_EQ(meta::BaseObject().RetrieveClassMetadata(), base);
}

} // namespace
