/*
 * Drives a script machine through script text, script files and native functions, and checks what
 * scripts see, what they print and how failures come back. Values travel from a script to the test
 * through probe, failure texts arrive through the _ALERT hook, and messages are read from the
 * captured outputs. Reading any of these by a Take call empties it, so an expectation covers just
 * what came since the previous one; alerts are cleared by hand. Several tests compare the height
 * of the Lua stack before and after, because a failed run must leave nothing behind on it.
 */
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>

#include <tests/script/lua/script_fixture.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using zurtl_test::ScriptTest;
using Texts = std::vector<std::string>;

TEST_F(ScriptTest, PrintsWithCprintOnlyWhileThePrintModeAllows) {
    // The value belongs to the name lua_printMode rather than to this object, so it is put back to
    // 1 at the end; otherwise cprint would stay silent for whatever runs later in the same
    // process.
    rtl::ZuBBVar printMode("lua_printMode", true);
    Run("cprint('a', 1, nil, true)");
    EXPECT_EQ(outputs_.TakeLog(), "a\t1\tnil\ttrue");
    printMode.Set("0");
    Run("cprint('a')");
    EXPECT_EQ(outputs_.TakeLog(), "");
    printMode.Set("1");
}

TEST_F(ScriptTest, TellsLiveTablesFromDeadOnesTheWayScriptsExpect) {
    Run("probe(is_table_dead({}))");
    EXPECT_EQ(TakeProbed(), Texts{"false"});
    // A value that is no table counts as dead, but the script goes on: the misuse is reported as
    // an error, and a warning that begins with the call stack heading follows.
    Run("probe(is_table_dead(5))");
    EXPECT_EQ(TakeProbed(), Texts{"true"});
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: not a table passed to IsTableDead \n");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the stack lines after the heading are left open.
    EXPECT_EQ(outputs_.TakeWarnings().rfind("LUA Call stack: \n", 0), 0u);
}

TEST_F(ScriptTest, HandsTheRunsParametersToTheScript) {
    // GetExecParam counts from 1, so 2.5 is parameter 1 and true is parameter 3.
    const std::vector<xti::variant> params{2.5, com::zustring("two"), true};
    machine_.ExecuteString("probe(GetExecParamsCount(), GetExecParam(1), GetExecParam(2), GetExecParam(3))", &params);
    EXPECT_EQ(TakeProbed(), (Texts{"3", "2.5", "two", "true"}));

    // With three parameters the valid indexes are 1 to 3. Index 0 and index 4 each yield an empty
    // string, not nil, and each bound has its own message.
    machine_.ExecuteString("probe(GetExecParam(0), GetExecParam(4))", &params);
    EXPECT_EQ(TakeProbed(), (Texts{"", ""}));
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: GetExecParam() called with invalid index:0\n"
                                     "LUA: GetExecParam() parameter with index <4> does not exists!\n");

    // Outside a run with parameters there are none.
    Run("probe(GetExecParamsCount())");
    EXPECT_EQ(TakeProbed(), Texts{"0"});
}

TEST_F(ScriptTest, ReportsAFailedRunAndStaysUsable) {
    // Set before the failures and probed after them, to show that globals survive failed runs.
    Run("kept = 1");
    // The height every failed run has to return to; a leaked error object or handler would raise
    // it.
    const int top = lua_gettop(state());
    const struct {
        const char* text;
        // The text expected from the hook; the exception carries the same text behind "LuaError:
        // ". Lua's error puts chunk name and line before a string, but a table has no text to
        // extend, so the third case gets a general wording.
        const char* alert;
    } cases[] = {
        {"x = ", "[string \"x = \"]:1: unexpected symbol near '<eof>'"},
        {"error('plain')", "[string \"error('plain')\"]:1: plain"},
        {"error({})", "(error object is a table value)"},
        {"local t = nil; t.x = 1", "[string \"local t = nil; t.x = 1\"]:1: attempt to index local 't' (a nil value)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Run(c.text);
            // Reached only when Run returns normally, so a failure that is swallowed cannot pass
            // unnoticed.
            ADD_FAILURE() << "no LuaError";
        } catch (const LuaError& error) { EXPECT_EQ(error.what(), "LuaError: " + std::string(c.alert)); }
        // Asserted rather than expected, because the next line reads element 0. One failed run
        // must call the hook exactly once.
        ASSERT_EQ(alerts_.size(), 1u);
        EXPECT_EQ(alerts_[0], c.alert);
        // Without this the second case would find two alerts and stop the test.
        alerts_.clear();
        EXPECT_EQ(lua_gettop(state()), top);
    }
    Run("probe(kept)");
    EXPECT_EQ(TakeProbed(), Texts{"1"});
}

// Hooks that a script sets on its globals or its userdata run where no script protects them: they must fail
// like the script's own code does, and leave the machine usable.
TEST_F(ScriptTest, ReportsFaultyHooksOfAScriptInsteadOfEndingTheProcess) {
    // From here on, reading a global that does not exist raises an error itself, and that includes
    // the machine's own search for a hook that is not set.
    Run("setmetatable(_G, {__index = function(_, name) error('no global ' .. name) end})");
    // Both error and _ALERT exist here, so __index stays out of play and the report is the usual
    // one.
    EXPECT_THROW(Run("error('first')"), LuaError);
    EXPECT_EQ(alerts_, Texts{"[string \"error('first')\"]:1: first"});
    alerts_.clear();
    // Without a hook, looking for it fails too.
    Run("savedAlert = _ALERT; _ALERT = nil");
    // Now _ALERT is nil, so looking it up runs the failing __index while an error is already being
    // reported. The caller must still get a LuaError.
    EXPECT_THROW(Run("error('second')"), LuaError);

    // newproxy(true) makes a userdata with a metatable of its own, which can carry __gc. The proxy
    // is local to this chunk, so it is garbage once the run ends.
    Run("setmetatable(_G, nil); _ALERT = savedAlert\n"
        "local proxy = newproxy(true); getmetatable(proxy).__gc = function() error('finaliser failed') end");
    // Runs the finaliser outside any script call. Its error must end up in the hook and not leave
    // this call.
    machine_.CollectGarbage();
    // The alerts were cleared after the first failure and the second had no hook to call, so the
    // one entry is the finaliser's.
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("finaliser failed"), std::string::npos);
    Run("probe('still here')");
    EXPECT_EQ(TakeProbed(), Texts{"still here"});
    EXPECT_EQ(lua_gettop(state()), 0);
}

TEST_F(ScriptTest, TurnsANativeExceptionIntoAScriptErrorWithItsText) {
    // The exception must not pass through the interpreter's own frames; pcall sees an ordinary
    // error whose message is the what() text.
    machine_.RegisterLuaFunc("fails", [](lua_State*) -> int { throw std::runtime_error("native trouble"); });
    Run("probe(pcall(fails))");
    EXPECT_EQ(TakeProbed(), (Texts{"false", "native trouble"}));
    // What is not a standard exception still reaches the script as a text that says what was thrown, and a script
    // error raised by a native function stays the script's error.
    machine_.RegisterLuaFunc("throwsNumber", [](lua_State*) -> int { throw 42; });
    machine_.RegisterLuaFunc("throwsText", [](lua_State*) -> int { throw "C text"; });
    machine_.RegisterLuaFunc("throwsString", [](lua_State*) -> int { throw std::string("std text"); });
    // luaL_error puts a position in front of the message only when the raising function is a Lua
    // function, so from a native one the text is just "raised 7".
    machine_.RegisterLuaFunc("raises", [](lua_State* state) -> int { return luaL_error(state, "raised %d", 7); });
    // ipairs keeps the order of the list, and each pcall adds two values, which makes eight in
    // all.
    Run("for _, f in ipairs({throwsNumber, throwsText, throwsString, raises}) do probe(pcall(f)) end");
    EXPECT_EQ(TakeProbed(), (Texts{"false", "native function threw a value of type int", "false", "C text", "false",
                                   "std text", "false", "raised 7"}));

    // Pushes the function first and its single argument second, the order a prepared call needs.
    // The call passes 1 argument and wants 0 results.
    lua_getglobal(state(), "error");
    lua_newtable(state());
    try {
        lua::MakePreparedCall(state(), 1, 0);
        ADD_FAILURE() << "no ScriptCallError";
    } catch (const ScriptCallError& error) { EXPECT_STREQ(error.what(), "(error object is a table value)"); }
    // Function, argument and error object must all be gone after the exception.
    EXPECT_EQ(lua_gettop(state()), 0);
}

// Each number makes a separate instantiation, hence a native function with its own address;
// ReturnNumber<7> hands 7 to the script.
template <int kNumber>
int ReturnNumber(lua_State* state) {
    // What put returns goes back to Lua as the count of results on the stack.
    return lua::lua_values<int>::put(state, kNumber);
}

// The numbers are deduced from the sequence argument, and function i is registered as "number"
// followed by i, so number0 returns 0 and number1199 returns 1199.
template <int... kNumbers>
void RegisterNumbers(lua::ScriptMachine& machine, std::integer_sequence<int, kNumbers...>) {
    // A list rather than a fold, which some compilers nest too deeply for this many.
    const lua_CFunction functions[] = {&ReturnNumber<kNumbers>...};
    for (int i = 0; i < static_cast<int>(sizeof...(kNumbers)); ++i)
        machine.RegisterLuaFunc(("number" + std::to_string(i)).c_str(), functions[i]);
}

// Far more distinct functions than a process keeps fast guards for: the rest must call just as well.
TEST_F(ScriptTest, CallsEveryOneOfManyNativeFunctions) {
    // The loop in the script below ends at 1199, so the two numbers have to change together.
    constexpr int kMany = 1200;
    RegisterNumbers(machine_, std::make_integer_sequence<int, kMany>());
    // Each function must return the number in its own name. Two functions mixed up would both
    // count, giving 2 and not 0.
    Run("local wrong = 0\n"
        "for i = 0, 1199 do if _G['number' .. i]() ~= i then wrong = wrong + 1 end end\n"
        "probe(wrong)");
    EXPECT_EQ(TakeProbed(), Texts{"0"});
    // Registered after the 1200 others, to show that an exception from a late function is
    // translated as well, not only its normal return.
    machine_.RegisterLuaFunc("failsLate", [](lua_State*) -> int { throw std::runtime_error("late trouble"); });
    Run("probe(pcall(failsLate))");
    EXPECT_EQ(TakeProbed(), (Texts{"false", "late trouble"}));
}

TEST_F(ScriptTest, KeepsWhatOlderScriptsUse) {
    // A vararg function gets the table arg in Lua 5.1 only while its body does not use ... itself,
    // which f respects. The results are 2 arguments, 3 elements, 7 mod 3 = 1, and the letters a
    // and b joined to "ab".
    Run("local function f(...) return arg.n end\n"
        "local words = ''\n"
        "for w in string.gfind('a b', '%a') do words = words .. w end\n"
        "probe(f(1, 2), table.getn({4, 5, 6}), math.mod(7, 3), words, type(gcinfo()), type(coroutine.create))");
    EXPECT_EQ(TakeProbed(), (Texts{"2", "3", "1", "ab", "number", "function"}));
    // The libraries that reach outside the process are not there.
    Run("probe(io, os, debug, require)");
    EXPECT_EQ(TakeProbed(), (Texts{"nil", "nil", "nil", "nil"}));
}

TEST_F(ScriptTest, WritesTheSimpleGlobalsAsARestoreString) {
    // This is the machine's own state, not a second one, so the changes below are what
    // GetRestoreString sees.
    lua_State* fresh = state();
    // Only these globals, so that the order of the walk is the table's own.
    lua_newtable(fresh);
    // Takes the new table off the stack and makes it the globals. The library functions and probe
    // are out of reach of scripts from here on, so the later Run can only assign.
    lua_replace(fresh, LUA_GLOBALSINDEX);
    lua_pushnumber(fresh, 1.5);
    lua_setglobal(fresh, "a");
    // Tab, quote and backslash would each break or change a quoted Lua string, so each must come
    // out escaped.
    lua_pushstring(fresh, "x\ty\"\\");
    lua_setglobal(fresh, "b");
    lua_pushboolean(fresh, 1);
    lua_setglobal(fresh, "c");
    // The table d and _VERSION are set but missing from the expected lines: neither may appear in
    // the restore text.
    lua_newtable(fresh);
    lua_setglobal(fresh, "d");
    lua_pushstring(fresh, "5.1");
    lua_setglobal(fresh, "_VERSION");
    lua_pushnumber(fresh, 7);
    lua_rawseti(fresh, LUA_GLOBALSINDEX, 3);
    // A zero byte would end the restore text where it stands: it is written as an escape that Lua reads back.
    lua_pushlstring(fresh, "a\0b", 3);
    lua_setglobal(fresh, "z");

    const com::zustring restore = machine_.GetRestoreString();
    // Built from pointer and length, so the comparison covers the whole text.
    std::string lines(restore.data(), restore.length());
    // Each expected line is found wherever it stands and cut out, so the order does not matter.
    // What is left at the end must be empty, which rules out extra lines.
    for (const char* line :
         {"a = 1.5\r\n", "b = \"x\\ty\\\"\\\\\"\r\n", "c = true\r\n", "3 = 7\r\n", "z = \"a\\000b\"\r\n"}) {
        SCOPED_TRACE(line);
        const auto at = lines.find(line);
        // Has to stop the test here, since erase at npos would throw.
        ASSERT_NE(at, std::string::npos);
        lines.erase(at, std::string(line).size());
    }
    EXPECT_EQ(lines, "");
    // Removes z first, so that the value checked below can only come from the line that is read
    // back.
    lua_pushnil(fresh);
    lua_setglobal(fresh, "z");
    Run("z = \"a\\000b\""); // the line, read back
    lua_getglobal(fresh, "z");
    std::size_t length = 0;
    // The length is needed because the string holds a zero byte: it has 3 characters, while a
    // search for the terminator would stop after 1. The pointer is used before the pop, while the
    // stack still keeps the string alive.
    const char* z = lua_tolstring(fresh, -1, &length);
    EXPECT_EQ(std::string(z, length), std::string("a\0b", 3));
    lua_pop(fresh, 1);
}

TEST_F(ScriptTest, ConsoleVariablesAreReadAndSetFromScripts) {
    // A variable that was not set reads as an empty string, not nil.
    Run("set_bb_var('lua_test_colour', 'red'); probe(get_bb_var('lua_test_colour'), get_bb_var('lua_test_unset'))");
    EXPECT_EQ(TakeProbed(), (Texts{"red", ""}));
    // Made after the script ran, and it still reads "red": script and native code share one value
    // per name.
    const rtl::ZuBBVar colour("lua_test_colour", true);
    EXPECT_EQ(std::string(colour.GetText().c_str()), "red");
}

// A machine that runs files from a scratch folder and keeps what failed runs report.
class ScriptFileTest : public zurtl_test::ScratchDiskTest {
protected:
    ScriptFileTest() {
        machine_.RegisterLuaMemberFunc(
            "_ALERT",
            [](lua_State* state) -> int {
                // The address given at registration comes back as the function's first upvalue,
                // here the vector itself and not the fixture.
                static_cast<std::vector<std::string>*>(lua_touserdata(state, lua_upvalueindex(1)))
                    ->push_back(lua_tostring(state, 1));
                return 0;
            },
            &alerts_);
    }

    // Declared first, hence built before the manager and the machine and destroyed after them.
    zurtl_test::CapturedOutputs outputs_;
    ZuPlaneFileManager manager_;
    lua::ScriptMachine machine_{"files"};
    std::vector<std::string> alerts_;
};

TEST_F(ScriptFileTest, NamesTheFileAndLineOfAFailingScript) {
    zurtl_test::WriteWholeFile(folder_.path() / "bad.lua", "x = 1\n\nerror('third line')\n");
    EXPECT_THROW(machine_.ExecuteFile(&manager_, "bad.lua", nullptr), LuaError);
    ASSERT_EQ(alerts_.size(), 1u);
    const std::string expected = "bad.lua:3: third line";
    // Only the end is compared, which leaves open what precedes the file name. An alert shorter
    // than the expected text would make substr throw.
    EXPECT_EQ(alerts_[0].substr(alerts_[0].size() - expected.size()), expected);
}

TEST_F(ScriptFileTest, NamesTheFileAndLineOfAScriptThatDoesNotCompileOrPreprocess) {
    zurtl_test::WriteWholeFile(folder_.path() / "syntax.lua", "x = 1\ny = = 2\n");
    // The missing header stops this file in the preprocessor, before Lua gets any text to compile.
    zurtl_test::WriteWholeFile(folder_.path() / "directive.lua", "x = 1\n#include \"missing.h\"\n");
    EXPECT_THROW(machine_.ExecuteFile(&manager_, "syntax.lua", nullptr), LuaError);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_NE(alerts_[0].find("syntax.lua:2: unexpected symbol near '='"), std::string::npos);

    // The line number goes to the error output in this case, and the exception is expected as a
    // ZuException.
    EXPECT_THROW(machine_.ExecuteFile(&manager_, "directive.lua", nullptr), ZuException);
    EXPECT_NE(outputs_.TakeErrors().find("File <directive.lua> line 2"), std::string::npos);
    EXPECT_EQ(lua_gettop(machine_.GetLuaState()), 0);
    machine_.ExecuteString("z = 3", nullptr);
}

// A file that include_script cannot have, for whatever reason, is reported and the including script goes on.
TEST_F(ScriptFileTest, IncludingAFileThatFailsReportsItAndGoesOn) {
    // include_script takes its files from this global manager, not from one passed to
    // ExecuteString. The old one is put back at the end because manager_ dies with the fixture.
    ZuFileManager* saved = rtl::g_pFileManager;
    rtl::SetFileManager(&manager_);
    zurtl_test::WriteWholeFile(folder_.path() / "syntax.lua", "x = = 1\n");
    zurtl_test::WriteWholeFile(folder_.path() / "directive.lua", "#endif\n");
    zurtl_test::WriteWholeFile(folder_.path() / "good.lua", "included = (included or 0) + 1\n");
    // after is assigned behind each include, so it reaches 'good.lua' only if the three failures
    // before it did not end the loop.
    machine_.ExecuteString("for _, name in ipairs({'missing.lua', 'syntax.lua', 'directive.lua', 'good.lua'}) do "
                           "include_script(name); after = name end",
                           nullptr);
    const std::string errors = outputs_.TakeErrors();
    for (const char* name : {"missing.lua", "syntax.lua", "directive.lua"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(errors.find(std::string("LUA: Failed to include script ^2") + name + "\n"), std::string::npos)
            << errors;
    }
    EXPECT_EQ(errors.find("good.lua"), std::string::npos) << errors;
    // A false assertion would raise a script error and so fail the test. The value 1 shows that
    // good.lua ran once.
    machine_.ExecuteString("assert(after == 'good.lua' and included == 1)", nullptr);
    rtl::SetFileManager(saved);
}

TEST_F(ScriptFileTest, RefusesToIncludeWithoutAFileManager) {
    ZuFileManager* saved = rtl::g_pFileManager;
    rtl::SetFileManager(nullptr);
    // Returning without an exception is part of the check: the missing manager is reported, and
    // the script is not aborted.
    machine_.ExecuteString("include_script('anything.lua')", nullptr);
    EXPECT_NE(outputs_.TakeErrors().find("LUA: Failed to include script ^2anything.lua"), std::string::npos);
    rtl::SetFileManager(saved);
}

} // namespace
