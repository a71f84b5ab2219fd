#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/time/timer.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/archive/archive.h>
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/script_tasks.h>
#include <zurtl/script/lua/senior_vm.h>

#include <tests/script/lua/script_disk_fixture.h>
#include <tests/script/lua/script_fixture.h>
#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class DispatcherTest : public zurtl_test::ScriptDiskTest {
protected:
    DispatcherTest() {
        lua::Dispatcher::SetSchedulers(schedulers_, 2);
        machine_.GetScriptMachine()->RegisterLuaMemberFunc("probe", &Probe, this);
    }
    ~DispatcherTest() override { lua::Dispatcher::SetSchedulers(nullptr, 0); }

    void Run(const char* text) { machine_.ExecuteString(text); }
    void Tick(unsigned dt, int times = 1) {
        for (int i = 0; i < times; ++i) schedulers_[0].TimeTick(dt);
    }
    Texts TakeProbed() {
        Texts taken;
        taken.swap(probed_);
        return taken;
    }

    static int Probe(lua_State* state) {
        auto* self = static_cast<DispatcherTest*>(lua_touserdata(state, lua_upvalueindex(1)));
        for (int i = 1; i <= lua_gettop(state); ++i) self->probed_.push_back(zurtl_test::ValueText(state, i));
        return 0;
    }

    rtl::Scheduler schedulers_[2];
    lua::Dispatcher machine_{&manager_};
    Texts probed_;
};

TEST_F(DispatcherTest, RefusesTimersWithBadArguments) {
    const char* refused[] = {"SetTimer('t', 'f', 99, false, 0)", "SetTimer('t', 'f', 10000001, false, 0)",
                             "SetTimer('t', '', 500, false, 0)", "SetTimer('t', 'f', 500, false, -1)"};
    for (const char* call : refused) {
        SCOPED_TRACE(call);
        Run(call);
        EXPECT_FALSE(machine_.HasTasks());
        EXPECT_EQ(outputs_.TakeErrors().rfind("Invalid parameter passed to SetTimer \n  with: ^1sTimerName: ^2t", 0),
                  0u);
    }
    Run("SetTimer('t', 'f', 500, false, 2)");
    EXPECT_EQ(outputs_.TakeErrors(), "LUA::SetTimer trying to set to channel ^22^1 that does not exists.\n");
    Run("SetTimer('low', 'f', 100, false, 0); SetTimer('high', 'f', 10000000, false, 1); SetTimer('', 'f', 200, false, "
        "0)");
    EXPECT_NE(machine_.FindTask("low"), nullptr);
    EXPECT_NE(machine_.FindTask("high"), nullptr);
    EXPECT_NE(machine_.FindTask(""), nullptr);

    lua::Dispatcher::SetSchedulers(nullptr, 0);
    Run("SetTimer('late', 'f', 500, false, 0)");
    EXPECT_EQ(machine_.FindTask("late"), nullptr);
}

TEST_F(DispatcherTest, CallsTimerFunctionsWithTheTimersName) {
    Run("function Once(name) probe(name); if not again then again = true; SetTimer(name, 'Once', 100, false, 0) end "
        "end\n"
        "SetTimer('once', 'Once', 100, false, 0)\n"
        "SetTimer('replaced', 'Old', 100, false, 0); SetTimer('replaced', 'New', 100, false, 0)\n"
        "function Old() probe('old') end; function New() probe('new') end");
    Tick(150);
    EXPECT_EQ(TakeProbed(), (Texts{"new", "once"}));
    Tick(150);
    EXPECT_EQ(TakeProbed(), Texts{"once"});
    Tick(150);
    EXPECT_EQ(TakeProbed(), Texts{});
    EXPECT_FALSE(machine_.HasTasks());
}

TEST_F(DispatcherTest, CallsOnlyGlobalsThatAreFunctions) {
    Run("notAFunction = 5; function Greet(who) probe('hello ' .. who) end");
    EXPECT_FALSE(machine_.CallFunction("missing", {}));
    EXPECT_FALSE(machine_.CallFunction("notAFunction", {}));
    EXPECT_EQ(outputs_.TakeErrors(), "LUA: Trying to CallScript ^2notAFunction but its not a function!\n");
    EXPECT_TRUE(machine_.CallFunction("Greet", {com::zustring("host")}));
    EXPECT_EQ(TakeProbed(), Texts{"hello host"});
    EXPECT_EQ(lua_gettop(machine_.GetScriptMachine()->GetLuaState()), 0);
}

TEST_F(DispatcherTest, RepeatsATimerAfterItsFunctionFailed) {
    Run("count = 0; function Beat() count = count + 1; probe(count); error('beat failed') end\n"
        "SetTimer('beat', 'Beat', 100, true, 0)");
    std::vector<int> firing;
    for (int tick = 1; tick <= 9; ++tick) {
        Tick(50);
        if (!TakeProbed().empty()) firing.push_back(tick);
    }
    EXPECT_EQ(firing, (std::vector<int>{3, 6, 9}));
    EXPECT_NE(outputs_.TakeErrors().find("Error encountered while executing script function Beat() Error message: \n"),
              std::string::npos);
}

TEST_F(DispatcherTest, ARepeatingTimerMayEndOrReplaceItselfFromItsOwnCall) {
    Run("function Stop(name) probe('stop'); KillTimer(name) end\n"
        "function Swap(name) probe('swap'); SetTimer(name, 'Stop', 100, true, 0) end\n"
        "SetTimer('a', 'Stop', 100, true, 0); SetTimer('b', 'Swap', 100, true, 0)");
    Tick(150);
    EXPECT_EQ(TakeProbed(), (Texts{"swap", "stop"}));
    EXPECT_EQ(machine_.FindTask("a"), nullptr);
    Tick(150);
    EXPECT_EQ(TakeProbed(), Texts{"stop"});
    EXPECT_FALSE(machine_.HasTasks());

    // Poisoning a host's own dispatcher changes nothing of its life.
    Run("Poison(); SetTimer('c', 'Stop', 100, false, 0)");
    Tick(150);
    EXPECT_EQ(TakeProbed(), Texts{"stop"});
}

TEST_F(DispatcherTest, KeepsGlobalMachinesWhileTheyHaveSomethingToDo) {
    zurtl_test::WriteWholeFile(folder_.path() / "idle.lua", "x = 1");
    zurtl_test::WriteWholeFile(folder_.path() / "once.lua",
                               "function F() cprint('fired') end; SetTimer('t', 'F', 100, false, 0)");
    zurtl_test::WriteWholeFile(folder_.path() / "dying.lua",
                               "function F() cprint('no') end; SetTimer('t', 'F', 100, true, 0); Poison()");
    Script("later.lua", "function F() cprint('last'); Poison() end; SetTimer('t', 'F', 100, true, 0)");
    for (const char* line : {"lua_exec idle.lua", "lua_exec once.lua", "lua_exec dying.lua", "lua_exec later.lua"}) {
        Command(line);
    }
    const std::string listed = Command("lua_listGlobalMachines");
    EXPECT_NE(listed.find("^2  once.lua\n"), std::string::npos);
    EXPECT_NE(listed.find("^2  later.lua\n"), std::string::npos);
    EXPECT_NE(listed.find("^22^7 machines total\n"), std::string::npos);
    Tick(150);
    const std::string fired = outputs_.TakeLog();
    EXPECT_TRUE(fired == "lastfired" || fired == "firedlast") << fired;
    // A machine is judged at the end of its run only: the one whose single timer has fired stays.
    EXPECT_EQ(Command("lua_listGlobalMachines"),
              "Active machines that was launched by lua_exec: \n^2  once.lua\n^21^7 machines total\n");
}

// A script that starts itself again on a machine of its own stops at the nesting limit with an error line, after
// every run up to the limit has run.
TEST_F(DispatcherTest, BoundsScriptsThatStartThemselvesOnNewMachines) {
    Script("self.lua", "set_bb_var('lua_test_depth', (tonumber(get_bb_var('lua_test_depth')) or 0) + 1)\n"
                       "console_cmd('lua_exec \"self.lua\"')\n");
    Command("lua_exec \"self.lua\"");
    const rtl::ZuBBVar depth("lua_test_depth", true);
    EXPECT_EQ(depth.GetInt(), lua::ScriptMachine::kMaxRunNesting);
    const std::string errors = outputs_.TakeErrors();
    EXPECT_NE(errors.find("LUA: Script runs nested deeper than 32; <self.lua> not run.\n"), std::string::npos)
        << errors;
}

TEST_F(DispatcherTest, SavesTimersNestedAndLoadsThemBack) {
    Run("function F(name) probe(name) end\n"
        "SetTimer('a', 'F', 300, true, 0); SetTimer('b', 'F', 200, false, 1); SetTimer('c', 'F', 100, false, 0)");
    Tick(100); // c has no time left but is still due
    rtl::Archive save;
    save.Open(&manager_, "timers.sav", true);
    machine_.Serialize(save);

    ZuChunkNode* timers = save.GetChunk()->GetTopNode()->findNode("Timers");
    std::vector<std::string> children;
    for (ZuChunkNode* child = timers->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext()) {
        children.emplace_back(child->GetName().c_str());
        EXPECT_EQ(child->GetItemCount(), children.size() == 1 ? 6 : 0);
    }
    EXPECT_EQ(children, (std::vector<std::string>{"i0", "i1", "i2"}));
    ZuChunkNode* second = timers->findNode("i0")->findNode("i1");
    EXPECT_STREQ(second->findItem("m_sTimerName")->GetString().c_str(), "b");
    EXPECT_EQ(second->findNode("i2")->findItem("Looped")->GetInt32(), 0);
    // An older save of a due timer held no time at all; it must still fire.
    second->findNode("i2")->findItem("Timer")->Set(com::zustring("0 0"), false);

    ASSERT_TRUE(save.Flush());

    Run("SetTimer('gone', 'F', 500, false, 0)");
    rtl::Archive load;
    load.Open(&manager_, "timers.sav", false);
    machine_.Serialize(load);
    EXPECT_EQ(machine_.FindTask("gone"), nullptr);
    const lua::TaskBase* a = machine_.FindTask("a");
    const lua::TaskBase* b = machine_.FindTask("b");
    ASSERT_TRUE(a && b && machine_.FindTask("c"));
    EXPECT_NE(dynamic_cast<const lua::RegularTimer*>(a), nullptr);
    EXPECT_NE(dynamic_cast<const lua::SingleTask*>(b), nullptr);
    EXPECT_EQ(a->m_dT, 300u);
    EXPECT_EQ(a->GetRemaining(), 200u);
    EXPECT_STREQ(b->m_sFuncName.c_str(), "F");
    EXPECT_EQ(b->m_nTimeChannel, 1);
    EXPECT_EQ(b->GetScheduler(), &schedulers_[1]);
    EXPECT_TRUE(b->IsRunning());
    Tick(1);
    EXPECT_EQ(TakeProbed(), Texts{"c"});
}

TEST_F(DispatcherTest, AFailedSaveOfTheTimersKeepsTheOldFileAndSaysSo) {
    Run("function F() end SetTimer('a', 'F', 300, true, 0)");
    const auto save = [this] {
        rtl::Archive archive;
        archive.Open(&manager_, "timers.sav", true);
        machine_.Serialize(archive);
        return archive.Flush();
    };
    ASSERT_TRUE(save());
    const std::string before = zurtl_test::ReadWholeFile(folder_.path() / "timers.sav");
    Tick(100); // the remaining time changes, not the length of the document
    rtl::SetFileManager(&disk_);
    for (unsigned budget = 0; budget < before.size(); ++budget) {
        SCOPED_TRACE(budget);
        disk_.FailWritesAfter(budget);
        EXPECT_FALSE(save());
        EXPECT_NE(outputs_.TakeErrors().find("Archive could not be saved"), std::string::npos);
        EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "timers.sav"), before);
        EXPECT_EQ(disk_.OpenFiles(), 0);
    }
    disk_.Heal();
    EXPECT_TRUE(save());
    rtl::SetFileManager(&manager_);
    EXPECT_NE(zurtl_test::ReadWholeFile(folder_.path() / "timers.sav"), before);
}

} // namespace
