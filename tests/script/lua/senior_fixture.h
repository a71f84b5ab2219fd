/*
 * Gives each test a newly made senior machine and collects the values its scripts pass to probe.
 * Any earlier machine is killed first, then asking for the machine creates a new one.
 */
#pragma once

#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/senior_vm.h>
#include <zurtl/script/lua/table_links.h>

#include <tests/script/lua/script_fixture.h>
#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace zurtl_test {

/// A fresh senior machine for each test, whose scripts hand values to the test with probe(...).
class SeniorTest : public ::testing::Test {
protected:
    SeniorTest() {
        lua::KillAllGlobalMachines();
        lua::GetSeniorVM()->GetScriptMachine()->RegisterLuaMemberFunc("probe", &Probe, this);
        // Drops the message about the machine's creation, so tests see only their own output.
        outputs_.Clear();
    }
    // The machine goes before the members do, because probe holds a pointer to this fixture.
    ~SeniorTest() override { lua::KillAllGlobalMachines(); }

    lua_State* state() const { return lua::GetSeniorState(); }
    void Run(const std::string& text) { lua::GetSeniorVM()->ExecuteString(text.c_str()); }
    std::vector<std::string> TakeProbed() {
        std::vector<std::string> taken;
        // The swap leaves probed_ empty for the next call.
        taken.swap(probed_);
        return taken;
    }

    CapturedOutputs outputs_;
    std::vector<std::string> probed_;

private:
    static int Probe(lua_State* state) {
        auto* self = static_cast<SeniorTest*>(lua_touserdata(state, lua_upvalueindex(1)));
        for (int i = 1; i <= lua_gettop(state); ++i) self->probed_.push_back(ValueText(state, i));
        return 0;
    }
};

} // namespace zurtl_test
