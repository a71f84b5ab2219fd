#include <zurtl/console/commands/processor.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/global_event.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/senior_vm.h>

#include <tests/script/lua/script_disk_fixture.h>
#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

class GlobalEventTest : public zurtl_test::ScriptDiskTest {
protected:
    GlobalEventTest() { lua::RegisterGlobalEvent("Tick", &tick_); }
    ~GlobalEventTest() override { lua::UnRegisterGlobalEvent(&tick_); }

    lua::GlobalEvent tick_;
};

TEST_F(GlobalEventTest, HooksAMachineOnceAndUnhooksIt) {
    lua::Dispatcher machine(&manager_);
    machine.ExecuteString("Hook('tick')");
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: Failed to Hook event ^2tick^1 - event is not defined\n");
    outputs_.Clear();
    machine.ExecuteString("Hook('Tick'); Hook('Tick')");
    EXPECT_EQ(outputs_.TakeWarnings().rfind(
                  "LUA: Trying to Hook event ^2Tick^3 The event is already on hook by this machine.\n", 0),
              0u);
    EXPECT_EQ(tick_.GetHandlers(), (std::list<lua::Dispatcher*>{&machine}));

    machine.ExecuteString("UnHook('Tick'); Hook('Tick')");
    EXPECT_EQ(tick_.GetHandlers(), (std::list<lua::Dispatcher*>{nullptr, &machine}));
    machine.ExecuteString("UnHook('Tick'); UnHook('Tick')");
    EXPECT_EQ(
        outputs_.TakeWarnings().rfind("LUA: Trying to UnHook event ^2Tick^3 that is not on hook by this machine.", 0),
        0u);
}

TEST_F(GlobalEventTest, ForgetsAMachineThatDies) {
    auto* machine = new lua::Dispatcher(&manager_);
    machine->ExecuteString("Hook('Tick')");
    EXPECT_NE(Command("lua_listGlobalEvents").find("^1<Unknown>"), std::string::npos);
    delete machine;
    EXPECT_EQ(tick_.GetHandlers(), (std::list<lua::Dispatcher*>{nullptr}));
    EXPECT_EQ(Command("lua_listGlobalEvents"), "Global events and machines that use them:\nTick\n");
}

TEST_F(GlobalEventTest, UnregistersOneNameAtATimeAndClearsAnEventWithoutNames) {
    lua::GlobalEvent both;
    lua::RegisterGlobalEvent("Beta", &both);
    lua::RegisterGlobalEvent("Alpha", &both);
    lua::Dispatcher machine(&manager_);
    machine.ExecuteString("Hook('Beta')");
    lua::UnRegisterGlobalEvent(&both);
    machine.ExecuteString("Hook('Alpha')");
    EXPECT_NE(outputs_.TakeErrors().find("Hook event ^2Alpha^1 - event is not defined"), std::string::npos);
    EXPECT_EQ(both.GetHandlers(), (std::list<lua::Dispatcher*>{&machine}));
    // The last name gone, no dying machine would reach the event any more: its entries go at once.
    lua::UnRegisterGlobalEvent(&both);
    EXPECT_EQ(both.GetHandlers(), (std::list<lua::Dispatcher*>{nullptr}));
}

TEST_F(GlobalEventTest, KeepsALuaExecMachineWhileItIsHooked) {
    Script("idle.lua", "x = 1");
    Script("hooked.lua", "Hook('Tick'); function OnTick(n) cprint('tick ' .. n) end");
    Script("poisoned.lua", "Hook('Tick'); Poison()");
    Command("lua_exec idle.lua");
    Command("lua_exec hooked.lua");
    Command("lua_exec poisoned.lua");
    EXPECT_EQ(Command("lua_listGlobalMachines"),
              "Active machines that was launched by lua_exec: \n^2  hooked.lua\n^21^7 machines total\n");
    tick_.CallHandlers("OnTick", {2.0});
    EXPECT_EQ(outputs_.TakeLog(), "tick 2");
    EXPECT_EQ(Command("lua_exec"), "lua_exec \"filename\"");
}

// A native function that ends every machine, called from inside one of them.
int KillEverything(lua_State*) {
    lua::KillAllGlobalMachines();
    return 0;
}

TEST_F(GlobalEventTest, EndsMachinesOnlyAfterTheirRunningCallEnds) {
    Script("killer.lua", "Hook('Tick'); function OnTick() KillEverything(); x = 1 end");
    Script("other.lua", "Hook('Tick'); function OnTick() cprint('other') end");
    Command("lua_exec killer.lua");
    Command("lua_exec other.lua");
    for (lua::Dispatcher* machine : tick_.GetHandlers()) {
        machine->GetScriptMachine()->RegisterLuaFunc("KillEverything", &KillEverything);
    }
    tick_.CallHandlers("OnTick", {});
    EXPECT_EQ(outputs_.TakeLog(), "");
    EXPECT_EQ(tick_.GetHandlers(), (std::list<lua::Dispatcher*>{nullptr, nullptr}));
    EXPECT_EQ(Command("lua_listGlobalMachines"),
              "Active machines that was launched by lua_exec: \n^20^7 machines total\n");

    Script("reset.lua", "Hook('Tick'); function OnTick() console_cmd('lua_resetGlobalMachines') end");
    Command("lua_exec reset.lua");
    tick_.CallHandlers("OnTick", {});
    EXPECT_NE(Command("lua_listGlobalMachines").find("^21^7 machines total"), std::string::npos);
}

} // namespace
