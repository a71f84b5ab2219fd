/*
 * Tests the senior machine that the whole process shares: loading and running files, the console
 * commands for it, resetting it, its error reports and what happens to a killed object's table.
 * Load remembers a file, Run does not, and the reset replays just the remembered ones. The file
 * tests mostly keep a trace in a global such as a counter or a string and read it back through
 * Global, so the expected values show how often and in what order files ran.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/lua/class_export.h>
#include <zurtl/script/lua/senior_vm.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/lua/weak_objects.h>
#include <zurtl/script/reflection/class_server.h>

#include <tests/script/lua/script_disk_fixture.h>
#include <tests/script/lua/senior_fixture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A small native class for the tests; its static table describes it to scripts under the name
// TestDoor.
struct Door {
    bool open = false;
    static meta::Table m_classMetaData;
};
int Door_Open(lua_State* state) {
    // The cast to Door is right only because the pointer is asked for with Door's own class table.
    // A null result leaves the call without effect.
    if (auto* door = static_cast<Door*>(lua::ObjectPtrFromMetaCall(state, &Door::m_classMetaData))) door->open = true;
    return 0;
}
// The empty last entry closes the list, as the table gets the array without a count.
meta::Entry g_doorEntries[] = {meta::MethodEntry("Open", &Door_Open), {}};
meta::Table Door::m_classMetaData("TestDoor", sizeof(Door), g_doorEntries, nullptr);

// Scripts on disk and a senior machine that reads them through a disk manager.
class SeniorFileTest : public zurtl_test::ScriptDiskTest {
protected:
    // Gives the text of a global, "nil" if it is not set, and pops the value so the stack keeps
    // its height.
    std::string Global(const char* name) {
        lua_State* state = lua::GetSeniorState();
        lua_getglobal(state, name);
        const std::string text = zurtl_test::ValueText(state, -1);
        lua_pop(state, 1);
        return text;
    }
};

TEST_F(SeniorFileTest, LoadsEachInitialisationFileOnce) {
    Script("init.lua", "runs = (runs or 0) + 1");
    lua::Load("init.lua");
    // Names are compared without regard to case, so this is the same file and runs stays 1.
    lua::Load("INIT.lua");
    EXPECT_EQ(Global("runs"), "1");
    // Run executes the file even though it is already loaded: 1 + 2 = 3, and the list of
    // initialisation files does not grow.
    lua::Run("init.lua");
    lua::Run("init.lua");
    EXPECT_EQ(Global("runs"), "3");
    EXPECT_EQ(lua::GetSeniorVM()->GetInitFiles().size(), 1u);

    // Through another manager a file runs every time and is not remembered.
    ZuPlaneFileManager other;
    // Two more runs make 5.
    lua::Load(&other, "init.lua");
    lua::Load(&other, "init.lua");
    EXPECT_EQ(Global("runs"), "5");
    EXPECT_EQ(lua::GetSeniorVM()->GetInitFiles().size(), 1u);
}

TEST_F(SeniorFileTest, RunsFilesFromTheConsole) {
    Script("count.lua", "count = (count or 0) + 1");
    // No argument and one argument too many both bring the usage text.
    for (const char* line : {"lua_load", "lua_load \"count.lua\" \"count.lua\"", "lua_run"}) {
        SCOPED_TRACE(line);
        // Cuts the command name off the line: "lua_load" has exactly 8 characters, and "lua_run"
        // has 7 and is taken whole.
        EXPECT_EQ(Command(line), std::string(line).substr(0, 8) + " \"filename\"");
    }
    // Load makes count 1, run makes it 2, and the command stores 2 * 10 = 20.
    Command("lua_load count.lua");
    Command("lua_run count.lua");
    Command("lua_cmd probed = count * 10");
    EXPECT_EQ(Global("probed"), "20");
    EXPECT_EQ(Command("lua_listSeniorMachineFiles"),
              "Files that were loaded on the senior VM using default FileManager...\n^2  count.lua\n");
}

TEST_F(SeniorFileTest, ReloadsTheInitialisationFilesInTheirOrder) {
    Script("a.lua", "order = (order or '') .. 'a'");
    // Unlike a.lua, this has no fallback for a missing order, so it fails unless a.lua ran before
    // it.
    Script("b.lua", "order = order .. 'b'; tpl = {f = function() return 'second' end}");
    Script("c.lua", "order = order .. 'c'");
    for (const char* name : {"a.lua", "b.lua", "c.lua"}) lua::Load(name);
    // An extra run that the reset must not repeat, since it is not a load.
    lua::Run("a.lua");
    EXPECT_EQ(Global("order"), "abca");

    // A connected object link takes the reloaded template's functions.
    Door door;
    meta::ClassServer::GetInstance()->Initialize();
    lua::ObjectTableLink link("TestDoor");
    link.SetObject(&door);
    ASSERT_TRUE(link.CreateLinkedTable("tpl"));
    // Rewritten after the link was connected, so the new function can reach the link only through
    // the reset.
    Script("b.lua", "order = order .. 'B'; tpl = {f = function() return 'reloaded' end}");
    EXPECT_EQ(Command("lua_resetSeniorMachine"),
              "Loading script files that were used for the initialization...\n^2  a.lua\n^2  b.lua\n"
              "^2  c.lua\nReconnecting the table links...\n"
              "The senior script machine has been successfully reset.\n");
    // The globals survive the reset: the old "abca" is followed by "aBc" from the three loaded
    // files, each run once and in loading order.
    EXPECT_EQ(Global("order"), "abcaaBc");
    ASSERT_TRUE(link.PrepareHandlerCall("f"));
    // One argument, the table itself as self, and one result, which stays on the stack for the
    // next check.
    link.MakeHandlerCall(1, 1);
    EXPECT_EQ(zurtl_test::ValueText(lua::GetSeniorState(), -1), "reloaded");
    lua_settop(lua::GetSeniorState(), 0);
}

TEST_F(SeniorFileTest, ReportsAFailedStringAndAFileThatIsMissing) {
    // The reason names the cause: the interpreter's message, or what kept the file from being read.
    lua::DoString("x = ");
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: failed to execute string.\nReason: ^6LuaError: [string \"x = \"]:1: "
                                     "unexpected symbol near '<eof>'\n");
    lua::Run("nowhere.lua");
    // Two messages come from one failure: the first from reading the file, the second from the
    // dispatcher with the reason.
    EXPECT_EQ(outputs_.TakeErrors(), "Can't load <nowhere.lua>.\nScriptDispather: Failed to execute script file "
                                     "<nowhere.lua>. Reason: ^6PreprocessorError: Can't load <nowhere.lua>.\n");
    Script("bad.lua", "#else\n");
    lua::Run("bad.lua");
    EXPECT_EQ(outputs_.TakeErrors(), "Error!!! File <bad.lua> line 1: #else without corresponding #if<...>.\n"
                                     "ScriptDispather: Failed to execute script file <bad.lua>. Reason: "
                                     "^6PreprocessorError: File <bad.lua> line 1: #else without corresponding "
                                     "#if<...>.\n");
    Script("run.lua", "error('stop here')\n");
    lua::Run("run.lua");
    EXPECT_NE(outputs_.TakeErrors().find("<run.lua>. Reason: ^6LuaError: "), std::string::npos);
}

TEST_F(SeniorFileTest, ListsTheExportLibraries) {
    // The check below wants this library directly after the heading, so a library listed before
    // aaa_listing would fail it.
    static const lua::ExportFuncEntry entry([](lua_State*) { return 0; }, "TestListed", "aaa_listing", "TestListed()");
    std::string listing = Command("lua_listLibraries");
    EXPECT_EQ(listing.rfind("C++ functions and classes, that may be included to LUA: \nLibrary: aaa_listing\n"
                            "  TestListed\n",
                            0),
              0u);
    // With "all" the line also carries the description given to the entry.
    listing = Command("lua_listLibraries all");
    EXPECT_NE(listing.find("  TestListed - TestListed()\n"), std::string::npos);
}

TEST_F(SeniorFileTest, StartsAnEmptyMachineAfterAllAreKilled) {
    Script("init.lua", "x = 1");
    lua::Load("init.lua");
    lua::KillAllGlobalMachines();
    // Must be asked before GetSeniorVM, which creates a machine when there is none.
    EXPECT_FALSE(lua::SeniorVMPresent());
    outputs_.Clear();
    EXPECT_TRUE(lua::GetSeniorVM()->GetInitFiles().empty());
    EXPECT_EQ(outputs_.TakeLog(), "Senior LUA machine created.\n");
    // The new machine knows nothing of init.lua, neither its globals nor its place in the list.
    EXPECT_EQ(Global("x"), "nil");
}

using SeniorTest = zurtl_test::SeniorTest;

TEST_F(SeniorTest, CutsTheScriptSideOfAKilledObject) {
    meta::ClassServer::GetInstance()->Initialize();
    Door door;
    lua::PutWeakObjectToStack(state(), &door, &Door::m_classMetaData);
    lua_setglobal(state(), "door");
    Run("door.name = 'front'; door:Open(); probe(is_table_dead(door))");
    EXPECT_TRUE(door.open);
    lua::GetSeniorVM()->OnObjectKilled(&door);
    // Fields that the script itself stored stay readable after the kill, while a call to the
    // native method fails inside pcall.
    Run("probe(door.name, is_table_dead(door), pcall(function() door:Open() end))");
    const Texts probed = TakeProbed();
    // One value comes from the probe before the kill and four from the one after it. The fifth is
    // the error message, whose wording is left open.
    ASSERT_EQ(probed.size(), 5u);
    EXPECT_EQ(Texts(probed.begin(), probed.begin() + 4), (Texts{"true", "front", "false", "false"}));
    // Reporting the same object again must do nothing harmful; it is enough that the call returns.
    lua::GetSeniorVM()->OnObjectKilled(&door);
}

} // namespace
