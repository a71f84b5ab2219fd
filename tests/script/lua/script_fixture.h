#pragma once

#include <zurtl/script/lua/script_machine.h>

#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace zurtl_test {

/// The text a script value shows in the tests: nil, true, false, numbers as %.14g, strings as they are, else the
/// type's name.
inline std::string ValueText(lua_State* state, int index) {
    switch (lua_type(state, index)) {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(state, index) ? "true" : "false";
        case LUA_TNUMBER: {
            char text[32];
            std::snprintf(text, sizeof text, "%.14g", lua_tonumber(state, index));
            return text;
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, index, &length);
            return std::string(text, length);
        }
        default:
            return lua_typename(state, lua_type(state, index));
    }
}

/// A script machine whose scripts hand values to the test with probe(...) and whose failed runs are caught by the
/// alert hook; the outputs are captured meanwhile.
class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        machine_.RegisterLuaMemberFunc("probe", &Probe, this);
        machine_.RegisterLuaMemberFunc("_ALERT", &Alert, this);
    }

    /// Runs the text and expects it to succeed.
    void Run(const std::string& text) { machine_.ExecuteString(text.c_str(), nullptr); }
    lua_State* state() const { return machine_.GetLuaState(); }

    /// What probe received since the last call, one text per value.
    std::vector<std::string> TakeProbed() {
        std::vector<std::string> taken;
        taken.swap(probed_);
        return taken;
    }

    CapturedOutputs outputs_;
    lua::ScriptMachine machine_{"test"};
    std::vector<std::string> probed_;
    std::vector<std::string> alerts_;

private:
    static int Probe(lua_State* state) {
        auto* self = static_cast<ScriptTest*>(lua_touserdata(state, lua_upvalueindex(1)));
        for (int i = 1; i <= lua_gettop(state); ++i) self->probed_.push_back(ValueText(state, i));
        return 0;
    }
    static int Alert(lua_State* state) {
        auto* self = static_cast<ScriptTest*>(lua_touserdata(state, lua_upvalueindex(1)));
        self->alerts_.push_back(ValueText(state, 1));
        return 0;
    }
};

} // namespace zurtl_test
