/*
 * Checks the converters that carry values between the Lua stack and C++. Small functions
 * registered with the script machine read an argument and put a result back, scripts call them
 * through probe, and the tests compare the probed texts and the captured warnings and errors.
 */
#include <zurtl/script/lua/lua_values.h>

#include <tests/script/lua/script_fixture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zurtl_test::ScriptTest;
using Texts = std::vector<std::string>;

// Each reads its argument with one converter and hands back what it read.
template <typename T>
int RoundTrip(lua_State* state) {
    // The value must be read before the stack is cleared. Clearing it leaves only what put pushes,
    // and put's return value serves as the result count that Lua expects from a C function.
    const T value = lua::lua_values<T>::get(state, 1);
    lua_settop(state, 0);
    return lua::lua_values<T>::put(state, value);
}

class ConverterTest : public ScriptTest {
protected:
    ConverterTest() {
        machine_.RegisterLuaFunc("as_int", &RoundTrip<int>);
        machine_.RegisterLuaFunc("as_uint", &RoundTrip<unsigned int>);
        machine_.RegisterLuaFunc("as_float", &RoundTrip<float>);
        machine_.RegisterLuaFunc("as_bool", &RoundTrip<bool>);
        machine_.RegisterLuaFunc("as_text", &RoundTrip<com::zustring>);
        machine_.RegisterLuaFunc("as_variant", &RoundTrip<xti::variant>);
        machine_.RegisterLuaFunc("as_vector", &RoundTrip<mt::Vector3>);
        machine_.RegisterLuaFunc("as_colour", &RoundTrip<mt::Color4>);
        machine_.RegisterLuaFunc("as_angles", &RoundTrip<mt::Angles>);
    }
};

TEST_F(ConverterTest, ReadsAndPutsScalars) {
    // The edge cases: -2.7 is cut toward zero, 1e20 stops at the largest int, and -1 as unsigned
    // wraps to 4294967295. Only nil and false are false in Lua, so 0 reads as true. The text with
    // a zero byte is compared inside the script, where its full length counts.
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"as_int(-2.7)", "-2"},
        {"as_int('12')", "12"},
        {"as_int(1e20)", "2147483647"},
        {"as_uint(4294967295)", "4294967295"},
        {"as_uint(3000000000)", "3000000000"},
        {"as_uint(-1)", "4294967295"},
        {"as_float(0.1)", "0.10000000149012"},
        {"as_bool(0)", "true"},
        {"as_bool(nil)", "false"},
        {"as_text(12)", "12"},
        {"as_text('a\\0b') == 'a\\0b'", "true"},
        {"as_variant(3)", "3"},
        {"as_variant(true)", "true"},
        {"as_variant('x')", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Run(std::string("probe(") + c.call + ")");
        EXPECT_EQ(TakeProbed(), Texts{c.result});
    }
    EXPECT_EQ(outputs_.Warnings(), "");
}

TEST_F(ConverterTest, WarnsAndUsesTheDefaultForAMissingArgument) {
    machine_.RegisterLuaFunc("third", [](lua_State* state) {
        return lua::lua_values<int>::put(state, lua::lua_values<int>::get(state, 3) + 1);
    });
    // Index 3 lies beyond the two arguments, so get yields the default 0 and the function returns
    // 0 + 1.
    Run("probe(third(1, 2))");
    EXPECT_EQ(TakeProbed(), Texts{"1"});
    const std::string warnings = outputs_.TakeWarnings();
    // Only the beginning is compared, since call stack text may follow.
    EXPECT_EQ(warnings.rfind("Lua function parameter 3 is not specified! Using default\nLUA Call stack: \n", 0), 0u);
}

TEST_F(ConverterTest, ReplacesValuesThatAreNoTextByAnEmptyString) {
    Run("probe(as_text({}), as_variant(print))");
    EXPECT_EQ(TakeProbed(), (Texts{"", ""}));
    const std::string warnings = outputs_.TakeWarnings();
    EXPECT_NE(warnings.find("Failed to convert Lua function parameter 1 to a string. Using empty string."),
              std::string::npos);
    EXPECT_NE(warnings.find("Failed to convert Lua function parameter 1 to a variant type. Using empty string."),
              std::string::npos);
}

TEST_F(ConverterTest, MovesMathValuesAsTablesOfNamedNumbers) {
    Run("local v = as_vector({x = 1, y = 'a'}); probe(v.x, v.y, v.z)");
    EXPECT_EQ(TakeProbed(), (Texts{"1", "0", "0"}));
    // One message for each field that gave no number: y holds 'a' and z is absent. Both become 0
    // while x keeps its 1.
    EXPECT_EQ(outputs_.TakeErrors(), "LUA basic table transfer: The field ^2y^1is not a number\n"
                                     "LUA basic table transfer: The field ^2z^1is not a number\n");

    // An empty table shows the defaults: alpha falls back to 1, the other channels to 0.
    Run("local c = as_colour({}); probe(c.r, c.g, c.b, c.a)");
    EXPECT_EQ(TakeProbed(), (Texts{"0", "0", "0", "1"}));

    // Numeric text counts as a number here, so pitch '2' arrives as 2.
    Run("local a = as_angles({yaw = 1, pitch = '2', roll = 3}); probe(a.yaw, a.pitch, a.roll)");
    EXPECT_EQ(TakeProbed(), (Texts{"1", "2", "3"}));
}

TEST_F(ConverterTest, PutsNoVariantOfAnUnknownType) {
    machine_.RegisterLuaFunc(
        "odd", [](lua_State* state) { return lua::lua_values<xti::variant>::put(state, xti::variant(7)); });
    Run("probe(odd())");
    // An empty list, not one empty text: probe received no argument at all.
    EXPECT_EQ(TakeProbed(), Texts{});
    EXPECT_EQ(outputs_.TakeErrors(), "Tried to return value of unknown variant type to Lua. Ignored.\n");
}

TEST_F(ConverterTest, LeavesANumberReadAsTextAsAStringOnTheStack) {
    machine_.RegisterLuaFunc("kind_after", [](lua_State* state) {
        // Called for its effect on the stack: Lua's string conversion replaces a number in its
        // slot, so the 5 at index 1 becomes '5'. Code that reads a table key this way during
        // lua_next would upset the traversal.
        lua::lua_values<const char*>::get(state, 1);
        lua_pushstring(state, lua_typename(state, lua_type(state, 1)));
        return 1;
    });
    Run("probe(kind_after(5))");
    EXPECT_EQ(TakeProbed(), Texts{"string"});
}

} // namespace
