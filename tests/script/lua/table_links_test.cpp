/*
 * Tests the links through which native code reaches script tables: by a dotted path, as a copy of
 * a template for each object, as a parameter of a native function, and as a table the link owns.
 * Calls go in two steps: a prepare call pushes the handler and its self, the test adds further
 * arguments, and the make call runs it with a count that includes self. The tests watch the stack
 * height closely, because a search that fails must leave nothing there.
 */
#include <zurtl/script/lua/class_export.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/lua/weak_objects.h>
#include <zurtl/script/reflection/class_server.h>

#include <tests/script/lua/senior_fixture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using zurtl_test::SeniorTest;
using Texts = std::vector<std::string>;

// Copies made for this class also get the function AttachUnit, which the template does not have.
// The tests use plain ints as its objects.
meta::Entry g_chassisEntries[] = {meta::ValueEntry("LUA_IsChassis", true), {}};
meta::Table g_chassisTable("TestChassis", 4, g_chassisEntries, nullptr);

class TableLinkTest : public SeniorTest {
protected:
    // Runs after the base class has made the machine and before a test builds a link by class
    // name.
    TableLinkTest() { meta::ClassServer::GetInstance()->Initialize(); }
};

TEST_F(TableLinkTest, FindsTablesAlongDottedPaths) {
    // A link without a path stands for the table of globals.
    const lua::DynamicTableLink globals;
    ASSERT_TRUE(globals.MyTableToStack());
    EXPECT_TRUE(lua_rawequal(state(), -1, LUA_GLOBALSINDEX));
    lua_settop(state(), 0);
    EXPECT_TRUE(globals.Has("", "print"));
    EXPECT_FALSE(globals.Has("", "nothing"));

    Run("tpl = {sub = {}}; a = 5");
    EXPECT_TRUE(lua::FindTablePath(state(), "tpl"));
    // Pushes tpl a second time, so the raw comparison checks that both are the same table, not
    // merely equal contents.
    lua_getglobal(state(), "tpl");
    EXPECT_TRUE(lua_rawequal(state(), -1, -2));
    lua_settop(state(), 0);
    EXPECT_TRUE(lua::FindTablePath(state(), "tpl.sub"));
    // The successful search above pushed one table and this failed one pushes nothing, hence a
    // height of 1.
    EXPECT_FALSE(lua::FindTablePath(state(), "tpl.missing"));
    EXPECT_EQ(lua_gettop(state()), 1);
    lua_settop(state(), 0);

    Run("holder = {a = 5}");
    lua_getglobal(state(), "holder");
    // The step "a" holds the number 5, so nothing can be placed below it and the number is not
    // overwritten. The holder table is taken off the stack as well.
    EXPECT_FALSE(lua::PrepareSubtablePath(state(), "a.b"));
    EXPECT_EQ(lua_gettop(state()), 0);
    EXPECT_EQ(outputs_.TakeErrors(),
              "LUA: Can't prepare the table ^2a.b^2 - an object named ^6aalready exists but it's "
              "type is not a table.\n");
    // Creates each step that does not exist yet: made, then deep, then er.
    EXPECT_TRUE(lua::PrepareTableLinkPath(state(), "made.deep.er"));
    lua_settop(state(), 0);
    Run("probe(type(made.deep.er))");
    EXPECT_EQ(TakeProbed(), Texts{"table"});
}

TEST_F(TableLinkTest, CallsHandlersWithTheTableAsSelf) {
    Run("a = {b = {f = 5, name = 'inner', g = function(self, x) probe(self.name, x) end}}");
    lua::DynamicTableLink link("a.b");
    // This kind of link refuses a field that is no function and pushes nothing.
    EXPECT_FALSE(link.PrepareHandlerCall("f"));
    EXPECT_EQ(lua_gettop(state()), 0);
    ASSERT_TRUE(link.PrepareHandlerCall("g"));
    lua_pushnumber(state(), 3);
    // Two arguments: self, pushed by the prepare call, and the number 3.
    link.MakeHandlerCall(2, 0);
    EXPECT_EQ(TakeProbed(), (Texts{"inner", "3"}));

    int object = 0;
    Run("tpl = {f = 5}");
    lua::ObjectTableLink objectLink("TestChassis");
    objectLink.SetObject(&object);
    ASSERT_TRUE(objectLink.CreateLinkedTable("tpl"));
    // The object link, unlike the one above, accepts the number 5 as a handler; the failure comes
    // only when it is called.
    ASSERT_TRUE(objectLink.PrepareHandlerCall("f"));
    try {
        objectLink.MakeHandlerCall(1, 0);
        ADD_FAILURE() << "no ScriptCallError";
    } catch (const ScriptCallError& error) {
        objectLink.HandleCallError("f", error);
        EXPECT_EQ(outputs_.TakeErrors(), std::string("LUA Error encountered while executing script function ^2f^1 by "
                                                     "the object table link. Error message: \n") +
                                             error.what() + "\n");
    }
}

TEST_F(TableLinkTest, CopiesTemplatesPerObjectAndMergesTheirChanges) {
    int object = 0;
    Run("tpl = {n = 1, inner = {x = 1}}");
    lua::ObjectTableLink link("TestChassis");
    link.SetObject(&object);
    ASSERT_TRUE(link.CreateLinkedTable("tpl"));
    ASSERT_TRUE(link.MyTableToStack());
    // Gives the link's own table a global name without copying it, so what the script changes in
    // copy is changed for the link too.
    lua_setglobal(state(), "copy");
    // inner must be a different table with the same contents, or a change made for one object
    // would show in the template and in the others.
    Run("probe(copy.inner ~= tpl.inner, copy.inner.x, type(copy.AttachUnit))");
    EXPECT_EQ(TakeProbed(), (Texts{"true", "1", "function"}));

    Run("copy.n = 10; tpl.n = 2; tpl.m = 3; tpl.f = function() return 'new' end");
    // The merge keeps what the object changed itself, so n stays 10 although the template now says
    // 2. Fields the copy lacks, m and f, are taken over.
    link.Reconnect();
    Run("probe(copy.n, copy.m, copy.f())");
    EXPECT_EQ(TakeProbed(), (Texts{"10", "3", "new"}));

    // The inner table points back to the outer one, so a plain recursive copy would never end.
    Run("cyclic = {}; cyclic.self = {back = cyclic}");
    EXPECT_FALSE(link.CreateLinkedTable("cyclic"));
    EXPECT_NE(outputs_.TakeErrors().find("is cyclic or nested deeper than"), std::string::npos);
    EXPECT_EQ(lua_gettop(state()), 0);
    EXPECT_FALSE(link.CreateLinkedTable("missing"));
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: Creating template object failed: the source table ^2missing^1 not found!\n");
}

struct Collector : lua::TableEnumerator {
    std::vector<std::pair<std::string, lua::BaseType>> fields;
    // Numeric keys arrive as text too, so the first list element is found under "1".
    void OnField(const com::zustring& key, lua::BaseType kind) override { fields.emplace_back(key.c_str(), kind); }
};

TEST_F(TableLinkTest, EnumeratesTheFieldsOfATable) {
    Run("listed = {1, 2, x = true, f = print, t = {}}");
    lua::DynamicTableLink link("listed");
    Collector collector;
    link.EnumerateTable("", &collector);
    // The walk has no fixed order, so the fields are sorted by key. f is absent from the expected
    // list: functions are not reported.
    std::sort(collector.fields.begin(), collector.fields.end());
    EXPECT_EQ(collector.fields,
              (std::vector<std::pair<std::string, lua::BaseType>>{
                  {"1", lua::kBaseNumber}, {"2", lua::kBaseNumber}, {"t", lua::kBaseTable}, {"x", lua::kBaseBoolean}}));
    EXPECT_EQ(lua_gettop(state()), 0);
}

TEST_F(TableLinkTest, AttachesUnitsToAChassis) {
    int object = 0;
    Run("tpl = {OnHitLeft = function(self) probe('left') end, OnHitRight = function(self) probe('right') end}");
    lua::ObjectTableLink chassis("TestChassis");
    chassis.SetObject(&object);
    ASSERT_TRUE(chassis.CreateLinkedTable("tpl"));
    lua::ScriptMethodCaller left, right;
    // Each unit is tied to a table of its own, and the global name lets the script pass that table
    // to AttachUnit.
    for (lua::ScriptMethodCaller* unit : {&left, &right}) {
        lua_newtable(state());
        lua::MakeWeakRef(state(), unit);
        lua_setglobal(state(), unit == &left ? "left" : "right");
    }
    ASSERT_TRUE(chassis.MyTableToStack());
    lua_setglobal(state(), "chassis");
    // The second call for left is refused with one message and does not stop the script, so right
    // is still attached.
    Run("chassis:AttachUnit(left, 'Left'); chassis:AttachUnit(left, 'Again'); chassis:AttachUnit(right, 'Right')");
    EXPECT_EQ(outputs_.TakeErrors(), "Failed to attach unit to chassis - it is already attached one \n");
    EXPECT_EQ(left.GetChassis(), &chassis);
    // The name given at attachment is added to the handler's name: "OnHit" and "Right" select
    // OnHitRight in the chassis table.
    ASSERT_TRUE(right.PrepareCall("OnHit"));
    right.MakeCall(1);
    EXPECT_EQ(TakeProbed(), Texts{"right"});
    // A plain table is not tied to any unit, so it is refused.
    Run("chassis:AttachUnit({}, 'x')");
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: Failed to attach Unit to a chassis: valid unit expected\n");
}

TEST_F(TableLinkTest, LinksATablePassedToANativeFunction) {
    lua::GetSeniorVM()->GetScriptMachine()->RegisterLuaFunc("has_x", [](lua_State* state) {
        // An argument that is no table, like the 5 below, still gives a link, but one in which Has
        // finds nothing.
        const lua::ParameterTableLink link = lua::lua_values<lua::ParameterTableLink>::get(state, 1);
        return lua::lua_values<bool>::put(state, link.Has("", "x"));
    });
    Run("probe(has_x({x = 1}), has_x({}), has_x(5))");
    EXPECT_EQ(TakeProbed(), (Texts{"true", "false", "false"}));
}

TEST_F(TableLinkTest, OwnedLinksGiveTheirTableUp) {
    auto* owned = new lua::OwnedTableLink;
    owned->CreateTable();
    EXPECT_TRUE(owned->Has("", ""));
    // The address is pushed while the link still exists and then used as a registry key after the
    // deletion. Nil means the registry no longer holds a table under it, so the table can be
    // collected.
    lua_pushlightuserdata(state(), owned);
    delete owned;
    lua_rawget(state(), LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(state(), -1));
}

} // namespace
